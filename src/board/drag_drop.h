// DragDrop: the player's one gesture on a board moto. Press, drag, release: where the moto is
// released decides what happens. On the start line it starts running laps; on an identical
// moto the two merge into the next model; on a different moto the two exchange slots; on a free
// slot it moves there; on the bin it is sold; over the finishing line the player is shown where
// the start line is; anywhere else it goes back. Releasing a moto whose copy runs stops the run.
#pragma once

#include "board/inventory.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/physics2d.h"

namespace game {

class ManagementMoto;
class StartLine;

class DragDrop final : public engine::Component {
  TW_COMPONENT(DragDrop)
 public:
  engine::Ref<Inventory> inventory;
  engine::Ref<ManagementMoto> management_moto;
  engine::Vec2 position;                             // where the moto stood when last pressed, or the slot it was moved to since
  engine::Ref<engine::Collider2D> garbage_collider;  // the bin's, while the bin is in the scene

  /// Swaps this (dragged) moto with `moto`, the board moto on the slot object `slot` whose slot
  /// position is `slot_pos`. The caller then settles this moto on that slot.
  void Exchange(engine::GameObject* moto, engine::GameObject* slot, SlotPosition& slot_pos,
                ManagementMoto& managementMoto);
  /// Starts the run of `moto`, the fresh copy of this board moto, on `startLine`.
  void RunMotos(engine::GameObject* moto, StartLine* startLine);
  /// Routine: this moto (`moto1`) and the target `moto2` on slot `slot` glide together and
  /// become the next model (`moto_index` is their model's 0-based catalogue index).
  engine::Routine MergeMotos(int slot, engine::Ref<engine::GameObject> moto1, engine::Ref<engine::GameObject> moto2,
                             int moto_index);

  void Start() override;
  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;

 private:
  void BackToPress();
  /// This moto now stands on slot k.
  void Settle(int k);
  /// Ends the run of `moto` (a board moto): its copy goes, slot k's run entries become 0, the
  /// start line frees a line and the income drops by the moto's share.
  void EndRun(ManagementMoto& moto, int k);
  void FindGarbage();
};

}  // namespace game
