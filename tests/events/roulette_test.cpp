// The prize wheel: the prize table and its draw over many seeded spins, the money prize, the
// wheel's colliders against the picture's sectors, and real spins on the game's own panel that
// come to rest on the sector they pay, eased, after at least 4 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "board/board_game.h"
#include "core/letter_money.h"
#include "engine/platform/rng.h"
#include "events/rewards/roulette.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

TEST(RoulettePrizes, EachRollPaysItsPrizeAndStopsOnTheSectorBeforeIt) {
  struct Row {
    int roll;
    const char* name;
    const char* log_name;
    const char* reward_sector;
    const char* stop_sector;
  } rows[] = {
      {1, "20screws", "20Screws", "20Screws", "Moto"}, {2, "turbo", "Turbo", "Turbo", "20Screws"},
      {3, "turbo", "Turbo", "Turbo", "20Screws"},      {4, "5screws", "5Screws", "5Screws", "Turbo"},
      {5, "5screws", "5Screws", "5Screws", "Turbo"},   {6, "money", "Money", "Money", "5Screws"},
      {7, "money", "Money", "Money", "5Screws"},       {8, "moto", "Moto", "Moto", "Money"},
      {9, "moto", "Moto", "Moto", "Money"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.roll);
    const RoulettePrize& p = PrizeOfRoll(r.roll);
    EXPECT_EQ(p.name, r.name);
    EXPECT_EQ(p.log_name, r.log_name);
    EXPECT_STREQ(kRouletteSectors[static_cast<std::size_t>(p.reward_sector)], r.reward_sector);
    EXPECT_STREQ(kRouletteSectors[static_cast<std::size_t>(p.stop_sector)], r.stop_sector);
    // The needle meets the stop sector just before the reward sector.
    EXPECT_EQ((p.stop_sector + 1) % 5, p.reward_sector);
  }
}

TEST(RoulettePrizes, NineThousandSeededSpinsComeOutOneTwoTwoTwoTwo) {
  const std::map<std::string, double> share = {
      {"20screws", 1.0 / 9}, {"turbo", 2.0 / 9}, {"5screws", 2.0 / 9}, {"money", 2.0 / 9}, {"moto", 2.0 / 9}};
  for (std::uint64_t seed : {1u, 7u, 2026u}) {
    SCOPED_TRACE(seed);
    engine::Rng rng(seed);
    constexpr int kSpins = 9000;
    std::map<std::string, int> count;
    for (int i = 0; i < kSpins; ++i) {
      const int roll = DrawRoll(rng);
      ASSERT_GE(roll, 1);
      ASSERT_LE(roll, 9);
      ++count[PrizeOfRoll(roll).name];
    }
    // Pearson's test with 4 degrees of freedom: above 18.47 happens by chance once in a thousand.
    double chi2 = 0;
    for (const auto& [prize, p] : share) {
      const double expected = kSpins * p;
      const double sigma = std::sqrt(kSpins * p * (1 - p));
      EXPECT_NEAR(count[prize], expected, 4.5 * sigma) << prize;
      chi2 += (count[prize] - expected) * (count[prize] - expected) / expected;
    }
    EXPECT_LT(chi2, 18.47);
  }
}

TEST(RoulettePrizes, TheMoneyPrizeIsTwiceTheMoneyBoxInTheNextLetterFromAThousandOn) {
  const LetterSequence letters = LetterSequence::NewGame();
  struct Case {
    float price;
    const char* letter;
    float amount;
    const char* paid_letter;
    const char* text;
  } cases[] = {
      {300, "", 600, "", "600 "},
      {600, "", 1.2f, "K", "1.2 K"},
      {499.5f, "", 999, "", "999 "},
      {500, "", 1, "K", "1 K"},
      {1.5f, "K", 3, "K", "3 K"},
      {617.284f, "K", 1.235f, "M", "1.235 M"},  // 1234.568 to three decimals of thousands
      {999.999f, "AA", 2, "AB", "2 AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " " + c.letter);
    const RouletteMoney money = MoneyPrize(c.price, c.letter, letters);
    EXPECT_FLOAT_EQ(money.amount, c.amount);
    EXPECT_EQ(money.letter, c.paid_letter);
    EXPECT_EQ(MoneyPrizeText(money), c.text);
  }
}

// ---- on the game's panel ---------------------------------------------------------------------------

/// The sectors of the wheel picture, degrees clockwise from 12 o'clock, in kRouletteSectors order.
struct Span {
  float from, to;
};
constexpr Span kPictureSectors[] = {{260, 340}, {-20, 20}, {20, 100}, {100, 180}, {180, 260}};

/// The picture's angle under the needle: the wheel turned anticlockwise by `rotation` degrees
/// brings the picture's clockwise angle `rotation` to 12 o'clock.
float NeedleAngle(float rotation) {
  float a = std::fmod(rotation, 360.0f);
  if (a < 0) a += 360;
  return a;
}

/// How far `angle` lies inside `span` (negative outside), in degrees.
float Inside(float angle, Span span) {
  for (float a : {angle - 360, angle, angle + 360})
    if (a >= span.from && a <= span.to) return std::min(a - span.from, span.to - a);
  return -1;
}

class RouletteGame : public ::testing::Test {
 protected:
  void Boot(int screws) {
    game_ = std::make_unique<BoardGame>(testing::Records{
        {"others", PastIntroduction("GuideMission:1|GuideRoulette:1|ScrewsSave:" + FormatInt(screws))}});
    ASSERT_TRUE(game_->ready());
    GameObject* panel = GameObject::FindIncludingInactive("Panel_Roulette");
    ASSERT_NE(panel, nullptr) << "the game scene has no prize wheel";
    // The main screen's button opens it.
    GameObject* button = GameObject::Find("Button_Roulette");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->onClick.Invoke();
    game_->Frames(2);
    ASSERT_TRUE(panel->activeInHierarchy());
    roulette_ = panel->GetComponent<Roulette>();
    ASSERT_NE(roulette_, nullptr);
  }
  GameObject* Wheel() { return roulette_->ImageRoulette.get(); }

  std::unique_ptr<BoardGame> game_;
  Roulette* roulette_ = nullptr;
};

TEST_F(RouletteGame, TheNeedleTouchesASectorOnlyOverThatSectorOfThePicture) {
  Boot(0);
  ASSERT_NE(Wheel(), nullptr);
  std::map<std::string, int> window;  // tenths of a degree over which each sector is read
  for (int tenths = 0; tenths < 3600; ++tenths) {
    const float rotation = static_cast<float>(tenths) / 10;
    Wheel()->SetLocalRotation(rotation);
    const std::string read = roulette_->SectorUnderNeedle();
    if (read.empty()) continue;
    ++window[read];
    const auto k = static_cast<std::size_t>(
        std::find_if(kRouletteSectors.begin(), kRouletteSectors.end(), [&](const char* s) { return read == s; }) -
        kRouletteSectors.begin());
    ASSERT_LT(k, kRouletteSectors.size());
    // Read only where the needle stands over that sector, a degree inside its edges.
    EXPECT_GE(Inside(NeedleAngle(rotation), kPictureSectors[k]), 1.0f) << read << " at " << rotation;
  }
  // Each sector is read over a stretch wider than the wheel turns between two looks at the needle
  // (0.2 s at the 100 degrees a second it slows to, and some for the easing), so none is missed.
  for (const char* sector : kRouletteSectors) EXPECT_GT(window[sector], 250) << sector;
}

TEST_F(RouletteGame, EverySpinRestsOnTheSectorOfItsPrizeAfterAtLeastFourSecondsOfEasedTurning) {
  Boot(1000);
  float turbo_seconds = 0;  // the turbo prize goes to the turbo button
  testing::StandIn<testing::TurboCalls>(game_->process().hooks()).apply_turbo_time = [&](float s) { turbo_seconds += s; };
  std::map<std::string, int> seen;
  for (int spin = 0; spin < 30; ++spin) {
    SCOPED_TRACE(spin);
    game_->runtime().rng().Seed(static_cast<std::uint64_t>(100 + spin));
    const int screws = game_->game()->economy.screws_save;
    const float start = Wheel()->localRotation();
    ASSERT_TRUE(roulette_->ButtonScrews->IsInteractable());
    roulette_->ButtonScrews->onClick.Invoke();
    ASSERT_TRUE(roulette_->spin);
    EXPECT_FALSE(roulette_->ButtonClose->IsInteractable()) << "the panel cannot close under a turning wheel";
    float turned = 0, previous = roulette_->turning, largest_change = 0, largest_flick = 0;
    for (int frame = 0; frame < 60 * 30 && roulette_->spin; ++frame) {
      const float before = Wheel()->localRotation();
      game_->Frames(1);
      float step = Wheel()->localRotation() - before;
      if (step < -180) step += 360;
      turned += step;
      largest_change = std::max(largest_change, std::abs(roulette_->turning - previous));
      previous = roulette_->turning;
      largest_flick = std::max(largest_flick, std::abs(roulette_->needle_picture->localRotation()));
      ASSERT_EQ(roulette_->collider_aguja->gameObject()->rotation(), 0.0f) << "the needle reads from where it stands";
    }
    ASSERT_FALSE(roulette_->spin) << "the wheel never stopped";
    const RoulettePrize& prize = PrizeOfRoll(roulette_->last_roll);
    const char* sector = kRouletteSectors[static_cast<std::size_t>(prize.reward_sector)];
    ++seen[prize.name];
    EXPECT_EQ(roulette_->SectorUnderNeedle(), sector);
    EXPECT_GE(Inside(NeedleAngle(Wheel()->localRotation()), kPictureSectors[prize.reward_sector]), 1.0f) << sector;
    EXPECT_GE(roulette_->spin_seconds, 4.0f);
    EXPECT_GT(turned, 900) << "from " << start;  // fast turns before it slows
    // Eased: the speed changes by at most a twentieth of the first jump (500 degrees a second) a frame.
    EXPECT_LT(largest_change, 35.0f);
    // The pins flick the needle's picture as they pass.
    EXPECT_GT(largest_flick, 8.0f);
    EXPECT_TRUE(game_->runtime().log().Contains(prize.log_name));
    // Paid at the stop: 5 screws, and back 20 or 5 for a screws prize.
    const int won = prize.name == "20screws" ? 20 : prize.name == "5screws" ? 5 : 0;
    EXPECT_EQ(game_->game()->economy.screws_save, screws - Roulette::amout_screws + won);
    EXPECT_EQ(turbo_seconds, prize.name == "turbo" ? 150.0f : 0.0f);
    turbo_seconds = 0;
    EXPECT_TRUE(roulette_->ButtonClose->IsInteractable());
    game_->Frames(30);
  }
  EXPECT_EQ(seen.size(), 5u) << "every prize came out";
}

}  // namespace
}  // namespace game
