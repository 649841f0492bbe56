/*
 * Changes the screws and wheels balances and refreshes their on-screen counters, which are looked
 * up by name. Earning raises both the balance and the running total, while spending lowers only
 * the balance; the reports therefore use the total, which spending does not reduce.
 */
#include "core/currencies.h"

#include <string>

#include "core/number_text.h"
#include "core/reports.h"
#include "core/state/economy.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

void ShowNumber(std::string_view name, int value) {
  if (auto* text = engine::FindUi<engine::Text>(name)) text->SetText(FormatInt(value));
}

}  // namespace

void AddScrews(Economy& economy, int amount, bool display) {
  economy.screws_save += amount;
  economy.screws_save_total += amount;
  ReportProgress("EarnScrews", amount, economy.screws_save_total);
  ReportLeaderboard("leaderboard_total_screws_obtained", economy.screws_save_total);
  // Without `display` the counter keeps its old number, which leaves room for DisplayScrews to
  // count it up in steps.
  if (display) DisplayScrews(economy, 0);
}

void RemoveScrews(Economy& economy, int amount) {
  economy.screws_save -= amount;
  DisplayScrews(economy, 0);
}

void DisplayScrews(const Economy& economy, int amount) {
  auto* text = engine::FindUi<engine::Text>("display_screws");
  if (!text) return;
  if (amount == 0) {
    text->SetText(FormatInt(economy.screws_save));
    return;
  }
  // The count-up adds to what the counter shows, not to the true total.
  std::optional<int> shown = ParseInt(text->text);
  if (!shown) {
    engine::Log("display_screws shows no number (\"" + text->text + "\"); counting from 0");
    shown = 0;
  }
  // A counter showing 40 with an amount of 5 goes to 45, even when `screws_save` is already 60; a
  // later call with 0 brings it back to the balance.
  text->SetText(FormatInt(*shown + amount));
}

void AddWheels(Economy& economy, int amount) {
  economy.wheels_save += amount;
  economy.wheels_save_total += amount;
  ReportProgress("EarnWheels", amount, economy.wheels_save_total);
  ShowNumber("display_wheels", economy.wheels_save);
}

void RemoveWheels(Economy& economy, int amount) {
  economy.wheels_save -= amount;
  ShowNumber("display_wheels", economy.wheels_save);
}

}  // namespace game
