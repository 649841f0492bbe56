/*
 * Decides which reward buttons draw attention to themselves, from the stored rewards and the
 * guide's flags, and switches scene objects found by name to match. The roulette and fidelity
 * alerts are recomputed on each call, while the flag's alert is latched in alert_flag:
 * SetFlagAlert raises it and LowerFlagAlert brings it down. MissionComplete is the test behind
 * AnyMissionComplete, which in turn gates the flag's alert.
 */
#include "events/rewards/reward_alerts.h"

#include <string>

#include "core/catalogue.h"
#include "core/state/game_state.h"
#include "engine/core/game_object.h"

namespace game {

namespace {

using engine::GameObject;

// An object that is not found is skipped, so a caller need not check that the scene holds it.
void Show(std::string_view name, bool shown) {
  if (GameObject* g = GameObject::FindIncludingInactive(name)) g->SetActive(shown);
}

/// The badge of `button` (a child, found by name).
void ShowBadge(std::string_view button, std::string_view badge, bool shown) {
  if (GameObject* b = GameObject::FindIncludingInactive(button))
    if (GameObject* child = b->FindChild(badge)) child->SetActive(shown);
}

/// A control the guide has not introduced yet: hidden, and its glow with it (the glow stands
/// beside the button, not in it).
void HideUntaught(std::string_view button, std::string_view bright) {
  Show(button, false);
  Show(bright, false);
}

}  // namespace

const std::vector<std::string>& FidelityDays(const GameState& game) {
  // Built once and kept for the whole run, because a reference to it is returned.
  static const std::vector<std::string> days = FidelityDayList();
  return game.catalogue.list_fidelitydays.empty() ? days : game.catalogue.list_fidelitydays;
}

bool MissionComplete(const GameState& game, const std::string& mission_name) {
  const Rewards& r = game.rewards;
  if (mission_name == "unlock") return r.mission_unlock >= Rewards::max_mission_unlock;
  if (mission_name == "merge") return r.mission_merge >= Rewards::max_mission_merge;
  if (mission_name == "smash") return r.mission_smash >= Rewards::max_mission_smash;
  if (mission_name == "watch") return r.mission_watch >= Rewards::max_mission_watch;
  return false;
}

bool AnyMissionComplete(const GameState& game) {
  for (const char* mission : {"unlock", "merge", "smash", "watch"})
    if (MissionComplete(game, mission)) return true;
  return false;
}

void SetRouletteAlert(GameState& game) {
  if (game.guide_flags.Flag("GuideRoulette") != 1) {
    HideUntaught("Button_Roulette", "Bright_Roulette");
    return;
  }
  // From here only the badge and glow change, not the button itself.
  const bool videos_left = game.rewards.roulette_pending_videos > 0;
  ShowBadge("Button_Roulette", "Image_Roulette_Badge", videos_left);
  Show("Bright_Roulette", videos_left);
}

void SetFlagAlert(GameState& game) {
  if (game.guide_flags.Flag("GuideMission") != 1) {
    HideUntaught("Button_Flag", "Bright_Flag");
    return;
  }
  // With the alert already up nothing is touched; LowerFlagAlert has to reset alert_flag before it
  // can be raised again.
  if (game.rewards.alert_flag != 0 || !AnyMissionComplete(game)) return;
  ShowBadge("Button_Flag", "SpriteFlagAlert", true);
  Show("Bright_Flag", true);
  game.rewards.alert_flag = 1;
}

void LowerFlagAlert(GameState& game) {
  game.rewards.alert_flag = 0;
  ShowBadge("Button_Flag", "SpriteFlagAlert", false);
  Show("Bright_Flag", false);
}

void SetFidelityAlert(GameState& game) {
  bool claimable = false;
  // A single day at status 1 is enough; one with no stored status counts as 0.
  for (const std::string& day : FidelityDays(game))
    if (ValueOr(game.rewards.fidelity_reward_status, "Fidelity" + day, 0) == 1) claimable = true;
  ShowBadge("Button_Fidelity", "Image_Fidelity_Badge", claimable);
  Show("Bright_Fidelity", claimable);
}

}  // namespace game
