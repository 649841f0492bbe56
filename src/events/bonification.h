// Bonification: the offline earnings panel "Panel_Bonification". A player back after more than 5
// minutes with motos running (and a connection) is offered what the running motos earned meanwhile:
// one lap's earnings a running moto for every minute away, 120 minutes at most. The sum may be
// multiplied once with screws (paid when the panel closes) and doubled once more by a rewarded
// video; the collect button hands it to the board's pending earnings.
//
// The sum is kept as base-1000 digits per letter: a moto's minutes of laps in a letter above the
// units put their whole part in that letter and their three decimals in the letter below.
#pragma once

#include <string>

#include "core/letter_money.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

/// Adds the offline earnings of one running moto to `sum`: v = `revenue_amount` × `earning_factor`
/// × `loops` × `minutes`; in the units letter v loses its fraction, in a higher letter its three
/// decimals go to the letter below (1.234 "K" adds 1 to "K" and 234 to ""). The digits are not
/// carried yet. False (and nothing added) for a letter outside `letters` or an amount that is not
/// a finite number below 1E+15.
bool AddOfflineLaps(LetterMoney& sum, const LetterSequence& letters, float revenue_amount,
                    const std::string& revenue_letter, float earning_factor, int loops, int minutes);

/// Every digit of `sum` multiplied by `factor` and carried into base-1000 digits (a carry out of the
/// last letter is dropped). False, and `sum` unchanged, when a digit would leave the 32-bit range.
bool MultiplyOfflineSum(LetterMoney& sum, const LetterSequence& letters, int factor);

class Bonification final : public engine::Component {
  TW_COMPONENT(Bonification)
 public:
  static constexpr int loops = 1;          // laps paid a minute away
  static constexpr int screws_amount = 5;  // price of the screws multiplier
  static constexpr int video_factor = 2;   // what the video multiplies by

  int minutes = 0;             // minutes to pay (6..120), set by the game manager before it opens
  int screws_factor = 3;       // the screws button's multiplier (scene value, never 2)
  LetterMoney money_letters;   // the sum, one base-1000 digit per letter
  int screws_total = 0;        // screws to take when the panel closes
  int next_check_loadrewarded = 0;   // whole game seconds of the next poll for a ready video; −1 off
  int next_check_showrewarded = -1;  // ... for the video's outcome; −1 off

  // ---- scene references ----
  engine::Ref<engine::Text> displayMoney;    // "Text_Bonification_Money"
  engine::Ref<engine::Text> displayMinutes;  // the minutes away
  engine::Ref<engine::Button> buttonScrews, buttonVideo, buttonCollect;
  engine::Ref<engine::GameObject> imageVideo, imageLoadingVideo;  // exactly one shown on the video button
  engine::Ref<engine::GameObject> particle_money;                 // the coins' flight to the counter

  /// The two multiplier buttons: `factor` 2 asks for a video, any other factor is the screws
  /// multiplier.
  void MultipleMoney(int factor);
  /// Every letter of the sum × `factor`, carried and shown.
  void MultipleSuccess(int factor);
  /// Carries the digits and shows the sum ("15.000 K", "523"); an empty sum leaves the text.
  void NormalizeMoneyLetters();
  /// The collect button: takes the screws of the multiplier, hands the sum to the board's pending
  /// earnings and closes the panel. Pays once.
  void Close();

  /// Works out the sum of the running motos, once.
  void Start() override;
  /// The polls for a ready video and for the video's outcome, once a game second each.
  void Update() override;
  /// Saves the game.
  void OnDisable() override;

 private:
  void ShowVideoReady(bool ready);
  bool screws_used_ = false;
  bool paid_ = false;
};

/// Hands the minutes to pay to the script of `panel` ("Panel_Bonification").
void SetBonificationMinutes(engine::GameObject& panel, int minutes);

}  // namespace game
