// The guide on the real game scene: recording a step on each canvas (its analytics event once, the
// unlock every time), the guide canvas holding the game time, its bound operations, and the pointer
// hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board_game.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/ui/ui.h"
#include "guide/guide_scripts.h"
#include "guide/pointer_hands.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

// Finds an object whether or not it is active. The tests need this because they look up panels and
// buttons that are closed, or that they have just hidden themselves, such as Button_Shop.
GameObject* Find(std::string_view name) { return GameObject::FindIncludingInactive(name); }

// Counts in a copy of the event list taken at the moment of the call, so a test has to call it
// again after a step to see what that step sent. It gives 0 when no event has the name.
int EventsNamed(BoardGame& game, const std::string& name) {
  const auto events = game.runtime().analytics().Events();
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

// A marker counts as shown only if the object, its Image and its Animator all exist and both
// components are enabled. A missing marker also reads as false, so a check that one has gone means
// something only after an earlier check that it was there.
bool MarkerShown(std::string_view name) {
  GameObject* marker = Find(name);
  auto* image = marker ? marker->GetComponent<engine::Image>() : nullptr;
  auto* animator = marker ? marker->GetComponent<engine::Animator>() : nullptr;
  return image && image->enabled() && animator && animator->enabled();
}

// Neither this nor GuideScript checks for null, so each test asserts that the game is ready before
// it uses them.
Dialogue& DialogueScript() { return *Find("Canvas_DIALOGUE")->GetComponent<Dialogue>(); }
ManagementGuide& GuideScript() { return *Find("Panel_Guide")->GetComponent<ManagementGuide>(); }

TEST(GuideViewed, TheEventGoesOnceTheUnlockAndThePointerEveryTime) {
  BoardGame game({{"others", PastIntroduction("GuideStore:1|GuideTurbo:1|GuideInsects:1|Level:2|UnlockMotos:4|MergesDone:7")}});
  ASSERT_TRUE(game.ready());
  GameState& state = *game.game();
  // The record loads this flag as 1. Clearing it in the running state makes the next call the
  // first viewing, the one that sends the event.
  state.guide_flags.Set("GuideStore", 0);
  // Hidden by hand, so that finding it active afterwards can only be the work of GuideViewed.
  Find("Button_Shop")->SetActive(false);

  DialogueScript().GuideViewed("Store");
  EXPECT_EQ(state.guide_flags.Flag("GuideStore"), 1);
  // An assertion rather than an expectation, because the search result below is dereferenced and
  // would be the end iterator if nothing had been sent.
  ASSERT_EQ(EventsNamed(game, "GuideStore"), 1);
  const auto events = game.runtime().analytics().Events();
  const auto& sent = *std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "GuideStore"; });
  EXPECT_EQ(sent.FieldText("language"), "English");
  // The numbers come from the record the game started with: Level:2, UnlockMotos:4 and
  // MergesDone:7 arrive in the event as the texts 2, 4 and 7.
  EXPECT_EQ(sent.FieldText("level"), "2");
  EXPECT_EQ(sent.FieldText("motos"), "4");
  EXPECT_EQ(sent.FieldText("merge"), "7");
  EXPECT_EQ(sent.FieldText("videos"), "0");
  EXPECT_TRUE(Find("Button_Shop")->activeSelf());
  EXPECT_TRUE(MarkerShown("UIPointerHand_Shop"));
  game.Seconds(2.1);  // a static pointer shows for 2 s of real time
  EXPECT_FALSE(MarkerShown("UIPointerHand_Shop"));

  // Again: nothing is sent, but the control is shown and pointed at once more.
  Find("Button_Shop")->SetActive(false);
  DialogueScript().GuideViewed("Store");
  EXPECT_EQ(EventsNamed(game, "GuideStore"), 1);
  EXPECT_TRUE(Find("Button_Shop")->activeSelf());
  EXPECT_TRUE(MarkerShown("UIPointerHand_Shop"));
}

// Runs the seven steps once on each canvas, fourteen games in all. Each pass first puts the
// control in the locked state, then checks the flag, the control and the pointer's image.
TEST(GuideViewed, EachStepUnlocksItsControlAndPointsWhereItsCanvasPoints) {
  struct Case {
    const char* step;
    const char* control;      // made active, or its button enabled
    bool button;              // the control's button is enabled rather than the control shown
    const char* dialogue_at;  // the pointer of the dialogue version
    const char* guide_at;     // the pointer of the guide-canvas version
  } cases[] = {
      {"Wheels", "Box_wheels", false, "Box_wheels/UIPointerHand_Wheels", "UIPointerHand_Wheels"},
      {"Screws", "Box_screws", true, "Box_screws/UIPointerHand_Screws", "UIPointerHand_Screws"},
      {"Menu", "Box_level", true, "Box_level/UIPointerHand_Level", "UIPointerHand_Level"},
      {"Turbo", "Button_Turbo", false, "UIPointerHand_Turbo", "UIPointerHand_Turbo"},
      {"LastBuyed", "Button_LastBuyed", false, "Button_LastBuyed/UIPointerHand_LastBuyed", "UIPointerHand_LastBuyed"},
      {"Mission", "Button_Flag", false, "Button_Flag/UIPointerHand_Mission", "UIPointerHand_Mission"},
      {"Roulette", "Button_Roulette", false, "Button_Roulette/UIPointerHand_Roulette", "UIPointerHand_Roulette"},
  };
  for (const Case& c : cases) {
    for (bool dialogue : {true, false}) {
      SCOPED_TRACE(std::string(c.step) + (dialogue ? " on the dialogue canvas" : " on the guide canvas"));
      // A new game for each pass, so that a flag or control changed through the dialogue canvas
      // cannot satisfy the checks for the guide canvas.
      BoardGame game({{"others", PastIntroduction("GuideStore:1|GuideInsects:1")}});
      ASSERT_TRUE(game.ready());
      GameObject* control = Find(c.control);
      ASSERT_NE(control, nullptr);
      auto* button = control->GetComponent<engine::Button>();
      if (c.button) button->set_enabled(false);
      else control->SetActive(false);

      if (dialogue) {
        DialogueScript().GuideViewed(c.step);
      } else {
        // Opened first so that the check after the call shows that GuideViewed itself closes the
        // panel.
        Find("Panel_Guide")->SetActive(true);
        GuideScript().GuideViewed(c.step);
        EXPECT_FALSE(Find("Panel_Guide")->activeSelf());
      }
      // The flag's name is the step with Guide in front: Wheels is recorded as GuideWheels.
      EXPECT_EQ(game.game()->guide_flags.Flag(std::string("Guide") + c.step), 1);
      if (c.button) EXPECT_TRUE(button->enabled());
      else EXPECT_TRUE(control->activeSelf());
      // The dialogue reaches its pointer as a child of the control; the guide canvas by name.
      GameObject* expected = dialogue ? GameObject::Find(c.dialogue_at) : nullptr;
      if (!dialogue) expected = GameObject::Find(c.guide_at);
      ASSERT_NE(expected, nullptr);
      auto* image = expected->GetComponent<engine::Image>();
      EXPECT_TRUE(image && image->enabled());
    }
  }
}

TEST(GuideViewed, TheBinStepShowsTheBinAndAHandAndTheWeatherStepBringsTheNextEventForward) {
  BoardGame game({{"others", PastIntroduction("GuideStore:1|GuideInsects:1")}});
  ASSERT_TRUE(game.ready());
  DialogueScript().GuideViewed("Garbage");
  GameObject* bin = GameObject::Find("garbage");
  ASSERT_NE(bin, nullptr);
  // There must be exactly one hand, so the lookup by name on the next line cannot pick up another.
  ASSERT_EQ(GameObject::FindAll("PointerHand(Clone)").size(), 1u);
  EXPECT_EQ(GameObject::Find("PointerHand(Clone)")->position(), bin->position());

  GameState& state = *game.game();
  // A value other than zero, so that the 0 read after the call shows the timer was changed by the
  // step.
  state.timers.next_insect = 70;
  DialogueScript().GuideViewed("Meteorology");
  EXPECT_EQ(state.timers.next_insect, 0);
  state.timers.next_insect = 70;
  state.guide_flags.Set("GuideMeteorology2", 1);  // the weather already shown: the timer keeps its time
  DialogueScript().GuideViewed("Meteorology");
  EXPECT_EQ(state.timers.next_insect, 70);
}

TEST(GuideCanvas, HoldsTheGameTimeWhileOpenAndItsOperationsDoWhatTheirButtonsAsk) {
  BoardGame game({{"others", PastIntroduction("GuideStore:1|GuideInsects:1")}});
  ASSERT_TRUE(game.ready());
  GameObject* canvas = Find("Panel_Guide");
  engine::GameObject* hand = NewPointerHand({0, 0, 0});
  // The hand starts its two seconds before the canvas stops the game time. Its disappearance
  // during the stop therefore shows that its wait follows real time.
  PointerTo(hand, "static", {0, 0, 0}, {0, 0, 0});
  canvas->SetActive(true);
  EXPECT_EQ(game.runtime().time().timeScale, 0);
  // Read after the canvas has opened. With a time scale of 0 nothing is added to it, so the
  // comparison after 2.1 s can be exact; the same value later shows that time moves again.
  const double game_time = game.runtime().time().time;
  game.Seconds(2.1);
  EXPECT_EQ(game.runtime().time().time, game_time);
  EXPECT_TRUE(GameObject::FindAll("PointerHand(Clone)").empty()) << "real-time waits go on";

  // A step outside the unlock table: recorded, and the canvas closes.
  GuideScript().GuideViewed("Run5");
  EXPECT_EQ(game.game()->guide_flags.Flag("GuideRun5"), 1);
  EXPECT_EQ(EventsNamed(game, "GuideRun5"), 1);
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_EQ(game.runtime().time().timeScale, 1);

  // Hidden: the veil goes and the game runs with the panel open.
  canvas->SetActive(true);
  // Unlike GuideViewed, this leaves the panel active: only its Image is disabled and the time
  // scale goes back to 1.
  GuideScript().GuideHidden();
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_FALSE(canvas->GetComponent<engine::Image>()->enabled());
  EXPECT_EQ(game.runtime().time().timeScale, 1);
  game.Seconds(0.5);
  EXPECT_GT(game.runtime().time().time, game_time);
  // The canvas has to be closed and opened again because the veil returns on activation, and
  // setting an active object active would not be a new opening.
  canvas->SetActive(false);
  canvas->SetActive(true);
  EXPECT_TRUE(canvas->GetComponent<engine::Image>()->enabled()) << "each opening brings the veil back";
  canvas->SetActive(false);
}

TEST(GuideCanvas, TheMotoRewardComesOnlyBeforeTheIntroductionHasEnded) {
  BoardGame game({{"others", PastIntroduction("GuideStore:1|GuideInsects:1")}});
  ASSERT_TRUE(game.ready());
  GuideScript().RewardMoto();
  game.Frames(1);
  EXPECT_TRUE(GameObject::FindAll("Box5(Clone)").empty());
  // Clearing the flag in the running state is enough to count as before the end of the
  // introduction. The first call made no box, so both boxes counted below come from the second
  // call.
  game.game()->guide_flags.Set("GuideWelcome", 0);
  GuideScript().RewardMoto();
  game.Frames(1);
  EXPECT_EQ(GameObject::FindAll("Box5(Clone)").size(), 2u);
}

TEST(GuideCanvas, TheScheduledShopPanelOpensAfterFiveSecondsWhileTheShopIsUntaught) {
  for (bool taught : {false, true}) {
    SCOPED_TRACE(taught ? "shop taught" : "shop untaught");
    BoardGame game({{"others", PastIntroduction(std::string(taught ? "GuideStore:1|" : "") + "GuideInsects:1")}});
    ASSERT_TRUE(game.ready());
    GameObject* canvas = Find("Panel_Guide");
    canvas->SetActive(true);
    ManagementGuide& guide = GuideScript();
    // The open canvas holds the time scale at 0, so the five seconds must be real ones: a wait in
    // game time would never end here.
    guide.StartCoroutine(guide.ScheduleOpenStore());
    // The two waits bracket the limit: at 4.9 s the panel must still be closed, and at 5.1 s it is
    // open only if the shop is untaught.
    game.Seconds(4.9);
    EXPECT_FALSE(Find("Panel_Guide_Store")->activeSelf());
    game.Seconds(0.2);
    EXPECT_EQ(Find("Panel_Guide_Store")->activeSelf(), !taught);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(game.runtime().time().timeScale, 0) << "opened afresh, the canvas holds the time again";
  }
}

TEST(PointerHands, AMovingHandWhoseEndIsItsStartGoesAtOnce) {
  BoardGame game({{"others", PastIntroduction("GuideStore:1|GuideInsects:1")}});
  ASSERT_TRUE(game.ready());
  GameObject* hand = NewPointerHand({0.5f, 0.5f, 0});
  PointerTo(hand, "dynamic", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0});
  game.Frames(1);
  EXPECT_TRUE(GameObject::FindAll("PointerHand(Clone)").empty());
  // Any other kind only places the hand.
  hand = NewPointerHand();
  // Three seconds is longer than the two a static hand lasts, so a hand still present has no time
  // limit of that kind. It stands at the first point given; the second, (1, 1, 0), is not used for
  // its position.
  PointerTo(hand, "still", {0.2f, 0.3f, 0}, {1, 1, 0});
  game.Seconds(3);
  ASSERT_EQ(GameObject::FindAll("PointerHand(Clone)").size(), 1u);
  EXPECT_EQ(GameObject::Find("PointerHand(Clone)")->position(), (engine::Vec3{0.2f, 0.3f, 0}));
}

TEST(MergeLesson, TheFirstMergeSetsItsFlagWithoutAnEventAndClosesItsDialogue) {
  // Two equal motos in slots 1 and 2 let a single drag make the merge, with the introduction over
  // and the merge lesson still open.
  BoardGame game({{"slot", "Slot1Moto:Moto1|Slot2Moto:Moto1"}, {"others", "GuideWelcome:1|GuideMerge:0"}});
  ASSERT_TRUE(game.ready());
  GameObject* canvas = Find("Canvas_DIALOGUE");
  GameObject* panel = Find("Panel_Dialogue_Merge");
  // Both the panel and its canvas are opened by hand, so the checks after the drag show that the
  // merge closes the two of them.
  panel->SetActive(true);
  canvas->SetActive(true);
  game.Drag(game.SlotCentre(1), game.SlotCentre(2));
  EXPECT_EQ(game.game()->guide_flags.Flag("GuideMerge"), 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(canvas->activeSelf());
  // The flag is set here without the event that GuideViewed sends when it first records a step.
  EXPECT_EQ(EventsNamed(game, "GuideMerge"), 0);
}

}  // namespace
}  // namespace game
