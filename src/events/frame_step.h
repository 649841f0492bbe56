// FrameStep: the game manager's per-frame step, on "pista2" beside the manager. Each frame, in
// this order: the event timer (insect waves and weather), the interstitial timer, the early
// guide's dialogues, the hints for a trained player, and the back key.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

/// What an event roll brings: an insect wave ("Avispa", "Abeja", "Mosquito") or, when `insect` is
/// empty, weather ("Rain", "Snow").
struct EventRoll {
  std::string insect;
  std::string weather;
};
/// The event of `roll` (1..10): 1 wasps, 2-3 bees, 4 rain and 5 snow (mosquitoes instead while the
/// weather is not introduced), 6-10 mosquitoes.
EventRoll RollEvent(int roll, bool weather_introduced);

class FrameStep final : public engine::Component {
  TW_COMPONENT(FrameStep)
 public:
  void Update() override;
};

}  // namespace game
