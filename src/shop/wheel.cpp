/*
 * Exchanges money for wheels through a panel: select an amount, see its cost, confirm, and have
 * the cost removed in steps. Selection by text, minimum or maximum sets wheels_amount and
 * money_letters together, and the confirm button follows from comparing that cost with the
 * player's money. Confirm starts a routine that uses up money_letters as the list of what is still
 * to be taken, and EndExchange adds the wheels and resets the panel. Hiding, pausing or quitting
 * goes through FinishExchangeAtOnce, which picks up wherever the routine stands, before the game
 * is saved.
 */
#include "shop/wheel.h"

#include <algorithm>
#include <charconv>

#include "board/inventory.h"
#include "core/currencies.h"
#include "core/money.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "guide/dialogues.h"
#include "core/number_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "shop/shop_calls.h"

namespace game {

namespace {

/// Index of the unit price's letter "K" in the sequence (1 in every sequence the game writes).
std::size_t KIndex(const LetterSequence& letters) { return letters.IndexOf(Wheel::money_letter).value_or(1); }

}  // namespace

int ParseWheels(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Text left over after the number makes it invalid as a whole, so "12a" gives 0 and not 12.
  if (ec != std::errc() || ptr != end || text.empty()) {
    // A number too long for an int is more than any limit; anything else counts as nothing.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::numeric_limits<int>::max() : 0;
  }
  return std::max(0, value);
}

GameState* Wheel::Game() { return RunningGame(); }

void Wheel::Awake() {
  if (engine::InputField* field = inputField.get()) {
    field->contentType = engine::InputContentType::IntegerNumber;
    // Digits only: no sign, no separators.
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return c >= U'0' && c <= U'9' ? c : 0; };
    field->onValueChanged.AddListener([self = engine::Ref<Wheel>(this)](const std::string& text) {
      if (Wheel* w = self.get()) w->OnValueChange(text);
    });
    field->onEndEdit.AddListener([self = engine::Ref<Wheel>(this)](const std::string& text) {
      if (Wheel* w = self.get()) w->SetWheelsAmount(text);
    });
  }
  auto bind = [this](engine::Button* button, void (Wheel::*handler)()) {
    if (!button) return;
    button->onClick.AddListener([self = engine::Ref<Wheel>(this), handler] {
      if (Wheel* w = self.get()) (w->*handler)();
    });
  };
  bind(buttonMin.get(), &Wheel::SetMinWheelsAmount);
  bind(buttonMax.get(), &Wheel::SetMaxWheelsAmount);
  bind(buttonConfirm.get(), &Wheel::Confirm);
}

void Wheel::OnEnable() {
  shop::ShowBanner();
  if (!panel_dialogue_wheels) panel_dialogue_wheels = engine::GameObject::FindIncludingInactive("Panel_Dialogue_Wheels");
  if (panel_dialogue_wheels && panel_dialogue_wheels->activeInHierarchy())
    SetActiveWithParent(panel_dialogue_wheels.get(), false);
  Refresh();
}

void Wheel::OnDisable() {
  if (gameObject()->destroyPending()) return;
  FinishExchangeAtOnce();
  if (GameState* game = Game()) SetPlayerPrefData(*game);
}

void Wheel::Refresh() {
  const GameState* game = Game();
  const int held = game ? game->economy.wheels_save : 0;
  // Holding 999999000 wheels leaves room for 999, which then becomes the limit of one exchange; at
  // or above the box limit both limits are 0.
  temp_limit_wheels_box = std::max(0, limit_wheels_box - held);
  temp_limit_wheels = std::min(limit_wheels, temp_limit_wheels_box);
  money_letters = LetterMoney(shop::Letters().size());
  wheels_amount = 0;
  last_input_text = "0";
  if (inputField) inputField->SetTextWithoutNotify("0");
  if (displayMoney) displayMoney->SetText("0");
  ToggleButtonConfirm(false);
}

void Wheel::OnValueChange(const std::string& text) {
  // last_input_text is itself within the limit, so should SetText run this handler again, the
  // restored text is accepted and the chain stops.
  if (ParseWheels(text) > temp_limit_wheels) {
    // Refused: the field goes back to what it held before this character.
    if (inputField) inputField->SetText(last_input_text);
    return;
  }
  last_input_text = text;
}

// The product fits an int because the amount is at most 99999999. For 150 wheels the "K" digit
// holds 1500 until NormalizeMoneyLetters makes it 1 "M" and 500 "K".
void Wheel::SetCostOf(int amount) {
  money_letters = LetterMoney(shop::Letters().size());
  money_letters.set_digit(KIndex(shop::Letters()), amount * money_cost);
}

void Wheel::SetWheelsAmount(const std::string& text) {
  // A text that got past the field's checks still never asks for more than the limit.
  wheels_amount = std::min(ParseWheels(text), temp_limit_wheels);
  SetCostOf(wheels_amount);
  // CheckAmountMoney compares digit by digit, so the carries have to be done before it runs.
  NormalizeMoneyLetters();
  DisplayMoney();
  // A cost of 0 is below any money at all, so the amount has to be tested as well.
  ToggleButtonConfirm(CheckAmountMoney() && wheels_amount > 0);
}

void Wheel::SetMinWheelsAmount() {
  wheels_amount = std::min(temp_limit_wheels, 1);
  SetCostOf(wheels_amount);
  if (!CheckAmountMoney()) {
    wheels_amount = 0;
    SetCostOf(0);
  }
  if (inputField) inputField->SetTextWithoutNotify(FormatInt(wheels_amount));
  last_input_text = FormatInt(wheels_amount);
  DisplayMoney();
  ToggleButtonConfirm(CheckAmountMoney() && wheels_amount > 0);
}

void Wheel::SetMaxWheelsAmount() {
  wheels_amount = 0;
  SetCostOf(0);
  CalculateWheels();
  if (inputField) inputField->SetTextWithoutNotify(FormatInt(wheels_amount));
  last_input_text = FormatInt(wheels_amount);
  DisplayMoney();
  ToggleButtonConfirm(CheckAmountMoney() && wheels_amount > 0);
}

void Wheel::CalculateWheels() {
  const LetterMoney& money = AppStatics().money_letters;
  const std::size_t k = KIndex(shop::Letters());
  bool trillions = false;  // money from one "T" on pays for any exchange
  // One "T" is worth 100000000 wheels, one more than limit_wheels, so its digit need not be
  // counted.
  for (std::size_t i = k + 3; i < money.size(); ++i) trillions = trillions || money.digit(i) != 0;
  // Each letter up is worth 1000 times more: with 3 "M" and 25 "K" the sum is 25 / 10 + 300 = 302
  // wheels, the 5 "K" left over buying nothing.
  long long amount = trillions ? temp_limit_wheels
                               : money.digit(k) / money_cost + 100LL * money.digit(k + 1) + 100000LL * money.digit(k + 2);
  amount = std::min<long long>(amount, temp_limit_wheels);
  wheels_amount = static_cast<int>(amount);
  SetCostOf(wheels_amount);
  NormalizeMoneyLetters();
}

void Wheel::NormalizeMoneyLetters() {
  long long carry = 0;
  for (std::size_t i = 0; i < money_letters.size(); ++i) {
    const long long x = carry + money_letters.digit(i);
    carry = x / 1000;
    money_letters.set_digit(i, static_cast<int>(x % 1000));
  }
}

void Wheel::DisplayMoney() {
  if (displayMoney)
    displayMoney->SetText(MoneyText(money_letters, shop::Letters(), Game() ? Game()->economy.decimal_separator : "."));
}

// The highest letter that differs decides: a cost of 1 "M" 500 "K" against 2 "M" is settled at "M"
// without looking at "K".
bool Wheel::CheckAmountMoney() const {
  const LetterMoney& money = AppStatics().money_letters;
  const std::size_t n = std::max(money.size(), money_letters.size());
  for (std::size_t i = n; i-- > 0;) {
    if (money_letters.digit(i) < money.digit(i)) return true;
    if (money_letters.digit(i) > money.digit(i)) return false;
  }
  return false;  // equal: the money must be more than the cost
}

void Wheel::ToggleButtonConfirm(bool enabled) {
  if (buttonConfirm) buttonConfirm->interactable = enabled;
}

void Wheel::ToggleButtonClose(bool enabled) {
  if (buttonClose) buttonClose->interactable = enabled;
}

void Wheel::ShowLoadingOverlay(bool shown) {
  if (engine::GameObject* overlay = engine::GameObject::FindIncludingInactive("Panel_Loading"))
    if (auto* image = overlay->GetComponent<engine::Image>()) image->set_enabled(shown);
}

void Wheel::Confirm() {
  if (exchanging_) return;
  exchanging_ = true;
  checked_ = false;
  ToggleButtonConfirm(false);
  ToggleButtonClose(false);
  ShowLoadingOverlay(true);
  InventoryStatics::Current().block_removing = true;
  StartCoroutine(RemoveMoneyRoutine());
}

bool Wheel::CheckBeforeRemoving() {
  // Set even when the check fails; FinishExchangeAtOnce reads it to avoid checking again once
  // letters may have been taken.
  checked_ = true;
  if (Game() && CheckAmountMoney()) return true;
  engine::Log("wheels exchange: the money no longer pays for " + FormatInt(wheels_amount) + " wheels");
  return false;
}

// The digits left in money_letters record the progress. Each is cleared in the same call that
// takes it, so the routine can be stopped between two letters and the rest taken later without
// charging one twice.
bool Wheel::TakeNextDigit() {
  for (std::size_t i = money_letters.size(); i-- > 0;) {
    const int digit = money_letters.digit(i);
    if (digit == 0) continue;
    RemoveMoney(shop::Letters()[i], static_cast<float>(digit));
    money_letters.set_digit(i, 0);  // taken
    return true;
  }
  return false;
}

// The wheels go in before Refresh, which sets wheels_amount to 0 and derives the new limits from
// the wheels held.
void Wheel::EndExchange(bool paid) {
  InventoryStatics::Current().block_removing = false;
  if (paid)
    if (GameState* game = Game()) AddWheels(game->economy, wheels_amount);
  exchanging_ = false;
  Refresh();
  ToggleButtonClose(true);
  ShowLoadingOverlay(false);
}

// A cost of 1 "M" 500 "K" takes about 0.9 s: one pause before the check and one after each of the
// two letters.
engine::Routine Wheel::RemoveMoneyRoutine() {
  co_await engine::WaitRealtime(0.3);
  // The money is checked once more before anything is taken: the cost never goes through
  // unless the money is still more than it.
  if (!CheckBeforeRemoving()) {
    EndExchange(false);
    co_return;
  }
  while (TakeNextDigit()) co_await engine::WaitRealtime(0.3);
  EndExchange(true);
}

bool Wheel::FinishExchangeAtOnce() {
  if (!exchanging_) return false;
  // The routine must not resume later and end the same exchange a second time.
  StopAllCoroutines();
  if (!checked_ && !CheckBeforeRemoving()) {
    EndExchange(false);
    return true;
  }
  while (TakeNextDigit()) {
  }
  EndExchange(true);
  return true;
}

void Wheel::OnApplicationPause(bool paused) {
  // Saves only when an exchange was finished here; otherwise pausing writes nothing.
  if (paused && FinishExchangeAtOnce())
    if (GameState* game = Game()) SetPlayerPrefData(*game);
}

void Wheel::OnApplicationQuit() {
  if (FinishExchangeAtOnce())
    if (GameState* game = Game()) SetPlayerPrefData(*game);
}

}  // namespace game
