// The offline earnings: one moto's minutes of laps as letter money (the units lose their fraction,
// a higher letter splits three decimals into the letter below), the multipliers with their carry,
// and the panel on the real game scene with a stand-in ad controller: the screws multiplier and the
// video in either order, each once, and the collect button paying into the pending earnings.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/board_game.h"
#include "core/letter_money.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "engine/ui/ui.h"
#include "events/bonification.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

const LetterSequence& Letters() {
  static const LetterSequence letters = LetterSequence::NewGame();
  return letters;
}

std::string Shown(const LetterMoney& sum) { return MoneyText(sum, Letters()); }

TEST(OfflineLaps, OneMotosMinutesAsLetterMoney) {
  const struct {
    float revenue;
    const char* letter;
    float earning;
    int minutes;
    const char* shown;  // carried
    int units, k;       // the digits before carrying
  } cases[] = {
      {1.5f, "K", 1, 10, "15.000 K", 0, 15},
      {40, "", 1, 30, "1.200 K", 1200, 0},
      {1.234f, "K", 1, 1, "1.234 K", 234, 1},
      {12.7f, "", 1, 1, "12", 12, 0},        // the units lose their fraction
      {26, "", 1.5f, 120, "4.680 K", 4680, 0},
      {1.553f, "K", 1, 10, "15.530 K", 530, 15},
      {0.5f, "M", 1, 3, "1.500 M", 0, 500},  // three decimals of "M" are thousands ("K")
      {2.875f, "M", 2.5f, 120, "862.500 M", 0, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + " " + std::to_string(c.revenue));
    LetterMoney sum;
    ASSERT_TRUE(AddOfflineLaps(sum, Letters(), c.revenue, c.letter, c.earning, 1, c.minutes));
    EXPECT_EQ(sum.digit(0), c.units);
    if (std::string(c.letter) != "M") {
      EXPECT_EQ(sum.digit(1), c.k);
    }
    NormalizeMoney(sum, Letters());
    EXPECT_EQ(Shown(sum), c.shown);
  }
}

TEST(OfflineLaps, SeveralMotosAddUpAndWhatCannotBeCountedAddsNothing) {
  LetterMoney sum;
  ASSERT_TRUE(AddOfflineLaps(sum, Letters(), 1.5f, "K", 1, 1, 10));
  ASSERT_TRUE(AddOfflineLaps(sum, Letters(), 40, "", 1, 1, 30));
  NormalizeMoney(sum, Letters());
  EXPECT_EQ(Shown(sum), "16.200 K");
  const LetterMoney before = sum;
  EXPECT_FALSE(AddOfflineLaps(sum, Letters(), 1, "no such letter", 1, 1, 10));
  EXPECT_FALSE(AddOfflineLaps(sum, Letters(), -1, "", 1, 1, 10));
  EXPECT_FALSE(AddOfflineLaps(sum, Letters(), 1, "K", std::numeric_limits<float>::quiet_NaN(), 1, 10));
  EXPECT_FALSE(AddOfflineLaps(sum, Letters(), 1e30f, "K", 1, 1, 120));
  EXPECT_FALSE(AddOfflineLaps(sum, Letters(), 9e12f, "", 1, 1, 120));  // beyond a digit's range
  EXPECT_EQ(sum, before);
}

TEST(OfflineSum, MultipliedAndCarriedIntoTheLettersAbove) {
  const struct {
    std::vector<std::pair<std::string, int>> digits;
    int factor;
    const char* shown;
  } cases[] = {
      {{{"", 200}, {"K", 1}}, 2, "2.400 K"},
      {{{"", 999}}, 3, "2.997 K"},
      {{{"", 500}, {"K", 999}, {"M", 999}}, 2, "1.999 B"},
      {{{"K", 15}}, 6, "90.000 K"},
  };
  for (const auto& c : cases) {
    LetterMoney sum = *LetterMoney::FromSuffixes(Letters(), c.digits);
    ASSERT_TRUE(MultiplyOfflineSum(sum, Letters(), c.factor));
    EXPECT_EQ(Shown(sum), c.shown);
    for (int digit : sum.digits()) EXPECT_LT(digit, 1000);
  }
  // The last letter's carry has nowhere to go.
  LetterMoney top(Letters().size());
  top.set_digit(Letters().size() - 1, 600);
  ASSERT_TRUE(MultiplyOfflineSum(top, Letters(), 2));
  EXPECT_EQ(top.digit(Letters().size() - 1), 200);
}

// ---- the panel ------------------------------------------------------------------------------------

/// The minutes count a save made `minutes` before the test process's clock (2026-12-23 10:00 UTC)
/// would hold: minutes since 2025-01-01.
std::string SavedMinutesAgo(int minutes) { return std::to_string((365 + 356) * 1440 + 600 - minutes); }

/// The ad controller as the panel sees it: a video is ready, and each one shown ends as `outcome`.
struct Ads {
  int outcome = 1;
  int pending = -1;
  int shown = 0;
  void Install(SubsystemHooks& hooks) {
    auto& ads = testing::StandIn<testing::AdsCalls>(hooks);
    ads.is_loaded_rewarded_video = [] { return true; };
    ads.show_rewarded_video = [this] {
      ++shown;
      pending = outcome;
    };
    ads.check_show_rewarded_video = [this] { return std::exchange(pending, -1); };
  }
};

class BonificationPanel : public ::testing::Test {
 protected:
  void Boot(int screws, int away = 10) {
    game_ = std::make_unique<BoardGame>(testing::Records{
        {"slot", "Slot1Moto:Moto7|Slot1MotoRunning:1"},
        {"others", PastIntroduction("GuideStore:1|GuideStore2:1|ScrewsSave:" + std::to_string(screws) +
                                    "|TotalMinutes:" + SavedMinutesAgo(away))}});
    ASSERT_TRUE(game_->ready());
    ads_.Install(game_->process().hooks());
    game_->Frames(1);
    ASSERT_NE(Panel(), nullptr) << "the game opened no offline earnings";
    game_->Seconds(1.1);  // the video's load poll
  }
  GameObject* Panel() { return GameObject::Find("Panel_Bonification"); }
  Bonification& Script() { return *Panel()->GetComponent<Bonification>(); }
  std::string Sum() { return engine::FindUi<engine::Text>("Text_Bonification_Money")->text; }
  engine::Button* ButtonOf(std::string_view name) { return engine::FindUi<engine::Button>(name); }
  void Click(std::string_view name) {
    engine::Button* button = ButtonOf(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->IsInteractable()) << name;
    button->onClick.Invoke();
    game_->Frames(1);
  }
  /// A tap on the video button and the seconds the panel takes to hear the outcome.
  void Video() {
    Click("Button_Bonification_Video");
    game_->Seconds(1.1);
  }
  std::unique_ptr<BoardGame> game_;
  Ads ads_;
};

TEST_F(BonificationPanel, ScrewsMultiplierThenVideoGiveSixTimesTheSumEachOnce) {
  Boot(12);
  EXPECT_EQ(Script().minutes, 10);
  EXPECT_EQ(Sum(), "15.530 K");  // Moto7: 1.553 K a lap, 10 minutes
  EXPECT_EQ(engine::FindUi<engine::Text>("Text_Bonification_Minutes")->text, "10 minutes");
  Click("Button_Bonification_Screws");
  EXPECT_EQ(Sum(), "46.590 K");
  EXPECT_FALSE(ButtonOf("Button_Bonification_Screws")->interactable);
  EXPECT_EQ(game_->game()->economy.screws_save, 12);  // taken when the panel closes
  Video();
  EXPECT_EQ(Sum(), "93.180 K");
  EXPECT_FALSE(ButtonOf("Button_Bonification_Video")->interactable);
  game_->Seconds(3);
  EXPECT_FALSE(ButtonOf("Button_Bonification_Video")->interactable);  // one video only
  EXPECT_EQ(ads_.shown, 1);

  Click("Button_Bonification_Collect");
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(game_->game()->economy.screws_save, 7);
  // The board pays the sum with its pending earnings (and Moto7's laps as they come).
  game_->Seconds(1.5);
  EXPECT_EQ(MoneyText(AppStatics().money_letters, AppStatics().final_letters), "113.180 K");
  // The save of the closing holds the screws taken.
  EXPECT_NE(game_->process().Record("others").find("|ScrewsSave:7|"), std::string::npos);
}

TEST_F(BonificationPanel, VideoThenScrewsGiveTheSameAndAVideoWithoutRewardMayBeTriedAgain) {
  Boot(5);
  ads_.outcome = 0;
  Video();
  EXPECT_EQ(Sum(), "15.530 K");
  game_->Seconds(1.1);  // loaded again
  ads_.outcome = 1;
  Video();
  EXPECT_EQ(Sum(), "31.060 K");
  Click("Button_Bonification_Screws");
  EXPECT_EQ(Sum(), "93.180 K");
  // A second use of either does nothing.
  Script().MultipleMoney(Script().screws_factor);
  Script().MultipleMoney(Bonification::video_factor);
  game_->Seconds(1.1);
  EXPECT_EQ(Sum(), "93.180 K");
  EXPECT_EQ(ads_.shown, 2);
}

TEST_F(BonificationPanel, WithFourScrewsTheScrewsMultiplierIsOff) {
  Boot(4);
  EXPECT_FALSE(ButtonOf("Button_Bonification_Screws")->interactable);
  Script().MultipleMoney(Script().screws_factor);
  EXPECT_EQ(Sum(), "15.530 K");
  Click("Button_Bonification_Collect");
  EXPECT_EQ(game_->game()->economy.screws_save, 4);
}

}  // namespace
}  // namespace game
