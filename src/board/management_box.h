// ManagementBox: a box falling onto its slot. Its collider stays off until it lands, so a
// falling box cannot be tapped. A landed moto box opens into a board moto on a tap; a money box
// opens the money-box offer. While a landed box waits, a pointer hand taps on it every 10 s.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class ManagementBox final : public engine::Component {
  TW_COMPONENT(ManagementBox)
 public:
  engine::Vec3 position;                     // landing point: the centre of the target slot
  std::string moto_name;                     // a catalogue name, or "MoneyBox"
  int moto_slot = 0;                         // slot number of the target slot
  engine::Ref<engine::GameObject> pointer;   // the pointer hand shown on the box
  int next_pointer = 10;                     // game seconds after which the next hint may show
  int next_pointer_secs = 10;

  /// Landing routine: waits at the end of each frame until the box reaches its slot, then
  /// stops it there, lets it be tapped and writes the moto onto the slot.
  engine::Routine CheckFalling();
  /// A moto box becomes a board moto on its slot.
  void OpenBoxMoto();

  void Update() override;
  /// The tap: release over a landed box.
  void OnPointerUp() override;

 private:
  bool Landed() const;
};

}  // namespace game
