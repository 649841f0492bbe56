// The three reward panels of the main screen and their buttons: the prize wheel "Panel_Roulette"
// (opened by "Button_Roulette", and by the ad controller after an interstitial), the missions
// "Panel_Missions" (opened by the flag "Button_Flag") and the seven-day calendar
// "Panel_Fidelity" (opened by "Button_Fidelity"). The buttons get their badges here; their glows
// start hidden and the alert refreshes show them.
#pragma once

#include "engine/core/game_object.h"

namespace engine {
class Runtime;
}

namespace game {

/// Loads the missions' purchase prices and the calendar's rewards from rewards.json (a damaged
/// file stops the start here). Once per process.
void RegisterRewardPanels(engine::Runtime& runtime);

/// Builds the three panels under `canvas` and wires the main screen's buttons to them (the main
/// screen is built first).
void BuildRewardPanels(engine::GameObject* canvas);

}  // namespace game
