// Drag and drop in the running game, for what a scenario cannot see: the highlights of a press,
// the hint of a drop on the finishing line, and which counters and reports a merge makes before
// and after the introduction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/state/board_tables.h"
#include "board_game.h"
#include "ui/touch_on_ui.h"
#include "engine/ui/canvas.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;

TEST(Press, HighlightsOnlyTheTwinsThatAreNotStillInABox) {
  BoardGame game(testing::Records{{"slot", "Slot1Moto:Moto3|Slot7Status:1|Slot7Moto:Moto3|Slot8Status:1|Slot2Moto:Moto5"}});
  ASSERT_TRUE(game.ready());
  // Slots 3 to 6 are locked or taken: the box falls onto slot 8 and lands holding a "Moto3".
  ASSERT_TRUE(game.board()->Allocate("Moto9", "", "", 0, false, false));
  ASSERT_TRUE(game.board()->Allocate("Moto3", "Box5", "", 0, false, false));
  ASSERT_EQ(Inventory::SlotPos(8).at("box"), 1);
  game.Seconds(2);
  ASSERT_EQ(SlotMoto(game.game()->board, 8), "Moto3");

  game.Press(game.SlotCentre(1));
  std::vector<GameObject*> highlights = GameObject::FindAll("resaltar_slot(Clone)");
  ASSERT_EQ(highlights.size(), 1u);
  EXPECT_EQ(highlights[0]->position(), game.SlotCentre(7));
  game.Release(game.SlotCentre(1));
  game.Frames(1);
  EXPECT_TRUE(GameObject::FindAll("resaltar_slot(Clone)").empty()) << "the release takes them away";
}

TEST(Release, OnTheFinishingLineBeforeRunningIsTaughtAHandMovesToTheThirdLine) {
  BoardGame game(testing::Records{{"slot", "Slot1Moto:Moto3"}, {"others", "GuideWelcome:1|GuideMerge:1"}});
  ASSERT_TRUE(game.ready());
  GameObject* moto = game.MotoOn(1);
  GameObject* end_line = GameObject::Find("end_line");
  GameObject* third = GameObject::Find("start_line_3");
  ASSERT_NE(end_line, nullptr);
  ASSERT_NE(third, nullptr);
  game.game()->timers.next_pointer = 1000;
  game.Drag(game.SlotCentre(1), end_line->position());
  EXPECT_EQ(moto->position(), game.SlotCentre(1));
  EXPECT_FALSE(game.ManagedOn(1)->running);
  engine::Ref<GameObject> hand = GameObject::Find("PointerHand(Clone)");
  ASSERT_TRUE(hand);
  const engine::Vec3 from = game.SlotCentre(1), to = third->position();
  // It left the press position towards the arrow, and the next idle hint waits again.
  EXPECT_LT(engine::Distance(hand->position(), to), engine::Distance(from, to));
  EXPECT_LT(game.game()->timers.next_pointer, 1000);
  game.Seconds(engine::Distance(from, to) / 2 + 0.1);
  EXPECT_FALSE(hand) << "gone once it arrives";
}

TEST(Merge, TheLastModelNeverMergesItsTwinsExchangeSlots) {
  BoardGame game(testing::Records{{"slot", "Slot1Moto:Moto42|Slot4Status:1|Slot4Moto:Moto42"}});
  ASSERT_TRUE(game.ready());
  GameObject* dragged = game.MotoOn(1);
  GameObject* target = game.MotoOn(4);
  ASSERT_NE(dragged, nullptr);
  ASSERT_NE(target, nullptr);
  game.Drag(game.SlotCentre(1), game.SlotCentre(4));
  game.Seconds(0.6);
  EXPECT_EQ(game.MotoOn(4), dragged);
  EXPECT_EQ(game.MotoOn(1), target);
  EXPECT_EQ(game.ManagedOn(4)->slot_occupied, 4);
  EXPECT_EQ(game.ManagedOn(1)->slot_occupied, 1);
  EXPECT_EQ(dragged->position(), game.SlotCentre(4));
  EXPECT_EQ(target->position(), game.SlotCentre(1));
  EXPECT_EQ(Inventory::motos().size(), 2u);
  EXPECT_EQ(game.game()->progress.merges_done, 0);
}

TEST(Merge, CountsAndReportsOnlyOnceTheIntroductionIsOver) {
  struct Case {
    int guide_welcome;
    double merges_done;
    int mission_merge;
    std::vector<std::string> progress;
    std::vector<std::int64_t> scores;
  } cases[] = {
      {1, 1, 1, {"MergeMotos"}, {1}},
      // The introduction merges on the real board: only its effects show.
      {0, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    BoardGame game({{"slot", "Slot1Moto:Moto3|Slot4Status:1|Slot4Moto:Moto3"}, {"moto", "Moto4Status:1"}});
    ASSERT_TRUE(game.ready()) << c.guide_welcome;
    GameState& m = *game.game();
    std::vector<std::string> progress;
    testing::StandIn<testing::GamesServiceCalls>().report_progress = [&](const std::string& name, int, double) {
      if (name == "MergeMotos") progress.push_back(name);
    };
    std::vector<std::int64_t> scores;
    testing::StandIn<testing::GamesServiceCalls>().report_score = [&](std::int64_t score, const std::string&) { scores.push_back(score); };
    m.guide_flags.guide["GuideWelcome"] = c.guide_welcome;

    game.Drag(game.SlotCentre(1), game.SlotCentre(4));
    game.Seconds(0.6);

    ASSERT_NE(game.ManagedOn(4), nullptr) << c.guide_welcome;
    EXPECT_EQ(game.ManagedOn(4)->real_name, "Moto4") << c.guide_welcome;
    EXPECT_EQ(SlotMoto(m.board, 1), "") << c.guide_welcome;
    EXPECT_EQ(m.progress.merges_done, c.merges_done) << c.guide_welcome;
    EXPECT_EQ(m.rewards.mission_merge, c.mission_merge) << c.guide_welcome;
    EXPECT_EQ(progress, c.progress) << c.guide_welcome;
    EXPECT_EQ(scores, c.scores) << c.guide_welcome;
  }
}

// A press that the interface swallows (the shop lies over the board) keeps the old press
// position, and a release on the interface puts the moto back there. That place must be the slot
// the moto stands on now, also after the board moved it by a move or an exchange.
TEST(Release, OnTheInterfaceAMovedMotoStaysOnItsSlot) {
  BoardGame game(testing::Records{{"slot", "Slot1Moto:Moto3|Slot2Moto:Moto5|Slot4Status:1"},
                                  {"others", testing::PastIntroduction("GuideStore:1|GuideStore2:1|GuideStore5:1")}});
  ASSERT_TRUE(game.ready());
  GameObject* three = game.MotoOn(1);
  GameObject* five = game.MotoOn(2);
  game.Drag(game.SlotCentre(1), game.SlotCentre(4));  // the Moto3 moves from slot 1 to slot 4
  game.Drag(game.SlotCentre(2), game.SlotCentre(4));  // the Moto5 takes slot 4, the Moto3 goes to slot 2
  game.Frames(2);
  ASSERT_EQ(game.MotoOn(2), three);
  ASSERT_EQ(game.MotoOn(4), five);
  ASSERT_EQ(three->position(), game.SlotCentre(2));

  GameObject* shop_button = GameObject::Find("Button_Shop");
  ASSERT_NE(shop_button, nullptr);
  const engine::Vec2 shop_at = shop_button->GetComponent<engine::RectTransform>()->ScreenCenter();
  game.runtime().input().QueuePointer({engine::PointerPhase::Down, 0, shop_at});
  game.Frames(1);
  game.runtime().input().QueuePointer({engine::PointerPhase::Up, 0, shop_at});
  game.Frames(2);
  ASSERT_NE(GameObject::Find("Panel_Shop"), nullptr);

  // Taps on the shop where the two motos lie under it: the shop swallows press and release.
  for (int k : {4, 2}) {
    GameObject* moto = game.MotoOn(k);
    game.Press(game.SlotCentre(k));
    ASSERT_TRUE(CheckTouchOnUI()) << "the shop covers slot " << k;
    game.Release(game.SlotCentre(k));
    game.Frames(1);
    EXPECT_EQ(game.MotoOn(k), moto);
    EXPECT_EQ(moto->position(), game.SlotCentre(k)) << "the moto of slot " << k << " went elsewhere";
  }
}

}  // namespace
}  // namespace game
