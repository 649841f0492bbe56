// Sprint: added to every running copy. A run (new or restored) starts with a 3 s sprint at
// 1.5 times the copy's speed; later, a tap on the copy sprints again, but not while a sprint is
// under way or the copy is inside a weather zone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {


class Sprint final : public engine::Component {
  TW_COMPONENT(Sprint)
 public:
  float speed = 0;  // 0 while no sprint runs; during one, the copy's base speed

  /// Routine: 1.5 × speed with its sound, effect and faster animation for 3 s of real time.
  engine::Routine SprintSpeed();

  void Start() override;
  /// The tap: release on the running copy.
  void OnPointerUp() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DropPointerHand();
};

}  // namespace game
