/*
 * Offers the money earned while the player was away and pays it out when the panel closes. Start
 * reads `minutes`, so SetBonificationMinutes has to come first, and it sums the running motos into
 * money_letters, one digit per letter with the units at index 0. MultipleMoney multiplies that sum
 * at once for screws, or starts a video whose outcome Update polls for. Close pays sum and screws
 * together, and paid_ then blocks further multiplying or paying.
 */
#include "events/bonification.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/currencies.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"
#include "ui/effects.h"

namespace game {

namespace {

int WholeGameSeconds() { return static_cast<int>(engine::GameTime().time); }

constexpr std::int64_t kDigitLimit = std::numeric_limits<std::int32_t>::max();

/// Adds `value` to the digit at `index`; false when the digit would leave the 32-bit range.
bool AddToDigit(LetterMoney& sum, std::size_t index, std::int64_t value) {
  // Added in 64 bits, so a digit passing the 32-bit limit is noticed instead of wrapping.
  const std::int64_t next = static_cast<std::int64_t>(sum.digit(index)) + value;
  if (next > kDigitLimit) return false;
  sum.set_digit(index, static_cast<int>(next));
  return true;
}

}  // namespace

// Multiplies amount, factor, loops and minutes, then books the product under the revenue letter,
// with its thousandths one letter lower. For example, 1.25 at index 1 with factor 1, 3 loops and 2
// minutes makes 7.5: 7 goes to index 1 and 500 to index 0. False means nothing was added.
bool AddOfflineLaps(LetterMoney& sum, const LetterSequence& letters, float revenue_amount,
                    const std::string& revenue_letter, float earning_factor, int loops, int minutes) {
  const std::optional<std::size_t> index = letters.IndexOf(revenue_letter);
  if (!index) return false;
  const float v = revenue_amount * earning_factor * static_cast<float>(loops) * static_cast<float>(minutes);
  // NaN, infinity, negative and huge products stop here, which keeps the conversions to 64-bit
  // integers below in range.
  if (!std::isfinite(v) || v < 0 || v >= 1e15f) return false;
  if (sum.size() < letters.size()) sum.resize(letters.size());
  // Two digits may change, and the second can fail after the first succeeded; working on a copy
  // keeps a half-added amount out of the sum.
  LetterMoney changed = sum;
  if (*index == 0) {
    if (!AddToDigit(changed, 0, static_cast<std::int64_t>(v))) return false;  // units: the fraction is dropped
  } else {
    const std::optional<ThousandthsSplit> split = SplitThousandths(v);
    if (!split) return false;
    if (!AddToDigit(changed, *index, split->whole) || !AddToDigit(changed, *index - 1, split->thousandths)) return false;
  }
  sum = std::move(changed);
  return true;
}

// Multiplies every digit first and carries afterwards: {500, 7} times 3 gives {1500, 21}, which
// settles as {500, 22}. A factor of 0 clears the sum, and a negative one is refused with the sum
// untouched.
bool MultiplyOfflineSum(LetterMoney& sum, const LetterSequence& letters, int factor) {
  if (factor < 0) return false;
  const std::size_t size = std::max(sum.size(), letters.size());
  // A 32-bit digit times a 32-bit factor fits in 64 bits, with room for the carry.
  std::vector<std::int64_t> digits(size);
  for (std::size_t i = 0; i < size; ++i) digits[i] = static_cast<std::int64_t>(sum.digit(i)) * factor;
  // Carried from the units upwards: whole thousands go to the next letter, the rest stays.
  std::int64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::int64_t x = digits[i] + carry;
    carry = x / 1000;
    digits[i] = x % 1000;
  }
  LetterMoney out(size);
  for (std::size_t i = 0; i < size; ++i) out.set_digit(i, static_cast<int>(digits[i]));
  sum = std::move(out);
  return true;
}

void SetBonificationMinutes(engine::GameObject& panel, int minutes) {
  if (auto* bonification = panel.GetComponent<Bonification>()) bonification->minutes = minutes;
}

// ---- opening -------------------------------------------------------------------------------------

void Bonification::Start() {
  engine::Log("start bonification");
  ShowVideoReady(false);
  // The video button stays off until Update finds a loaded video.
  if (engine::Button* video = buttonVideo.get()) video->interactable = false;
  Hooks().ads().ShowBanner();
  GameState* game = RunningGame();
  const LetterSequence& letters = AppStatics().final_letters;
  money_letters = LetterMoney(letters.size());
  if (game) {
    for (const auto& [id, moto] : Inventory::motos().entries()) {
      const ManagementMoto* board_moto = MotoOf(moto.get());
      // Only motos that have a board counterpart and are running earn anything. One whose laps
      // cannot be counted is logged, and the rest still add up.
      if (!board_moto || !board_moto->running) continue;
      if (!AddOfflineLaps(money_letters, letters, board_moto->revenue_amount, board_moto->revenue_letter,
                          game->economy.earning_factor, loops, minutes))
        engine::Log("bonification: the laps of " + board_moto->real_name + " in \"" + board_moto->revenue_letter +
                    "\" cannot be counted");
    }
  }
  NormalizeMoneyLetters();
  if (engine::Text* away = displayMinutes.get()) {
    if (auto* localized = away->gameObject()->GetComponent<LocalizedText>()) {
      localized->number = minutes;
      localized->SetFormat(localized->key, true);
    }
  }
  if (engine::Button* screws = buttonScrews.get()) screws->interactable = game && game->economy.screws_save >= screws_amount;
}

void Bonification::ShowVideoReady(bool ready) {
  if (engine::GameObject* g = imageVideo.get()) g->SetActive(ready);
  if (engine::GameObject* g = imageLoadingVideo.get()) g->SetActive(!ready);
}

// ---- the sum -------------------------------------------------------------------------------------

void Bonification::NormalizeMoneyLetters() {
  const LetterSequence& letters = AppStatics().final_letters;
  NormalizeMoney(money_letters, letters);
  // A zero sum returns before the label is written, so the label keeps the text it had.
  if (money_letters.IsZero()) return;
  const GameState* game = RunningGame();
  if (engine::Text* text = displayMoney.get())
    text->SetText(MoneyText(money_letters, letters, game ? game->economy.decimal_separator : "."));
}

void Bonification::MultipleSuccess(int factor) {
  if (!MultiplyOfflineSum(money_letters, AppStatics().final_letters, factor)) return;
  NormalizeMoneyLetters();
}

void Bonification::MultipleMoney(int factor) {
  if (paid_) return;
  // The factor itself picks the way to pay: video_factor starts a video, and any other value costs
  // screws.
  if (factor == video_factor) {
    engine::Button* video = buttonVideo.get();
    if (video && !video->interactable) return;
    Hooks().ads().ShowRewardedVideo();
    if (video) video->interactable = false;
    // Starts the outcome poll at the current second. The sum is not multiplied until Update sees
    // the reward.
    next_check_showrewarded = WholeGameSeconds();
    return;
  }
  GameState* game = RunningGame();
  if (screws_used_ || !game || game->economy.screws_save < screws_amount) return;
  screws_used_ = true;
  // The screws are only noted here and leave the player's balance in Close; screws_used_ allows
  // this purchase once per panel.
  screws_total += screws_amount;
  if (engine::Button* screws = buttonScrews.get()) screws->interactable = false;
  MultipleSuccess(factor);
}

// ---- the polls -----------------------------------------------------------------------------------

void Bonification::Update() {
  const int now = WholeGameSeconds();
  // A poll time of -1 means off. Each check moves it on by one second rather than to now + 1, so a
  // late poll catches up on successive frames: due at 10 with the clock at 12, it checks three
  // times before waiting for 13.
  if (next_check_loadrewarded != -1 && now >= next_check_loadrewarded) {
    ++next_check_loadrewarded;
    if (Hooks().ads().IsLoadedRewardedVideo()) {
      if (engine::Button* video = buttonVideo.get()) video->interactable = true;
      ShowVideoReady(true);
      next_check_loadrewarded = -1;
    }
  }
  if (next_check_showrewarded == -1 || now < next_check_showrewarded) return;
  ++next_check_showrewarded;
  // Outcomes other than 0 and 1 leave the poll running, so the question is asked again a second
  // later.
  const int outcome = Hooks().ads().CheckShowRewardedVideo();
  if (outcome == 0) {
    // No reward: the sum stays as it was, and the next video that loads may be tried.
    if (engine::Button* video = buttonVideo.get()) video->interactable = false;
    ShowVideoReady(false);
    next_check_showrewarded = -1;
    // Starts looking for another video at once, which can switch the button back on.
    next_check_loadrewarded = now;
  } else if (outcome == 1) {
    // The poll ends before the reward is applied, so one video multiplies once. The load poll is
    // not restarted, and the video button stays off.
    next_check_showrewarded = -1;
    MultipleSuccess(video_factor);
  }
}

// ---- closing -------------------------------------------------------------------------------------

void Bonification::Close() {
  if (paid_) return;
  // Set before anything is paid, so a second call adds no money and takes no screws.
  paid_ = true;
  GameState* game = RunningGame();
  if (game && screws_total > 0) RemoveScrews(game->economy, screws_total);
  if (Inventory* board = Inventory::Find()) {
    const LetterSequence& letters = AppStatics().final_letters;
    // Every digit is paid under its own letter: {500, 22} becomes 500 of the first letter and 22
    // of the second.
    for (std::size_t i = 0; i < letters.size() && i < money_letters.size(); ++i)
      if (money_letters.digit(i) > 0) board->AccumulateMoney(letters[i], static_cast<float>(money_letters.digit(i)));
  }
  if (engine::GameObject* flight = particle_money.get(); flight && !money_letters.IsZero()) {
    flight->SetActive(true);  // a flight that has landed has put itself away
    PlayRewardFlight(*flight, 20);
  }
  // Comes after the payments because OnDisable passes the game state to SetPlayerPrefData, which
  // should see the new balances.
  gameObject()->SetActive(false);
}

void Bonification::OnDisable() {
  if (GameState* game = RunningGame()) SetPlayerPrefData(*game);
}

}  // namespace game
