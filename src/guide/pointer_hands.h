// The guide's pointer hands: a hand created from "Icons/PointerHand" shown in place or moving from
// one point to another, and the fixed markers of the interface ("UIPointerHand_Shop", ...) shown by
// switching on their picture and animation. Their routines run on PointerHands, beside the game
// manager on "pista2", so a hand outlives the script that asked for it (a merged moto, a box that
// opened) and goes with the game scene.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class PointerHands final : public engine::Component {
  TW_COMPONENT(PointerHands)
 public:
  /// The pointer hands of the running game scene, or nullptr.
  static PointerHands* Running();
  void Awake() override;

  /// Routine: after 2 s of real time the hand goes (a created hand is destroyed, a marker hidden).
  engine::Routine FlickerPointer(engine::Ref<engine::GameObject> pointer);
  /// Routine: the hand moves to `end_point` at 2 world units a second of game time (so it waits
  /// while the guide freezes the game), then is destroyed.
  engine::Routine MovePointerTo(engine::Ref<engine::GameObject> pointer, engine::Vec3 end_point);
};

/// A new pointer hand from "Icons/PointerHand" at `at` (nullptr when the template is missing).
engine::GameObject* NewPointerHand(engine::Vec3 at = {});

/// Shows a pointer hand: a created hand ("PointerHand(Clone)") is placed at `start_point`, a fixed
/// marker ("UIPointerHand_Shop") has its image and animator enabled. "static": shown for 2 s of
/// real time; "dynamic": moves to `end_point`, then goes. Nothing without a game scene.
void PointerTo(engine::GameObject* pointer, std::string_view type, engine::Vec3 start_point, engine::Vec3 end_point);

}  // namespace game
