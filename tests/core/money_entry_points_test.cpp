// The game manager's money entry points: each runs a money job, refuses what cannot be done
// without touching the tables, and refreshes the counters it owns.
#include <gtest/gtest.h>

#include "core/management_app.h"
#include "engine/ui/ui.h"
#include "game_process.h"
#include "stand_in_hooks.h"

namespace game {
namespace {

class MoneyEntryPoints : public ::testing::Test {
 protected:
  MoneyEntryPoints() {
    engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    money_ = engine::CreateUiObject("display_money", canvas)->AddComponent<engine::Text>();
    persec_ = engine::CreateUiObject("display_money_persec", canvas)->AddComponent<engine::Text>();
    m.statics().StartNewGame();
  }
  std::string Balance() { return MoneyText(m.statics().money_letters, m.statics().final_letters); }
  std::string Total() { return MoneyText(m.statics().money_letters_total, m.statics().final_letters); }

  testing::DetachedManager m;
  engine::Text* money_ = nullptr;
  engine::Text* persec_ = nullptr;
};

TEST_F(MoneyEntryPoints, AddAndRemoveChangeTheBalanceAndItsCounter) {
  EXPECT_TRUE(AddMoney({{"K", 1.2f}}, false));
  EXPECT_EQ(Balance(), "21.200 K");
  EXPECT_EQ(money_->text, "");  // not refreshed: the money particle does it on arrival
  EXPECT_TRUE(AddMoney({{"", 1500}}, true));
  EXPECT_EQ(money_->text, "22.700 K");
  EXPECT_EQ(Total(), "22.700 K");

  EXPECT_TRUE(RemoveMoney("K", 2.7f));
  EXPECT_EQ(money_->text, "20.000 K");
  EXPECT_EQ(Total(), "22.700 K");  // only adding changes the total
}

TEST_F(MoneyEntryPoints, RefusedJobsLeaveTheTablesAsTheyWere) {
  EXPECT_FALSE(RemoveMoney("K", 20.5f));  // more than the balance
  EXPECT_EQ(Balance(), "20.000 K");
  EXPECT_EQ(money_->text, "20.000 K");
  EXPECT_FALSE(AddMoney({{"K", 1}, {"XYZ", 3}}, true));  // a letter outside the sequence
  EXPECT_EQ(Balance(), "20.000 K");
  EXPECT_EQ(Total(), "20.000 K");
  EXPECT_FALSE(RemoveMoneyPerSec("", 1));  // no income to take from
  EXPECT_TRUE(m.Logged("RemoveMoney failed"));

  // A kind the jobs do not know ends at once instead of leaving the caller waiting.
  JobOutcome outcome = ExecuteJob("Nope", JobParameters::WithPrice("K", 1));
  EXPECT_TRUE(outcome.failed);
  EXPECT_FALSE(outcome.result);
  EXPECT_TRUE(m.Logged("default"));

  EXPECT_TRUE(ExecuteJob(job_kind::kCheckPrice, JobParameters::WithPrice("K", 20)).result);
  EXPECT_FALSE(ExecuteJob(job_kind::kCheckPrice, JobParameters::WithPrice("K", 20.001f)).result);
}

TEST_F(MoneyEntryPoints, IncomeComesFromTheRunningMotosOfTheBoard) {
  std::vector<BoardMotoEarning> board = {
      {true, 12.7f, ""},    // 12 a second: the fraction of a unit rate is lost
      {true, 0.8f, "K"},    // 800
      {false, 5, "M"},      // not running
      {true, 1, "BAD"},     // a letter outside the sequence: left out, the others still count
  };
  testing::StandIn<testing::BoardCalls>(m.hooks()).board_motos = [&] { return board; };
  SetMoneyPerSec(m->economy);
  EXPECT_EQ(persec_->text, "812 /sec");
  EXPECT_TRUE(m.Logged("unknown letter \"BAD\""));

  m->economy.earning_factor = 2;
  m->economy.velocity_factor = 1.25f;
  SetMoneyPerSec(m->economy);  // 12.7 × 2.5 = 31.75 → 31; 0.8 K × 2.5 = 2 K
  EXPECT_EQ(persec_->text, "2.031 K /sec");

  EXPECT_TRUE(AddMoneyPerSec("K", 1.5f));
  EXPECT_EQ(persec_->text, "3.531 K /sec");
  EXPECT_TRUE(RemoveMoneyPerSec("K", 3.5f));
  EXPECT_EQ(persec_->text, "31 /sec");

  board.clear();  // an empty board earns nothing
  SetMoneyPerSec(m->economy);
  EXPECT_EQ(persec_->text, "0 /sec");
}

TEST_F(MoneyEntryPoints, TheRebuiltIncomeIsWhatTheMotosTakeAwayOneByOne) {
  // 1.5 K × 1.1 × 1.05 is 1.7325 K: one moto alone adds 1.733 K, so two must add 3.466 K, not
  // the 3.465 K of their float sum, or the second one taken off leaves part of it behind.
  struct Case {
    float rate;
    std::string letter;
    int motos;
  } cases[] = {{1.5f, "K", 2}, {1.5f, "K", 3}, {2.5f, "M", 4}, {12.7f, "", 3}};
  for (const Case& c : cases) {
    m->economy.earning_factor = 1.1f;
    m->economy.velocity_factor = 1.05f;
    std::vector<BoardMotoEarning> board(static_cast<std::size_t>(c.motos), BoardMotoEarning{true, c.rate, c.letter});
    testing::StandIn<testing::BoardCalls>(m.hooks()).board_motos = [&] { return board; };
    SetMoneyPerSec(m->economy);
    const FloatAmount one = RunningMotoRatePerSec(c.rate, c.letter, m->economy.earning_factor, m->economy.velocity_factor);
    for (int i = 0; i < c.motos; ++i) EXPECT_TRUE(RemoveMoneyPerSec(one.letter, one.amount)) << c.rate << c.letter;
    EXPECT_EQ(persec_->text, "0 /sec") << c.rate << c.letter << " x" << c.motos;
  }
}

TEST_F(MoneyEntryPoints, WithoutABoardTheIncomeIsZero) {
  SetMoneyPerSec(m->economy);
  EXPECT_EQ(persec_->text, "0 /sec");
  EXPECT_EQ(m.statics().money_persec_letters.size(), 682u);
}

}  // namespace
}  // namespace game
