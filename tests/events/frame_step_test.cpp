// The game manager's frame step on the real game scene: the event timer with its roll, the
// interstitial timer, and the early guide's dialogues by the number of discovered models.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/board_game.h"
#include "events/frame_step.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

/// The events the frame step starts: an insect's name, or "Rain" / "Snow" for a weather event.
struct EventLog {
  std::vector<std::string> started;
  std::vector<double> at;  // game time of each

  void Watch(BoardGame& game) {
    auto& events = testing::StandIn<testing::EventCalls>(game.process().hooks());
    events.start_insects = [this, &game](GameState& state, const std::string& insect) {
      EXPECT_TRUE(state.timers.insect_reward);
      EXPECT_TRUE(state.timers.insects.empty());
      EXPECT_EQ(state.timers.meteorology_name, "");
      started.push_back(insect);
      at.push_back(game.runtime().time().time);
    };
    events.start_meteorology = [this, &game](GameState& state) {
      started.push_back(state.timers.meteorology_name);
      at.push_back(game.runtime().time().time);
    };
  }
};

/// Frames until the game time (counted from the app's start) reaches `t` seconds.
void Until(BoardGame& game, double t) {
  while (game.runtime().time().time < t) game.Frames(1);
}

const std::string kTrained =
    "GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|GuideTurbo:1|GuideTurbo2:1|GuideInsects:1|"
    "GuideInsects2:1|GuideGarbage:1|UnlockMotos:5";

TEST(EventTimer, TheFirstEventAfter25SecondsThenEvery45AndNoneWhileACelebrationIsOpen) {
  BoardGame game({{"others", PastIntroduction(kTrained)}});
  ASSERT_TRUE(game.ready());
  EventLog log;
  log.Watch(game);
  Until(game, 24.9);
  EXPECT_TRUE(log.started.empty());
  Until(game, 25.1);
  ASSERT_EQ(log.started.size(), 1u);
  EXPECT_NEAR(log.at[0], 25, 0.05);
  Until(game, 70.1);
  ASSERT_EQ(log.started.size(), 2u);
  EXPECT_NEAR(log.at[1], 70, 0.05);
  // The next one is due at 115 s; the new-moto panel holds it back until it closes.
  Until(game, 113.5);
  GameObject* panel = GameObject::FindIncludingInactive("Panel_NewMoto");
  panel->SetActive(true);
  game.Seconds(5);
  EXPECT_EQ(log.started.size(), 2u);
  panel->SetActive(false);
  const double closed_at = game.runtime().time().time;
  game.Frames(1);
  ASSERT_EQ(log.started.size(), 3u);
  EXPECT_NEAR(log.at[2], closed_at, 0.05);
}

TEST(EventTimer, NoEventBeforeTheInsectsAreTaught) {
  BoardGame game({{"others", PastIntroduction("GuideStore:1|GuideMenu:1|UnlockMotos:9")}});
  ASSERT_TRUE(game.ready());
  EventLog log;
  log.Watch(game);
  game.Seconds(100);
  EXPECT_TRUE(log.started.empty());
}

TEST(EventTimer, EachRollBringsItsEvent) {
  struct Case {
    int roll;
    const char* before_weather;  // what comes while the weather is not introduced
    const char* after_weather;
  } cases[] = {
      {1, "Avispa", "Avispa"}, {2, "Abeja", "Abeja"},       {3, "Abeja", "Abeja"},       {4, "Mosquito", "Rain"},
      {5, "Mosquito", "Snow"}, {6, "Mosquito", "Mosquito"}, {7, "Mosquito", "Mosquito"}, {10, "Mosquito", "Mosquito"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    const EventRoll before = RollEvent(c.roll, false);
    EXPECT_EQ(before.insect, c.before_weather);
    const EventRoll after = RollEvent(c.roll, true);
    EXPECT_EQ(after.insect.empty() ? after.weather : after.insect, c.after_weather);
  }
}

TEST(EventTimer, WhileTheWeatherLessonIsPendingEveryEventIsRain) {
  BoardGame game({{"others", PastIntroduction(kTrained + "|GuideMeteorology:1")}});
  ASSERT_TRUE(game.ready());
  EventLog log;
  log.Watch(game);
  game.Seconds(26 + 45 * 3);
  EXPECT_EQ(log.started, (std::vector<std::string>{"Rain", "Rain", "Rain", "Rain"}));
}

TEST(EventTimer, TheRollOfTheGamesRandomGeneratorBringsInsectsAndWeather) {
  BoardGame game({{"others", PastIntroduction(kTrained + "|GuideMeteorology:1|GuideMeteorology2:1")}});
  ASSERT_TRUE(game.ready());
  game.runtime().rng().Seed(7);
  EventLog log;
  log.Watch(game);
  game.Seconds(26 + 45 * 11);
  ASSERT_EQ(log.started.size(), 12u);
  std::map<std::string, int> seen;
  for (const std::string& e : log.started) ++seen[e];
  for (const auto& [name, n] : seen)
    EXPECT_TRUE(name == "Avispa" || name == "Abeja" || name == "Mosquito" || name == "Rain" || name == "Snow") << name;
  EXPECT_GT(seen["Mosquito"], 0);
  EXPECT_GT(seen["Rain"] + seen["Snow"], 0);
}

TEST(InterstitialTimer, ArmsAfterTwoMinutesAndAgainTwoMinutesAfterThat) {
  BoardGame game({{"others", PastIntroduction(kTrained)}});
  ASSERT_TRUE(game.ready());
  GameState& state = *game.game();
  Until(game, 119.9);
  EXPECT_FALSE(state.timers.show_interstitial);
  Until(game, 120.1);
  EXPECT_TRUE(state.timers.show_interstitial);
  EXPECT_EQ(state.timers.next_interstitial, 240);
  state.timers.show_interstitial = false;  // shown
  Until(game, 239.9);
  EXPECT_FALSE(state.timers.show_interstitial);
  Until(game, 240.1);
  EXPECT_TRUE(state.timers.show_interstitial);
}

TEST(EarlyGuide, EachDialogueOpensAtItsNumberOfModelsOneAtATime) {
  struct Case {
    int unlocked;
    const char* done;
    const char* opens;  // nullptr: none
  } cases[] = {
      {1, "", nullptr},
      {2, "", "Panel_Dialogue_Store"},
      {3, "GuideStore:1", "Panel_Dialogue_Run"},
      {4, "GuideStore:1|GuideRun:1", "Panel_Dialogue_Turbo"},
      {5, "GuideStore:1|GuideRun:1|GuideTurbo:1", "Panel_Dialogue_Insects"},
      {9, "GuideStore:1|GuideRun:1|GuideMenu:1", nullptr},  // the menu ends the early guide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlocked) + " " + c.done);
    std::string others = "GuideWelcome:1|GuideMerge:1|GuideSprint:1|GuideSprint2:1|UnlockMotos:" + std::to_string(c.unlocked);
    if (*c.done) others += std::string("|") + c.done;
    BoardGame game({{"others", others}});
    ASSERT_TRUE(game.ready());
    game.Frames(2);
    for (const char* name : {"Panel_Dialogue_Store", "Panel_Dialogue_Run", "Panel_Dialogue_Turbo", "Panel_Dialogue_Insects"}) {
      const bool expected = c.opens && std::string(name) == c.opens;
      EXPECT_EQ(GameObject::Find(name) != nullptr, expected) << name;
    }
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(BackKey, LeavesTheGameUnlessTheFramePlacedAHint) {
  BoardGame game({{"slot", "Slot1Moto:Moto1|Slot2Moto:Moto1"}, {"others", PastIntroduction(kTrained)}});
  ASSERT_TRUE(game.ready());
  GameState& state = *game.game();
  engine::Runtime& runtime = game.runtime();
  // The hint comes in the same frame as the back key: the frame ends at the hint.
  state.timers.next_pointer = static_cast<int>(runtime.time().time);
  runtime.input().QueueKey(engine::Key::Back);
  game.Frames(1);
  EXPECT_EQ(GameObject::FindAll("PointerHand(Clone)").size(), 1u);
  EXPECT_FALSE(runtime.device().quit_requested);
  // In a frame without a hint it leaves.
  runtime.input().QueueKey(engine::Key::Back);
  game.Frames(1);
  EXPECT_TRUE(runtime.device().quit_requested);
}

}  // namespace
}  // namespace game
