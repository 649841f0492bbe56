// The three reward buttons of the main screen and what they show: the prize wheel's button
// ("Button_Roulette") carries its badge and glow while video spins are left today, the missions
// flag ("Button_Flag") its alert and glow once a mission can be claimed, and the calendar
// ("Button_Fidelity") its badge and glow while a day waits to be claimed. The wheel and the flag
// stay hidden until the guide has introduced them ("GuideRoulette", "GuideMission").
//
// Each button's glow ("Bright_" + name) stands beside it on the main screen and its badge is a
// child of it: "Image_Roulette_Badge", "SpriteFlagAlert", "Image_Fidelity_Badge".
#pragma once

#include <string>
#include <vector>

#include "core/subsystem_hooks.h"

namespace game {

struct GameState;

/// Hides the wheel's button while "GuideRoulette" is not 1; otherwise shows its badge and glow
/// exactly while `roulette_pending_videos` > 0.
void SetRouletteAlert(GameState& game);
/// Hides the flag while "GuideMission" is not 1; otherwise raises the alert (badge and glow,
/// `alert_flag` 1) when it is down and a mission is complete. It is lowered only by the missions
/// panel closing (LowerFlagAlert).
void SetFlagAlert(GameState& game);
/// `alert_flag` 0, the flag's badge and glow hidden.
void LowerFlagAlert(GameState& game);
/// Badge and glow of the calendar exactly while a day has status 1.
void SetFidelityAlert(GameState& game);

/// The calendar's days in order ("Day1" ... "Day7").
const std::vector<std::string>& FidelityDays(const GameState& game);

/// A mission's counter has reached its goal (`mission_name` "unlock", "merge", "smash", "watch").
bool MissionComplete(const GameState& game, const std::string& mission_name);
/// Some mission's counter has reached its goal.
bool AnyMissionComplete(const GameState& game);

/// The alerts as the lower layers ask for them (the timed events of this interface are answered
/// by the insects and the weather).
class RewardAlerts final : public EventHooks {
 public:
  void SetFidelityAlert(GameState& game) override { game::SetFidelityAlert(game); }
  void SetFlagAlert(GameState& game) override { game::SetFlagAlert(game); }
  void SetRouletteAlert(GameState& game) override { game::SetRouletteAlert(game); }
};

}  // namespace game
