/*
 * Runs the missions panel: progress bars whose counters are turned into screws, and one-time
 * purchases that spend them. Both halves go through a name lookup, CounterOf for a mission and
 * ForSale or SaleFlag for a purchase, and then redraw from the stored state. Start puts check
 * marks on what was already bought, OnEnable redraws missions and purchases at each opening, and
 * Update repeats the price check while the panel runs. OnDisable lowers the flag's alert if
 * nothing is left to claim and saves the game.
 */
#include "events/rewards/mission.h"

#include <algorithm>
#include <cmath>

#include "board/inventory.h"
#include "board/start_line.h"
#include "core/currencies.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "events/rewards/reward_alerts.h"
#include "ui/effects.h"

namespace game {

// Hands out a pointer to the live counter, so GetReward can zero it through the same lookup that
// ShowMission reads from. An unknown name gives a null counter, which callers must test before
// use.
MissionCounter CounterOf(GameState& game, const std::string& mission_name) {
  Rewards& r = game.rewards;
  if (mission_name == "unlock") return {&r.mission_unlock, Rewards::max_mission_unlock};
  if (mission_name == "merge") return {&r.mission_merge, Rewards::max_mission_merge};
  if (mission_name == "smash") return {&r.mission_smash, Rewards::max_mission_smash};
  if (mission_name == "watch") return {&r.mission_watch, Rewards::max_mission_watch};
  return {};
}

namespace {

/// Where `exchange_name` keeps whether it is still for sale.
bool* SaleFlag(GameState& game, const std::string& exchange_name) {
  // The writable twin of ForSale: both must map the same names to the same flags, or a purchase
  // would clear one flag while the tiles follow another. The line and slot flags belong to the
  // game's rewards, the one for "ads" to AppStatics.
  Rewards& r = game.rewards;
  if (exchange_name == "line1") return &r.exchange_line1;
  if (exchange_name == "line2") return &r.exchange_line2;
  if (exchange_name == "slot1") return &r.exchange_slot1;
  if (exchange_name == "slot2") return &r.exchange_slot2;
  if (exchange_name == "slot3") return &r.exchange_slot3;
  if (exchange_name == "ads") return &AppStatics().ads;
  return nullptr;
}

}  // namespace

bool Mission::ForSale(const GameState& game, const std::string& exchange_name) {
  const Rewards& r = game.rewards;
  if (exchange_name == "line1") return r.exchange_line1;
  if (exchange_name == "line2") return r.exchange_line2;
  if (exchange_name == "slot1") return r.exchange_slot1;
  if (exchange_name == "slot2") return r.exchange_slot2;
  if (exchange_name == "slot3") return r.exchange_slot3;
  if (exchange_name == "ads") return AppStatics().ads;
  return false;
}

Mission::MissionRow* Mission::Row(const std::string& mission_name) {
  for (MissionRow& row : missions)
    if (row.name == mission_name) return &row;
  return nullptr;
}

const Mission::ExchangeTile* Mission::Tile(const std::string& exchange_name) const {
  for (const ExchangeTile& tile : exchanges)
    if (tile.name == exchange_name) return &tile;
  return nullptr;
}

// The text on the tile is the source of the price, so what the player sees is what is charged. A
// missing tile, a missing text and unparsable text all give nullopt, and the callers then refuse
// the purchase.
std::optional<int> Mission::PriceOf(const std::string& exchange_name) const {
  const ExchangeTile* tile = Tile(exchange_name);
  const engine::Text* text = tile ? tile->price.get() : nullptr;
  if (!text) return std::nullopt;
  return ParseInt(text->text);
}

void Mission::ShowBought(const ExchangeTile& tile) {
  if (engine::GameObject* icon = tile.icon.get()) icon->SetActive(false);
  if (engine::Text* price = tile.price.get()) price->gameObject()->SetActive(false);
  if (engine::GameObject* check = tile.check.get()) check->SetActive(true);
  if (engine::Button* button = tile.button.get()) button->interactable = false;
}

void Mission::ShowMission(GameState& game, MissionRow& row) {
  const MissionCounter c = CounterOf(game, row.name);
  if (!c.counter) return;
  const int counter = *c.counter;
  // The bar gets the raw ratio while the text is capped: with a goal of 100 and a counter of 130,
  // the fill is set to 1.3 and the text reads "100 / 100".
  if (engine::Image* bar = row.progress.get())
    bar->SetFillAmount(static_cast<float>(counter) / static_cast<float>(c.goal));
  if (engine::Text* text = row.text.get())
    text->SetText(FormatInt(std::min(counter, c.goal)) + " / " + FormatInt(c.goal));
  if (engine::Button* button = row.button.get()) button->interactable = counter >= c.goal;
}

// ---- opening -------------------------------------------------------------------------------------

void Mission::Start() {
  GameState* game = RunningGame();
  if (!game) return;
  for (const ExchangeTile& tile : exchanges)
    if (!ForSale(*game, tile.name)) ShowBought(tile);
}

void Mission::OnEnable() {
  Hooks().ads().ShowBanner();
  GameState* game = RunningGame();
  if (!game) return;
  for (MissionRow& row : missions) ShowMission(*game, row);
  // The purchases are checked at once, not only at the next three-second round: a panel opened
  // with the screws for a purchase offers it straight away.
  CheckScrews();
  dialogue_aside.PanelOpened(panel_dialogue_missions, "Panel_Dialogue_Missions");
}

void Mission::Update() {
  const double now = engine::GameTime().time;
  if (now > next_update) {
    // Flooring keeps the rounds on whole seconds: at 7.4 with a step of 3, the next one is due
    // once the time passes 10.
    next_update = static_cast<int>(std::floor(now)) + next_update_secs;
    CheckScrews();
  }
}

// ---- the purchases -------------------------------------------------------------------------------

void Mission::CheckScrews() {
  GameState* game = RunningGame();
  if (!game) return;
  for (const ExchangeTile& tile : exchanges) {
    if (!ForSale(*game, tile.name)) continue;  // bought ones keep their check mark
    const std::optional<int> price = PriceOf(tile.name);
    // An unreadable price disables the button; the test for a value has to come before the
    // dereference.
    if (engine::Button* button = tile.button.get()) button->interactable = price && game->economy.screws_save >= *price;
  }
}

void Mission::BuyWithScrews(const std::string& exchange_name) {
  GameState* game = RunningGame();
  const ExchangeTile* tile = Tile(exchange_name);
  bool* for_sale = game ? SaleFlag(*game, exchange_name) : nullptr;
  // A second press after the purchase finds the flag false and is not charged again.
  if (!tile || !for_sale || !*for_sale) return;
  const std::optional<int> price = PriceOf(exchange_name);
  // The balance is tested again because the button's state dates from the last CheckScrews, up to
  // about three seconds ago.
  if (!price || game->economy.screws_save < *price) return;

  if (exchange_name == "line1" || exchange_name == "line2") {
    if (engine::GameObject* line = engine::GameObject::FindIncludingInactive("start_line"))
      if (auto* start_line = line->GetComponent<StartLine>()) start_line->NewLine(1);
  } else if (exchange_name == "ads") {
    Hooks().ads().HideBanner();
  } else if (Inventory* board = Inventory::Find()) {
    // Only the three slot names reach this branch, since SaleFlag has already turned unknown names
    // away.
    board->NewSlot(1);
  }
  RemoveScrews(game->economy, *price);
  *for_sale = false;  // for "ads": no banner or interstitial from now on
  engine::Log("exchange " + exchange_name + " bought for " + FormatInt(*price) + " screws");
  ShowBought(*tile);
}

// ---- the missions --------------------------------------------------------------------------------

void Mission::GetReward(const std::string& mission_name) {
  GameState* game = RunningGame();
  MissionRow* row = Row(mission_name);
  const MissionCounter c = game ? CounterOf(*game, mission_name) : MissionCounter{};
  if (!row || !c.counter) return;
  const int amount = mission_name == "unlock" ? 5 : 3;
  AddScrews(game->economy, amount, false);  // the counter counts up as the screws arrive
  if (engine::GameObject* flight = particle_screws.get()) {
    flight->SetActive(true);  // a flight that has landed has put itself away
    PlayRewardFlight(*flight, amount);
  }
  *c.counter = 0;
  // Redrawn after the reset, so the bar empties, the text starts at 0 and the claim button stays
  // unusable until the goal is reached again.
  ShowMission(*game, *row);
  engine::GameObject* button = row->button ? row->button->gameObject() : nullptr;
  ShowParticle("Particle_Screws_Circle", button, 0, 0, 0, "", 0, 0);
}

// ---- closing -------------------------------------------------------------------------------------

void Mission::OnDisable() {
  if (gameObject()->destroyPending()) return;  // the scene is going away, not the panel closing
  dialogue_aside.PanelClosed();
  GameState* game = RunningGame();
  if (!game) return;
  // A mission still complete leaves the alert up, so the flag keeps pointing to an unclaimed
  // reward.
  if (!AnyMissionComplete(*game)) LowerFlagAlert(*game);
  SetPlayerPrefData(*game);
}

}  // namespace game
