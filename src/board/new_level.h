// NewLevel: the script of the level-up panel "Panel_NewLevel" (opened by the game manager's
// level-up routine). Each opening grants the new level's rewards — screws at every level, a
// slot and a start-line line at fixed levels — and shows their pictures; the screws fly to
// their counter when the panel closes. The panel closes itself after 2 s of real time, except
// at level 1, where it waits for the player and points at its close control.
#pragma once

#include "board/inventory.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui.h"

namespace game {

/// What level `level` grants besides screws.
struct LevelRewards {
  bool line = false;  // a start-line line (levels 3, 6, 9, 12, 15)
  bool slot = false;  // a board slot (those levels and 1, 2, 4, 18)
};
LevelRewards LevelRewardsFor(int level);

class NewLevel final : public engine::Component {
  TW_COMPONENT(NewLevel)
 public:
  int amount_line = 1;   // lines unlocked by a line level
  int amount_screw = 3;  // screws given at every level
  int amount_slot = 1;   // slots unlocked by a slot level
  engine::Ref<engine::GameObject> image_line, image_screw, image_slot;  // reward pictures, each with a text child
  engine::Ref<engine::GameObject> particle_screws;    // the screws' flight to their counter
  engine::Ref<engine::GameObject> celebration_flash;  // flash with a sound
  engine::Ref<engine::GameObject> canvas_dialogue;    // the guide's "Canvas_DIALOGUE" (found by name when not set)
  bool dialogue_active = false;                       // this panel hid the dialogue canvas
  engine::Ref<engine::Text> text_level;               // the level reached, on the panel's star

  engine::Ref<Inventory> inventory;

  /// Routine: 2 s of real time, then the panel closes.
  engine::Routine ScheduleClose();

  /// The first opening writes the amounts under the reward pictures ("+1", "+3", "+1").
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
