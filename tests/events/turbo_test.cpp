// The turbo on the real game scene: the time as the button and the panel show it, the countdown
// with its flames and music, a pickup that lengthens a running turbo without starting it again, the
// speed it gives the running copies, the panel's steps and its guided lesson, and the saved games
// that could leave a turbo without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board_game.h"
#include "board/movement.h"
#include "board/sprint.h"
#include "core/state/game_state.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "events/turbo.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

const std::string kTrained =
    "GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|GuideTurbo:1|GuideTurbo2:1|GuideInsects:1|"
    "GuideInsects2:1|GuideGarbage:1|GuideMenu:1|UnlockMotos:5";

/// A trained player's game with one "Moto1" running from slot 1.
testing::Records Running(const std::string& more_others) {
  return {{"slot", "Slot1Moto:Moto1|Slot1MotoRunning:1"},
          {"others", PastIntroduction(kTrained + (more_others.empty() ? "" : "|" + more_others))}};
}

GameObject* Copy() { return GameObject::Find("Moto1(Clone)(Clone)"); }
GameObject* Flame() {
  GameObject* copy = Copy();
  return copy && copy->childCount() > 0 ? copy->GetChild(0) : nullptr;
}
engine::Button* ButtonOf(std::string_view name) { return engine::FindUi<engine::Button>(name); }
std::string TextOf(std::string_view name) {
  auto* text = engine::FindUi<engine::Text>(name);
  return text ? text->text : "<none>";
}
/// A tap on a button as its listeners see it.
void Click(BoardGame& game, std::string_view name) {
  engine::Button* button = ButtonOf(name);
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->IsInteractable()) << name;
  button->onClick.Invoke();
  game.Frames(1);
}
float TimeLeft() { return Hooks().turbo().TimeAmount(); }

TEST(TurboTime, IsWholeMinutesAndTwoDigitsOfSeconds) {
  const struct {
    float seconds;
    const char* shown;
  } cases[] = {{0, "0:00"},   {5, "0:05"},     {59, "0:59"},  {60, "1:00"},   {150, "2:30"},
               {3600, "60:00"}, {3599, "59:59"}, {12.5f, "0:12"}, {-3, "0:00"}, {7265, "121:05"}};
  for (const auto& c : cases) EXPECT_EQ(FormatTurboTime(c.seconds), c.shown) << c.seconds;
}

TEST(TurboCountdown, TicksInRealSecondsWithFlamesAndTurboMusicAndEndsBackAsItWas) {
  BoardGame game(Running(""));
  ASSERT_TRUE(game.ready());
  GameState& state = *game.game();
  engine::Button* button = ButtonOf("Button_Turbo");
  auto* picture = button->gameObject()->GetComponent<engine::Image>();
  const engine::Color before = picture->color;
  auto* music = GameObject::Find("music")->GetComponent<engine::AudioSource>();
  ASSERT_NE(Flame(), nullptr);
  EXPECT_FALSE(Flame()->activeSelf());

  Hooks().turbo().ApplyTurboTime(3);
  EXPECT_EQ(state.economy.turbo_time, 3);  // saved from the start, not from the first tick
  EXPECT_TRUE(music->mute());
  EXPECT_EQ(game.mixer().CountHeard("music_turbo"), 1);
  // The turbo comes on 0.3 s of real time later.
  game.Seconds(0.25);
  EXPECT_EQ(state.economy.turbo_factor, 1);
  game.Seconds(0.1);
  EXPECT_EQ(state.economy.turbo_factor, 2);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(picture->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(Flame()->activeSelf());
  EXPECT_TRUE(Flame()->GetComponent<engine::ParticleSystem>()->isPlaying());
  EXPECT_EQ(Copy()->GetComponent<engine::Animator>()->speed, 4);
  EXPECT_EQ(TextOf("Text_Turbo_Button"), "0:03");
  game.Seconds(1);
  EXPECT_EQ(TimeLeft(), 2);
  EXPECT_EQ(state.economy.turbo_time, 2);
  EXPECT_EQ(TextOf("Text_Turbo_Button"), "0:02");

  // Over: everything as it was, the background music back, the turbo music stopped.
  game.Seconds(2.1);
  EXPECT_EQ(TimeLeft(), 0);
  EXPECT_EQ(state.economy.turbo_factor, 1);
  EXPECT_EQ(state.economy.turbo_time, 0);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(picture->color, before);
  EXPECT_FALSE(Flame()->activeSelf());
  EXPECT_EQ(Copy()->GetComponent<engine::Animator>()->speed, 2);
  EXPECT_FALSE(music->mute());
  EXPECT_FALSE(button->gameObject()->GetComponent<engine::AudioSource>()->isPlaying());
  EXPECT_EQ(TextOf("Text_Turbo_Button"), "Turbo");
}

TEST(TurboCountdown, APickupDuringATurboAddsThirtySecondsWithoutStartingItAgain) {
  BoardGame game(Running(""));
  ASSERT_TRUE(game.ready());
  Hooks().turbo().ApplyTurboTime(100);
  game.Seconds(5);
  EXPECT_EQ(TimeLeft(), 96);
  ASSERT_TRUE(Flame()->activeSelf());

  GameObject* pickup = DropTurboPickup({0, 0, 0}, false);
  ASSERT_NE(pickup, nullptr);
  EXPECT_EQ(pickup->name(), "Turbo2Up(Clone)");
  game.Tap({0, 0, 0});
  EXPECT_EQ(GameObject::Find("Turbo2Up(Clone)"), nullptr);
  EXPECT_EQ(TimeLeft(), 126);
  EXPECT_NE(GameObject::Find("Panel_Video"), nullptr);  // the boss's video offer opens with it
  // The flame never went out, the music did not start again, and one countdown goes on: three
  // seconds later three seconds are gone, not six.
  for (int i = 0; i < 180; ++i) {
    ASSERT_TRUE(Flame()->activeSelf());
    ASSERT_TRUE(Flame()->GetComponent<engine::ParticleSystem>()->isPlaying());
    ASSERT_EQ(game.game()->economy.turbo_factor, 2);
    game.Frames(1);
  }
  EXPECT_EQ(game.mixer().CountPlayed("music_turbo"), 1);
  EXPECT_EQ(TimeLeft(), 123);
}

TEST(TurboCountdown, APickupWithoutTurboStartsThirtySecondsAndAnUntouchedOneGoesAfterTen) {
  BoardGame game(Running(""));
  ASSERT_TRUE(game.ready());
  DropTurboPickup({0, 0, 0}, false);
  GameObject* hint = GameObject::Find("Turbo2Up(Clone)")->GetChild(0);
  EXPECT_FALSE(hint->activeSelf());
  game.Seconds(5.1);
  EXPECT_TRUE(hint->activeSelf());
  game.Seconds(5);
  EXPECT_EQ(GameObject::Find("Turbo2Up(Clone)"), nullptr);
  EXPECT_EQ(TimeLeft(), 0);

  // One shown with its hint at once (the boss of the guide's first wave), then tapped.
  GameObject* shown = DropTurboPickup({0.5f, -1, 0}, true);
  EXPECT_TRUE(shown->GetChild(0)->activeSelf());
  game.Tap({0.5f, -1, 0});
  EXPECT_EQ(TimeLeft(), 30);
  game.Seconds(0.4);
  EXPECT_EQ(game.game()->economy.turbo_factor, 2);
  EXPECT_EQ(TextOf("Text_Turbo_Button"), "0:30");
}

/// World units a second, from the longest step of the copy over a few frames (a frame that ends on
/// a path point stops there, short of a full step).
float Speed(BoardGame& game, GameObject& copy) {
  float longest = 0;
  for (int i = 0; i < 12; ++i) {
    const engine::Vec3 before = copy.position();
    game.Frames(1);
    longest = std::max(longest, (copy.position() - before).xy().Length());
  }
  return longest * 60;
}

TEST(TurboSpeed, ACopyOfSpeedOneAtTurboAndSpeedEquipmentOneAndAHalfCoversThreeUnitsASecond) {
  BoardGame game({{"slot", "Slot1Moto:Moto1"}, {"others", PastIntroduction(kTrained + "|VelocityFactor:1.5")}});
  ASSERT_TRUE(game.ready());
  game.Drag(game.SlotCentre(1), testing::kStartLine);
  GameObject* copy = Copy();
  ASSERT_NE(copy, nullptr);
  game.Seconds(3.2);  // past the opening sprint
  ASSERT_EQ(copy->GetComponent<Sprint>()->speed, 0);
  copy->GetComponent<Movement>()->speed = 1;
  EXPECT_NEAR(Speed(game, *copy), 1.5f, 1e-3f);
  Hooks().turbo().ApplyTurboTime(60);
  game.Seconds(0.35);
  EXPECT_NEAR(Speed(game, *copy), 3.0f, 1e-3f);
  // A copy that starts running during the turbo has its flame at once.
  EXPECT_TRUE(Flame()->activeSelf());
}

TEST(TurboSavedGame, ATimeWithAFractionEndsAndAFactorWithoutTimeIsDropped) {
  {
    BoardGame game(Running("TurboTime:2.5|TurboFactor:2"));
    ASSERT_TRUE(game.ready());
    EXPECT_EQ(TimeLeft(), 2.5f);
    game.Seconds(3.5);
    EXPECT_EQ(TimeLeft(), 0);
    EXPECT_EQ(game.game()->economy.turbo_factor, 1);
    EXPECT_TRUE(ButtonOf("Button_Turbo")->interactable);
    // Over for good: the next reward starts a countdown of its own.
    Hooks().turbo().ApplyTurboTime(30);
    game.Seconds(0.4);
    EXPECT_EQ(game.game()->economy.turbo_factor, 2);
  }
  {
    BoardGame game(Running("TurboTime:0|TurboFactor:2"));
    ASSERT_TRUE(game.ready());
    EXPECT_EQ(game.game()->economy.turbo_factor, 1);
  }
}

TEST(TurboSavedGame, AButtonTheGuideHidesKeepsItsTimeUntilItIsShown) {
  // A saved turbo with the turbo not taught yet (a hand-made or older save): the button is hidden.
  BoardGame game({{"slot", "Slot1Moto:Moto1|Slot1MotoRunning:1"},
                  {"others", PastIntroduction("GuideStore:1|GuideStore2:1|UnlockMotos:3|TurboTime:5")}});
  ASSERT_TRUE(game.ready());
  GameObject* button = GameObject::FindIncludingInactive("Button_Turbo");
  ASSERT_FALSE(button->activeSelf());
  game.Seconds(3);
  EXPECT_EQ(TimeLeft(), 5);
  button->SetActive(true);
  game.Seconds(0.4);
  EXPECT_EQ(game.game()->economy.turbo_factor, 2);
  game.Seconds(5);
  EXPECT_EQ(TimeLeft(), 0);
  EXPECT_EQ(game.game()->economy.turbo_factor, 1);
}

TEST(TurboPanel, StepsAreBoundByTheScrewsAndTheHourAndAClosedChoiceIsNoTurbo) {
  BoardGame game(Running("ScrewsSave:7"));
  ASSERT_TRUE(game.ready());
  Click(game, "Button_Turbo");
  ASSERT_NE(GameObject::Find("Panel_Turbo"), nullptr);
  Click(game, "Button_Turbo_Add");
  Click(game, "Button_Turbo_Add");
  EXPECT_EQ(TextOf("Text_Turbo_Time"), "5:00");
  EXPECT_EQ(TextOf("Text_Turbo_Screws"), "6");
  EXPECT_FALSE(ButtonOf("Button_Turbo_Add")->interactable);  // a third step needs 9
  Click(game, "Button_Turbo_Remove");
  EXPECT_TRUE(ButtonOf("Button_Turbo_Add")->interactable);
  EXPECT_TRUE(ButtonOf("Button_Turbo_Confirm")->interactable);

  // Closed without confirming: nothing paid, nothing left chosen, so a reward starts a turbo.
  Click(game, "Button_Turbo_Cerrar");
  EXPECT_EQ(GameObject::Find("Panel_Turbo"), nullptr);
  EXPECT_EQ(game.game()->economy.screws_save, 7);
  EXPECT_EQ(TimeLeft(), 0);
  Hooks().turbo().ApplyTurboTime(30);
  game.Seconds(0.4);
  EXPECT_EQ(game.game()->economy.turbo_factor, 2);
  EXPECT_EQ(TimeLeft(), 30);
}

TEST(TurboPanel, ConfirmPaysOnceClosesThePanelAndTheButtonStaysShutDuringTheTurbo) {
  BoardGame game(Running("ScrewsSave:9"));
  ASSERT_TRUE(game.ready());
  Click(game, "Button_Turbo");
  Click(game, "Button_Turbo_Add");
  Click(game, "Button_Turbo_Confirm");
  EXPECT_EQ(GameObject::Find("Panel_Turbo"), nullptr);
  EXPECT_EQ(game.game()->economy.screws_save, 6);
  EXPECT_EQ(game.game()->economy.turbo_time, 150);
  // A second confirm (no panel, nothing chosen) takes nothing more.
  Turbo::Find()->ApplyTurboTime(0);
  EXPECT_EQ(game.game()->economy.screws_save, 6);
  game.Seconds(0.4);
  EXPECT_FALSE(ButtonOf("Button_Turbo")->IsInteractable());
  EXPECT_EQ(TextOf("Text_Turbo_Button"), "2:30");
  // The saved game holds the purchase at once.
  EXPECT_NE(game.process().Record("others").find("|TurboTime:150"), std::string::npos);
}

TEST(TurboPanel, TheLessonHoldsThePanelOnlyForAPlayerWhoCanPayAStep) {
  const struct {
    int screws;
    bool lesson;
  } cases[] = {{2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screws);
    BoardGame game({{"slot", "Slot1Moto:Moto1|Slot1MotoRunning:1"},
                    {"others", PastIntroduction("GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|"
                                                "GuideTurbo:1|UnlockMotos:4|ScrewsSave:" + std::to_string(c.screws))}});
    ASSERT_TRUE(game.ready());
    Click(game, "Button_Turbo");
    GameObject* hand_add = GameObject::Find("Image_Turbo_Add_PointerHand");
    GameObject* hand_confirm = GameObject::Find("Image_Turbo_Confirm_PointerHand");
    ASSERT_TRUE(hand_add && hand_confirm);
    EXPECT_EQ(hand_add->GetComponent<engine::Image>()->enabled(), c.lesson);
    EXPECT_EQ(ButtonOf("Button_Turbo_Cerrar")->interactable, !c.lesson);
    EXPECT_EQ(ButtonOf("Button_Turbo_Add")->interactable, c.lesson);
    if (!c.lesson) continue;
    Click(game, "Button_Turbo_Add");
    EXPECT_FALSE(hand_add->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(hand_confirm->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(hand_confirm->GetComponent<engine::Animator>()->enabled());
    EXPECT_FALSE(ButtonOf("Button_Turbo_Add")->interactable);
    EXPECT_FALSE(ButtonOf("Button_Turbo_Remove")->interactable);
    EXPECT_FALSE(ButtonOf("Button_Turbo_Cerrar")->interactable);
    Click(game, "Button_Turbo_Confirm");
    EXPECT_EQ(game.game()->guide_flags.Flag("GuideTurbo2"), 1);
    EXPECT_EQ(game.game()->economy.screws_save, 0);
    EXPECT_FALSE(hand_confirm->GetComponent<engine::Image>()->enabled());
  }
}

}  // namespace
}  // namespace game
