/*
 * Turns the stored status of each calendar day into boxes the player can claim, and pays out the
 * claims. Opening draws the boxes from fidelity_reward_status; each claim moves one day from 1 to
 * 2, adds its screws to the economy at once and sums them in total_amount. Close resets a finished
 * calendar, refreshes the badge, plays one flight for the sum and deactivates the panel, after
 * which OnDisable brings the dialogue back and saves.
 */
#include "events/rewards/fidelity.h"

#include <string>

#include "core/currencies.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "events/rewards/reward_alerts.h"
#include "ui/effects.h"

namespace game {

namespace {

engine::GameObject* DayBox(int pos) {
  return engine::GameObject::FindIncludingInactive("Box_Day" + FormatInt(pos) + "_RewardClaim");
}

/// The box of a day: its button usable or not, which of its two looks shows.
void ShowDay(engine::GameObject* box, bool claimable, bool claimed) {
  if (!box) return;
  if (auto* button = box->GetComponent<engine::Button>()) button->interactable = claimable;
  if (box->childCount() > 0) box->GetChild(0)->SetActive(!claimed);
  if (box->childCount() > 1) box->GetChild(1)->SetActive(claimed);
}

}  // namespace

void Fidelity::OnEnable() {
  Hooks().ads().ShowBanner();
  dialogue_aside.PanelOpened();
  GameState* game = RunningGame();
  if (!game) return;
  const std::vector<std::string>& days = FidelityDays(*game);
  // Box numbers start at 1 while the list starts at 0, so days[0] belongs to Box_Day1. A day with
  // no stored status is drawn as 0, neither claimable nor claimed.
  for (std::size_t i = 0; i < days.size(); ++i) {
    const int status = ValueOr(game->rewards.fidelity_reward_status, "Fidelity" + days[i], 0);
    ShowDay(DayBox(static_cast<int>(i) + 1), status == 1, status == 2);
  }
}

void Fidelity::Claim(int pos) {
  GameState* game = RunningGame();
  const std::vector<std::string>* days = game ? &FidelityDays(*game) : nullptr;
  if (!days || pos < 1 || pos > static_cast<int>(days->size())) return;
  const std::string key = "Fidelity" + (*days)[static_cast<std::size_t>(pos - 1)];
  // A reference into the stored statuses, so setting it to 2 below is what marks the day as
  // claimed.
  int& status = game->rewards.fidelity_reward_status[key];
  if (status != 1) return;  // only a claimable day pays, once
  engine::GameObject* box = DayBox(pos);
  ShowDay(box, false, true);
  status = 2;
  engine::Log(key + ": " + FormatInt(status));
  const engine::GameObject* number =
      engine::GameObject::FindIncludingInactive("Box_Day" + FormatInt(pos) + "_RewardNumber");
  const engine::Text* text = number ? number->GetComponent<engine::Text>() : nullptr;
  // The day's pay comes from the label in its box and counts as 0 when that label is missing or is
  // not a number.
  const int amount = text ? ParseInt(text->text).value_or(0) : 0;
  total_amount += amount;
  AddScrews(game->economy, amount, false);  // the counter counts up when the panel closes
  ShowParticle("Particle_Screws_Circle", box, 0, 0, 0, "", 0, 0);
}

void Fidelity::Close() {
  if (GameState* game = RunningGame()) {
    const std::vector<std::string>& days = FidelityDays(*game);
    bool all_claimed = true;
    for (const std::string& day : days)
      if (ValueOr(game->rewards.fidelity_reward_status, "Fidelity" + day, 0) != 2) all_claimed = false;
    if (all_claimed) {
      for (const std::string& day : days) {
        game->rewards.fidelity_reward_status["Fidelity" + day] = 0;
        engine::Log("Fidelity" + day + ": 0");
      }
    }
    // Comes after the reset, so the badge reflects statuses already set back to 0.
    SetFidelityAlert(*game);
  }
  if (total_amount > 0) {
    if (engine::GameObject* flight = particle_screws.get()) {
      flight->SetActive(true);  // a flight that has landed has put itself away
      PlayRewardFlight(*flight, total_amount);
    }
    // Cleared so that the next visit's flight does not count these screws again.
    total_amount = 0;
  }
  gameObject()->SetActive(false);
}

void Fidelity::OnDisable() {
  if (gameObject()->destroyPending()) return;  // the scene is going away, not the panel closing
  dialogue_aside.PanelClosed();
  if (GameState* game = RunningGame()) SetPlayerPrefData(*game);
}

}  // namespace game
