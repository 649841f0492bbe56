// The turbo pickup a smashed boss insect leaves where it fell ("Icons/Turbo2Up"): a tap gives 30 s
// of turbo and opens the video offer the boss got ready. Its hint (its first child) shows after
// 5 s of real time, and 5 s later the pickup is gone. The turbo itself answers through the turbo
// hook, so the pickup works whatever turbo button the scene has.
#pragma once

#include "engine/core/component.h"

namespace game {

class TurboUp final : public engine::Component {
  TW_COMPONENT(TurboUp)
 public:
  static constexpr float turbo_seconds = 30;  // real time
  static constexpr double kHintAfter = 5, kGoneAfter = 5;  // real seconds

  void Start() override;
  /// The tap (not through the interface): turbo time, the video offer, and the pickup goes.
  void OnPointerUp() override;

 private:
  engine::Routine Expire();
  bool taken_ = false;
};

}  // namespace game
