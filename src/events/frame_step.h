// FrameStep: the game manager's per-frame step, on "pista2" beside the manager. Each frame, in
// this order: the event timer (insect waves and weather), the interstitial timer, the early
// guide's dialogues, the hints for a trained player, and the back key.
#pragma once

#include "engine/core/component.h"

namespace game {

class FrameStep final : public engine::Component {
  TW_COMPONENT(FrameStep)
 public:
  void Update() override;
};

}  // namespace game
