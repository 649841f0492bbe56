// Allocate and the box queue in the running game: which slot a new moto or box takes, what a
// purchase with money does, how queued boxes wait for a slot (and are never overtaken), and a
// box's fall, landing and opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/management_box.h"
#include "core/state/board_tables.h"
#include "board_game.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/ui.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;

/// The slots holding a board moto, in slot order.
std::vector<int> OccupiedSlots() {
  std::vector<int> out;
  for (int k = 1; k <= 15; ++k)
    if (Inventory::SlotPos(k).at("moto_id") != 0) out.push_back(k);
  return out;
}

// A slot's box flag is set as soon as a box is allocated to it, while the box is still in the air,
// and is cleared when the box is opened.
std::vector<int> BoxSlots() {
  std::vector<int> out;
  for (int k = 1; k <= 15; ++k)
    if (Inventory::SlotPos(k).at("box") == 1) out.push_back(k);
  return out;
}

TEST(Allocate, TakesTheFirstUnlockedSlotWithNeitherMotoNorBox) {
  struct Case {
    const char* what;
    // Saved entries are Name:Value pairs joined by bars. A new game has slots 1 to 3 unlocked;
    // another slot counts only with its Status entry at 1, as slot 7 has below.
    std::string slot_record;
    bool box_on_first_free;  // a box is falling onto the first free slot before the new moto comes
    int expected;            // 0: refused
  } cases[] = {
      {"new game", "", false, 1},
      {"slot 1 taken", "Slot1Moto:Moto2", false, 2},
      {"slot 1 taken, a box falls onto slot 2", "Slot1Moto:Moto2", true, 3},
      {"first row full, slot 4 locked", "Slot1Moto:Moto2|Slot2Moto:Moto2|Slot3Moto:Moto2", false, 0},
      {"first row full, slot 7 unlocked", "Slot1Moto:Moto2|Slot2Moto:Moto2|Slot3Moto:Moto2|Slot7Status:1", false, 7},
      {"a locked slot's moto does not count", "Slot1Moto:Moto2|Slot4Moto:Moto6", false, 2},
  };
  // Each case builds its own game from its own record, so nothing placed in one case is left for
  // the next.
  for (const Case& c : cases) {
    BoardGame game({{"slot", c.slot_record}});
    ASSERT_TRUE(game.ready()) << c.what;
    Inventory* board = game.board();
    const std::vector<int> before = OccupiedSlots();
    if (c.box_on_first_free) {
      // No frame runs between this call and the next, so the box is still falling when Moto9
      // comes. With slot 1 taken it reserves slot 2, and Moto9 must go on to slot 3.
      ASSERT_TRUE(board->Allocate("Moto1", "Box1", "", 0, false, false)) << c.what;
    }
    const bool placed = board->Allocate("Moto9", "", "", 0, false, false);
    EXPECT_EQ(placed, c.expected != 0) << c.what;
    if (c.expected == 0) {
      // A refusal changes nothing: no slot is filled, and the request is not queued for later
      // either.
      EXPECT_EQ(OccupiedSlots(), before) << c.what;
      EXPECT_TRUE(board->box_queue.empty()) << c.what;
      continue;
    }
    ManagementMoto* moto = game.ManagedOn(c.expected);
    ASSERT_NE(moto, nullptr) << c.what;
    EXPECT_EQ(moto->real_name, "Moto9") << c.what;
    EXPECT_EQ(moto->slot_occupied, c.expected) << c.what;
    // The placed moto is checked in both places that record it: the object on the board and the
    // saved board state. They have to agree on slot and model.
    EXPECT_EQ(SlotMoto(game.game()->board, c.expected), "Moto9") << c.what;
    EXPECT_EQ(moto->gameObject()->position(), game.SlotCentre(c.expected)) << c.what;
    EXPECT_TRUE(game.process().Logged("allocating: Moto Moto9 / Box  / Letter  / Price 0")) << c.what;
  }
}

TEST(Allocate, APurchaseWithMoneyPaysRaisesThePriceAndPostponesThePeriodicBox) {
  BoardGame game({});
  ASSERT_TRUE(game.ready());
  GameState* m = game.game();
  std::vector<std::string> raised;
  int refreshed = 0;
  testing::StandIn<testing::ShopCalls>().increment_moto_money = [&](const std::string& moto, const std::string& letter) {
    raised.push_back(moto + "/" + letter);
  };
  testing::StandIn<testing::ShopCalls>().refresh_last_buyed = [&] { ++refreshed; };
  // This moves the clock to a fraction of a second. The time is cut to whole seconds before 20 is
  // added, so a purchase at 2.3 s puts the next periodic box at 22.
  game.Seconds(2.3);
  Inventory* board = game.board();
  const float next_money = board->next_money;
  ASSERT_TRUE(board->Allocate("Moto2", "Box2", "K", 1.5f, false, false));
  // Price and letter go together: 1.5 with K is 1.5 K, and 18.5 K remains of the 20 K held before.
  EXPECT_EQ(MoneyText(AppStatics().money_letters, AppStatics().final_letters), "18.500 K");
  EXPECT_EQ(raised, std::vector<std::string>{"Moto2/K"});
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(m->economy.last_buyed, "Moto2");
  EXPECT_FLOAT_EQ(board->next_money, next_money + 0.5f);
  const int now = static_cast<int>(game.runtime().time().time);
  EXPECT_EQ(InventoryStatics::Current().next_box, now + 20);
  // Without a price nothing is paid.
  ASSERT_TRUE(board->Allocate("Moto2", "Box5", "", 0, false, false));
  EXPECT_EQ(MoneyText(AppStatics().money_letters, AppStatics().final_letters), "18.500 K");
  EXPECT_EQ(raised.size(), 1u);
}

TEST(Allocate, ABoxFallsOntoItsSlotLandsExactlyAndOpensOnATap) {
  BoardGame game(testing::Records{{"slot", "Slot1Moto:Moto2|Slot2Moto:Moto2"}});
  ASSERT_TRUE(game.ready());
  // Slots 1 and 2 hold motos, so the box goes to slot 3, whose centre is (0.9, 1.5). It starts
  // straight above it at height 6.
  ASSERT_TRUE(game.board()->Allocate("Moto4", "Box4", "", 0, false, false));
  GameObject* box = GameObject::Find("Box4(Clone)");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->position(), (engine::Vec3{0.9f, 6, 0}));
  EXPECT_EQ(BoxSlots(), std::vector<int>{3});
  auto* collider = box->GetComponent<engine::Collider2D>();
  // The collider stays off during the fall, which is why the tap below passes through the box.
  // Landing switches it on.
  EXPECT_FALSE(collider->Active());
  // While it falls, the slot is reserved and a tap on the box finds nothing.
  game.Seconds(0.9);
  EXPECT_LT(box->position().y, 6.0f);
  EXPECT_GT(box->position().y, -2.1f);
  game.Tap(box->position());
  EXPECT_NE(GameObject::Find("Box4(Clone)"), nullptr);
  EXPECT_FALSE(game.board()->Allocate("Moto1", "", "", 0, false, false)) << "the box's slot takes nothing else";
  // Together with the 0.9 s above this makes 1.5 s, by which time a box has landed; the other
  // tests here rely on the same figure.
  game.Seconds(0.6);
  EXPECT_EQ(box->position(), (engine::Vec3{0.9f, 1.5f, 0}));
  EXPECT_TRUE(collider->Active());
  auto* body = box->GetComponent<engine::Rigidbody2D>();
  // Without gravity switched off the body would go on falling past its slot; the check half a
  // second later depends on this.
  EXPECT_EQ(body->gravityScale, 0);
  EXPECT_EQ(SlotMoto(game.game()->board, 3), "Moto4") << "a landed box already holds its moto";
  game.Seconds(0.5);
  EXPECT_EQ(box->position(), (engine::Vec3{0.9f, 1.5f, 0})) << "it stays where it landed";
  // Opening destroys the box, clears the slot's box flag and creates the moto object. The saved
  // state already named Moto4 from the landing on.
  game.Tap(box->position());
  EXPECT_EQ(GameObject::Find("Box4(Clone)"), nullptr);
  ASSERT_NE(game.ManagedOn(3), nullptr);
  EXPECT_EQ(game.ManagedOn(3)->real_name, "Moto4");
  EXPECT_TRUE(BoxSlots().empty());
}

TEST(Allocate, ALandedMoneyBoxOffersTheNewestModelsPriceAndFreesItsSlot) {
  struct Case {
    float price;
    const char* letter;
    bool panel;
    const char* shown;  // "" when nothing is offered
    // The amount handed to the panel is the rounded one, matching the text: 1.235 and not
    // 1.2345678.
    float amount;
    const char* paid_letter;
  } cases[] = {
      {2500, "K", true, "2.5 M", 2.5f, "M"},
      {1234.5678f, "", true, "1.235 K", 1.235f, "K"},
      {640, "K", true, "640 K", 640, "K"},
      {2500, "K", false, "", 0, ""},  // no panel in the scene: no reward, the slot is freed all the same
  };
  // From 1000 upward the price is divided by 1000 and moves to the next letter: 2500 K becomes 2.5
  // M, and 1234.5678 without a letter becomes 1.235 K. 640 K is below 1000 and stays as it is.
  for (const Case& c : cases) {
    BoardGame game({});
    ASSERT_TRUE(game.ready()) << c.shown;
    GameState& m = *game.game();
    // The reward is taken from the price of the model named here, looked up in the catalogue under
    // the model's name plus Price and Letter.
    m.progress.money_box = "Moto5";
    m.catalogue.moto_price["Moto5Price"] = c.price;
    m.catalogue.moto_letter["Moto5Letter"] = c.letter;
    // The game's money-box panel, or (for the case without one) none the board can find.
    GameObject* panel = GameObject::FindIncludingInactive("Panel_MoneyBox");
    ASSERT_NE(panel, nullptr) << "the game scene has no money-box panel";
    engine::Text* label = nullptr;
    if (c.panel) {
      label = testing::FindTextBelow(*panel, "Text_Revenue_MoneyBox");
      ASSERT_NE(label, nullptr);
    } else {
      // The board looks the panel up by name, so renaming it is enough to hide it.
      panel->set_name("Panel_MoneyBox_Missing");
      panel = nullptr;
    }
    float offered = 0;
    std::string offered_letter;
    int banners = 0;
    testing::StandIn<testing::PanelCalls>().prepare_money_box_offer = [&](GameObject&, float amount, const std::string& letter) {
      offered = amount;
      offered_letter = letter;
    };
    testing::StandIn<testing::AdsCalls>().show_banner = [&] { ++banners; };

    // MoneyBox stands where a moto's name would, and marks the box as one that pays money instead
    // of holding a model.
    ASSERT_TRUE(game.board()->Allocate("MoneyBox", "Box6", "", 0, false, false)) << c.shown;
    game.Seconds(1.5);
    GameObject* box = GameObject::Find("Box6(Clone)");
    ASSERT_NE(box, nullptr) << c.shown;
    EXPECT_EQ(SlotMoto(m.board, 1), "") << "a money box holds no moto";
    game.Tap(box->position());
    game.Frames(1);

    EXPECT_EQ(GameObject::Find("Box6(Clone)"), nullptr) << c.shown;
    EXPECT_TRUE(BoxSlots().empty()) << c.shown;
    EXPECT_TRUE(OccupiedSlots().empty()) << c.shown;
    // Without a panel the label is null, so the checks on the offer must not be reached. The box
    // and slot checks above hold for both kinds of case.
    if (!c.panel) {
      EXPECT_EQ(banners, 0);
      continue;
    }
    EXPECT_TRUE(panel->activeSelf()) << c.shown;
    EXPECT_EQ(label->text, c.shown);
    EXPECT_FLOAT_EQ(offered, c.amount) << c.shown;
    EXPECT_EQ(offered_letter, c.paid_letter) << c.shown;
    EXPECT_EQ(banners, 2) << c.shown << ": the board asks for the banner, and so does the panel as it opens";
  }
}

TEST(Allocate, AnUnopenedBoxHintsTenSecondsAfterLandingAndEveryTenSeconds) {
  BoardGame game({{"others", testing::PastIntroduction("GuideInsects:1|GuideMenu:1")}});
  ASSERT_TRUE(game.ready());
  ASSERT_TRUE(game.board()->Allocate("Moto1", "Box5", "", 0, false, false));
  game.Seconds(1.5);  // landed
  EXPECT_EQ(GameObject::Find("PointerHand(Clone)"), nullptr);
  // Its hint waits for the tenth whole second of game time after it landed: more than 9 s, at
  // most 10 s.
  game.Seconds(8.9);
  EXPECT_EQ(GameObject::Find("PointerHand(Clone)"), nullptr);
  game.Seconds(1.2);
  GameObject* hand = GameObject::Find("PointerHand(Clone)");
  ASSERT_NE(hand, nullptr);
  // The hand points at the centre of slot 1, where the box lies.
  EXPECT_EQ(hand->position(), (engine::Vec3{-0.9f, 1.5f, 0}));
  game.Seconds(2.1);
  EXPECT_EQ(GameObject::Find("PointerHand(Clone)"), nullptr) << "a static hand goes after 2 s";
  // The first hint came between 10.4 and 11.6 s after the allocation, so the second comes between
  // 20.4 and 21.6 s. This stops at 22.2 s, after the second hint has appeared and before its 2 s
  // are over.
  game.Seconds(8.5);
  EXPECT_NE(GameObject::Find("PointerHand(Clone)"), nullptr);
}

TEST(BoxQueue, AQueuedBoxWaitsForASlotAndComesWithinOneAndAHalfSecondsOfItFreeing) {
  std::string slots = testing::AllSlotsUnlocked();
  // Each of the 15 slots gets the moto of its own number, which leaves no free slot. Every entry
  // brings its own leading bar because it is appended to the unlock entries.
  for (int k = 1; k <= 15; ++k) slots += "|Slot" + FormatInt(k) + "Moto:Moto" + FormatInt(k);
  BoardGame game({{"slot", slots}, {"others", testing::PastIntroduction("GuideGarbage:1")}});
  ASSERT_TRUE(game.ready());
  Inventory* board = game.board();
  // A screws purchase on a full board: queued, nothing created.
  ASSERT_TRUE(board->Allocate("Moto3", "Box5", "", 0, true, false));
  ASSERT_EQ(board->box_queue.size(), 1u);
  EXPECT_EQ(board->box_queue[0].at("moto_name"), "Moto3");
  EXPECT_EQ(board->box_queue[0].at("box_name"), "Box5");
  // An entry keeps only the moto and box names. A price is not carried along, so nothing is left
  // to pay when the box finally comes.
  EXPECT_EQ(board->box_queue[0].size(), 2u);
  // Three seconds cover at least one pass of the 1.5 s routine, which must leave the entry in
  // place while no slot is free.
  game.Seconds(3);
  EXPECT_EQ(GameObject::Find("Box5(Clone)"), nullptr);
  EXPECT_EQ(board->box_queue.size(), 1u);
  // The moto on slot 6 is sold: the box comes to that slot at the routine's next pass.
  game.Drag(game.SlotCentre(6), testing::kBin);
  EXPECT_EQ(game.MotoOn(6), nullptr);
  int frames = 0;
  // The cap of 200 frames ends the loop if the box never comes, so the test fails instead of
  // hanging. At 60 frames a second, the 90 allowed below are 1.5 s.
  while (!GameObject::Find("Box5(Clone)") && frames < 200) {
    game.Frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 90) << "1.5 s of real time";
  GameObject* box = GameObject::Find("Box5(Clone)");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->position().x, 0.9f, 1e-6);
  // The box is seen in the frame it appears, so it has hardly left its starting height of 6.
  EXPECT_GT(box->position().y, 5.9f);
  EXPECT_TRUE(board->box_queue.empty());
  EXPECT_EQ(BoxSlots(), std::vector<int>{6});
}

TEST(BoxQueue, ARequestWithoutPriorityNeverOvertakesAndTheOldestTakesTheLowestSlot) {
  std::string slots = testing::AllSlotsUnlocked();
  for (int k = 1; k <= 15; ++k) slots += "|Slot" + FormatInt(k) + "Moto:Moto" + FormatInt(k);
  BoardGame game({{"slot", slots}, {"others", testing::PastIntroduction("GuideGarbage:1")}});
  ASSERT_TRUE(game.ready());
  Inventory* board = game.board();
  ASSERT_TRUE(board->Allocate("Moto3", "Box5", "", 0, true, false));
  ASSERT_TRUE(board->Allocate("Moto4", "Box4", "", 0, true, false));
  // Two slots free in the same moment (before the routine's next pass).
  game.Drag(game.SlotCentre(12), testing::kBin);
  game.Drag(game.SlotCentre(2), testing::kBin);
  ASSERT_EQ(game.MotoOn(2), nullptr);
  ASSERT_EQ(game.MotoOn(12), nullptr);
  // Slots are free but boxes are waiting: a purchase with money is refused (and takes nothing), a
  // video purchase joins the end of the queue.
  const std::string money_before = MoneyText(AppStatics().money_letters, AppStatics().final_letters);
  // Refused with a box and without one alike, and before any money is taken, as the unchanged
  // balance below shows.
  EXPECT_FALSE(board->Allocate("Moto1", "Box2", "", 300, false, false));
  EXPECT_FALSE(board->Allocate("Moto1", "", "", 300, false, false));
  EXPECT_TRUE(board->Allocate("Moto5", "Box4", "", 0, true, false));
  ASSERT_EQ(board->box_queue.size(), 3u);
  EXPECT_EQ(MoneyText(AppStatics().money_letters, AppStatics().final_letters), money_before);
  // Queueing alone places nothing, even with two slots free; only the routine's pass hands out
  // slots.
  EXPECT_TRUE(BoxSlots().empty());
  // Just over one 1.5 s interval, so a pass is certain to have run.
  game.Seconds(1.6);
  // One pass: the oldest to slot 2, the next to slot 12; the third still waits.
  std::vector<GameObject*> boxes5 = GameObject::FindAll("Box5(Clone)");
  std::vector<GameObject*> boxes4 = GameObject::FindAll("Box4(Clone)");
  ASSERT_EQ(boxes5.size(), 1u);
  // Moto5 waits in a Box4 as well, so a count of one also proves that its box has not been
  // created.
  ASSERT_EQ(boxes4.size(), 1u);
  EXPECT_EQ(boxes5[0]->GetComponent<ManagementBox>()->moto_slot, 2);
  EXPECT_EQ(boxes4[0]->GetComponent<ManagementBox>()->moto_name, "Moto4");
  EXPECT_EQ(boxes4[0]->GetComponent<ManagementBox>()->moto_slot, 12);
  ASSERT_EQ(board->box_queue.size(), 1u);
  EXPECT_EQ(board->box_queue[0].at("moto_name"), "Moto5");
}

TEST(PeriodicBox, EveryTwentySecondsOnceTheGuideAllowsItAndOnlyIntoAFreeSlot) {
  BoardGame early(testing::Records{{"slot", "Slot1Moto:Moto2"}});
  ASSERT_TRUE(early.ready());
  early.Seconds(22);
  // A periodic box is either a Box1 with a moto or a Box6 with money, so both names have to be
  // searched.
  EXPECT_TRUE(GameObject::FindAll("Box1(Clone)").empty() && GameObject::FindAll("Box6(Clone)").empty())
      << "no periodic box before the guide's insects step";

  // The FreeBox entry names the moto that a periodic Box1 carries, here Moto3.
  BoardGame game({{"slot", "Slot1Moto:Moto2"}, {"others", testing::PastIntroduction("GuideInsects:1|FreeBox:Moto3")}});
  ASSERT_TRUE(game.ready());
  game.Seconds(15.5);
  auto boxes = [] { return GameObject::FindAll("Box1(Clone)").size() + GameObject::FindAll("Box6(Clone)").size(); };
  EXPECT_EQ(boxes(), 1u);
  // The first box came at 15 s, and each one sets the next 20 s later: 15 + 20 = 35.
  EXPECT_EQ(InventoryStatics::Current().next_box, 35);
  for (GameObject* b : GameObject::FindAll("Box1(Clone)")) EXPECT_EQ(b->GetComponent<ManagementBox>()->moto_name, "Moto3");
  for (GameObject* b : GameObject::FindAll("Box6(Clone)")) EXPECT_EQ(b->GetComponent<ManagementBox>()->moto_name, "MoneyBox");
  // This reaches 35.5 s, past the second box's time. Neither box is opened, so both keep their
  // slots: slot 1 has the moto, slots 2 and 3 the boxes.
  game.Seconds(20);
  EXPECT_EQ(boxes(), 2u);
  // The board is full now (three slots): the next periodic box is skipped, not queued.
  game.Seconds(20);
  EXPECT_EQ(boxes(), 2u);
  EXPECT_TRUE(game.board()->box_queue.empty());
}

}  // namespace
}  // namespace game
