// Wheel: the wheels exchange panel "Panel_Wheels", opened from the wheels counter. A wheel costs
// 10 "K" of money. The player types a number of wheels or takes the minimum or the maximum; the
// panel shows the cost and lets the exchange through only while the money is strictly more than
// the cost. Confirming takes the money one letter at a time with short pauses (real time), the
// panel blocked and the board's pending earnings held back meanwhile, then adds the wheels.
#pragma once

#include <string>

#include "core/letter_money.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace game {

struct GameState;

class Wheel final : public engine::Component {
  TW_COMPONENT(Wheel)
 public:
  static constexpr const char* money_letter = "K";      // letter of the unit price
  static constexpr int money_cost = 10;                 // unit price in that letter
  static constexpr int limit_wheels = 99999999;         // most wheels in one exchange
  static constexpr int limit_wheels_box = 999999999;    // most wheels a player may hold

  int temp_limit_wheels = 0;      // wheels allowed in this exchange
  int temp_limit_wheels_box = 0;  // wheels the player may still take
  int wheels_amount = 0;          // wheels selected
  LetterMoney money_letters;      // the cost, one base-1000 digit per letter
  std::string last_input_text = "0";

  // ---- scene references ----
  engine::Ref<engine::Button> buttonMin, buttonMax, buttonConfirm, buttonClose;
  engine::Ref<engine::Text> displayMoney;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::GameObject> panel_dialogue_wheels;

  /// Back to nothing selected: the limits from the wheels held, cost 0, field "0", confirm off.
  void Refresh();
  /// The field's change handler: a number above the limit puts the last accepted text back.
  void OnValueChange(const std::string& text);
  /// The field's end of editing: the typed amount and its cost.
  void SetWheelsAmount(const std::string& text);
  void SetMinWheelsAmount();
  void SetMaxWheelsAmount();
  /// The most wheels the money pays for (within this exchange's limit), and their cost.
  void CalculateWheels();
  /// Carries the cost's digits over 999 into the letters above.
  void NormalizeMoneyLetters();
  /// The cost on `displayMoney`: "0", "990" or "1.500 M".
  void DisplayMoney();
  /// The player's money is strictly more than the cost.
  bool CheckAmountMoney() const;
  void ToggleButtonConfirm(bool enabled);
  void ToggleButtonClose(bool enabled);
  /// Starts the exchange.
  void Confirm();
  /// The removal: money taken one letter at a time, 0.3 s of real time apart, then the wheels.
  engine::Routine RemoveMoneyRoutine();

  void Awake() override;
  void OnEnable() override;
  /// Saves the game. An exchange under way is finished at once first.
  void OnDisable() override;
  /// The application going to the background or quitting in the middle of an exchange finishes
  /// it at once and saves, so the saved game never holds the money taken without the wheels.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  /// The money still pays for the cost (checked when the removal begins).
  bool CheckBeforeRemoving();
  /// Takes the highest cost digit left from the money; false when none is left.
  bool TakeNextDigit();
  /// Earnings flow again, the wheels when `paid`, the panel back to idle.
  void EndExchange(bool paid);
  /// Completes an exchange under way without the pauses; false when none is under way.
  bool FinishExchangeAtOnce();
  GameState* Game();
  /// Clears the cost and sets its "K" digit to amount × 10 (not yet carried).
  void SetCostOf(int amount);
  void ShowLoadingOverlay(bool shown);
  bool exchanging_ = false;
  bool checked_ = false;  // the exchange under way has checked the money
};

/// The whole number typed in the wheels field, 0 when the text is not one (or does not fit an int).
int ParseWheels(const std::string& text);

}  // namespace game
