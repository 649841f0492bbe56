// The board in the running game: slots unlocked by level-ups and missions, and the pending
// earnings that wait for half a second of quiet before they reach the balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/state/board_tables.h"
#include "board_game.h"
#include "engine/core/runtime.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;

// Slot numbers come back in ascending order, so a case can compare the list directly with its
// expected one.
std::vector<int> SlotsWithObjects() {
  std::vector<int> out;
  for (int k = 1; k <= 15; ++k)
    if (GameObject::Find("Slot_GrisOscuro_" + FormatInt(k))) out.push_back(k);
  return out;
}

// Slots 1 to 3 are open without any record, as the zero case shows. With slot 5 recorded open and
// an amount of 1, slot 4 is the one that opens; an amount of 3 with fewer slots left stops at slot
// 15.
TEST(NewSlot, UnlocksTheLowestLockedSlotsUpToTheAmount) {
  struct Case {
    const char* what;
    std::string slot_record;
    int amount;
    std::vector<int> unlocked;  // slot objects afterwards
  } cases[] = {
      {"two more after slot 4", "Slot4Status:1", 2, {1, 2, 3, 4, 5, 6}},
      {"a gap is filled first", "Slot5Status:1", 1, {1, 2, 3, 4, 5}},
      {"nothing for 0", "", 0, {1, 2, 3}},
      {"nothing for a negative amount", "", -1, {1, 2, 3}},
      {"only what is left", testing::AllSlotsUnlocked() + "|Slot15Status:0", 3,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    BoardGame game(testing::Records{{"slot", c.slot_record}});
    ASSERT_TRUE(game.ready()) << c.what;
    game.board()->NewSlot(c.amount);
    game.Frames(1);
    EXPECT_EQ(SlotsWithObjects(), c.unlocked) << c.what;
    // The saved status and the slot's position entry must agree with the objects for locked slots
    // too, so that no slot is open in one place and shut in another.
    for (int k = 1; k <= 15; ++k) {
      const bool open = std::find(c.unlocked.begin(), c.unlocked.end(), k) != c.unlocked.end();
      EXPECT_EQ(SlotStatus(game.game()->board, k), open ? 1 : 0) << c.what << " slot " << k;
      EXPECT_EQ(Inventory::SlotPos(k).at("active"), open ? 1 : 0) << c.what << " slot " << k;
    }
    if (GameObject* slot = GameObject::Find("Slot_GrisOscuro_" + FormatInt(c.unlocked.back()))) {
      EXPECT_EQ(slot->position(), game.SlotCentre(c.unlocked.back())) << c.what;
    }
  }
}

// Gives -1 when the balance holds no digit for the letter, which keeps a missing digit apart from
// a real 0.
int BalanceDigit(const char* letter) {
  const ManagementAppStatics& s = AppStatics();
  return s.money_letters.Digit(s.final_letters, letter).value_or(-1);
}

TEST(PendingEarnings, AmountsOfOneMomentAddUpAndArePaidInOnceAfterHalfASecond) {
  BoardGame game({});
  ASSERT_TRUE(game.ready());
  Inventory& board = *game.board();
  ASSERT_EQ(BalanceDigit("K"), 20);
  game.Seconds(1.2);  // past the first payment time
  board.AccumulateMoney("K", 1.5f);
  board.AccumulateMoney("K", 1.5f);
  ASSERT_EQ(board.money_letters.size(), 1u);
  EXPECT_EQ(board.money_letters.Get("K"), 3.0f);
  const double now = engine::GameTime().time;
  // The payment time is the current time rounded to a whole second, plus half: 1.2 gives 1.5,
  // while 1.7 gives 2.5.
  EXPECT_FLOAT_EQ(board.next_money, static_cast<float>(std::nearbyint(now)) + 0.5f);

  // Stops about three frames short of the payment time; the six frames after it then cross it, and
  // 20 + 1.5 + 1.5 makes 23.
  game.Seconds(board.next_money - now - 0.05);
  EXPECT_EQ(BalanceDigit("K"), 20) << "not before the payment time";
  game.Seconds(0.1);
  EXPECT_EQ(BalanceDigit("K"), 23);
  EXPECT_TRUE(board.money_letters.empty());
}

TEST(PendingEarnings, StayPendingWhileBlockedAndArePaidAtTheFirstCheckAfter) {
  BoardGame game({});
  ASSERT_TRUE(game.ready());
  Inventory& board = *game.board();
  InventoryStatics::Current().block_removing = true;
  board.AccumulateMoney("K", 4);
  // Three seconds outlast the payment time, so only the block can still be holding the 4 back.
  game.Seconds(3);
  EXPECT_EQ(BalanceDigit("K"), 20);
  EXPECT_EQ(board.money_letters.Get("K"), 4.0f);
  InventoryStatics::Current().block_removing = false;
  game.Seconds(0.55);
  EXPECT_EQ(BalanceDigit("K"), 24);
  EXPECT_TRUE(board.money_letters.empty());
}

}  // namespace
}  // namespace game
