// Weather events in the real game scene: the order of the 20 places, one item a second and then two
// a second, what a tap on an item pays, an item's life when nobody taps it, the running copies
// crawling through shown items and driving on once the items or the weather are gone, and the
// weather lesson's rain.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "event_game.h"
#include "board/movement.h"
#include "engine/render/camera.h"
#include "engine/physics/path_component.h"
#include "core/state/app_statics.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite_renderer.h"
#include "events/meteorology.h"
#include "guide/dialogues.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

const std::string kTrained =
    "GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|GuideTurbo:1|GuideTurbo2:1|GuideInsects:1|"
    "GuideInsects2:1|GuideGarbage:1|GuideMenu:1|GuideMeteorology:1|GuideMeteorology2:1|UnlockMotos:6";

/// A trained player's game in which the event timer stays quiet, so a test starts its own weather.
struct WeatherGame : testing::QuietEventsGame {
  explicit WeatherGame(const std::string& others = kTrained, const std::string& slot = "")
      : QuietEventsGame(slot.empty() ? testing::Records{{"others", PastIntroduction(others)}}
                                     : testing::Records{{"others", PastIntroduction(others)}, {"slot", slot}}) {}
  void StartWeather(const std::string& name) {
    state().timers.meteorology_name = name;
    Hooks().events().StartMeteorology(state());
  }
  GameObject* Places() { return GameObject::Find("meteorology"); }
  /// The places whose item is shown, by place number.
  std::vector<int> Shown() {
    std::vector<int> out;
    GameObject* places = Places();
    for (std::size_t i = 0; places && i < places->childCount(); ++i)
      if (places->GetChild(i)->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  GameObject* Item(int place) { return Places()->GetChild(static_cast<std::size_t>(place)); }
};

TEST(WeatherOrder, FromTheStartPlaceToTheLastThenRoundFromTheFirst) {
  struct Case {
    int start;
    std::vector<int> first_five;
    int last;
  } cases[] = {{0, {0, 1, 2, 3, 4}, 19}, {7, {7, 8, 9, 10, 11}, 6}, {17, {17, 18, 19, 0, 1}, 16}, {19, {19, 0, 1, 2, 3}, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const auto order = WeatherOrder(c.start);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), c.first_five);
    EXPECT_EQ(order.back(), c.last);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 20u);
  }
}

TEST(WeatherPlaces, EachLiesOnTheRoadWhereNoControlOfTheMainScreenCoversIt) {
  for (const char* screen : testing::kScreens) {
    SCOPED_TRACE(screen);
    testing::MainScreenOn main_screen(screen, PastIntroduction(kTrained + "|" + testing::kEveryOtherControl));
    ASSERT_TRUE(main_screen.booted);
    GameObject* places = GameObject::Find("meteorology");
    ASSERT_TRUE(places);
    ASSERT_EQ(places->childCount(), 20u);
    const engine::PathCreator* road = GameObject::Find("RoadLine2")->GetComponent<engine::PathCreator>();
    for (std::size_t i = 0; i < places->childCount(); ++i) {
      GameObject* place = places->GetChild(i);
      SCOPED_TRACE(place->name());
      float nearest = 1e9f;
      for (int k = 0; k < 1000; ++k) nearest = std::min(nearest, (road->PointAt(k / 1000.0f) - place->position()).xy().Length());
      EXPECT_LT(nearest, 0.02f) << "on the road";
      // Its middle and most of the picture around it take a tap.
      for (engine::Vec2 d : {engine::Vec2{0, 0}, {-0.14f, -0.14f}, {0.14f, -0.14f}, {-0.14f, 0.14f}, {0.14f, 0.14f}}) {
        const engine::Vec3 at = place->position() + engine::Vec3{d.x, d.y, 0};
        EXPECT_FALSE(main_screen.UnderInterface(at)) << "covered at " << at.x << "," << at.y;
      }
    }
  }
}

TEST(WeatherEvent, OneItemASecondForTenSecondsThenTwoASecondUntilEveryPlaceHasShownOnce) {
  std::set<int> starts;
  for (std::uint64_t seed : {3u, 11u, 2024u}) {
    SCOPED_TRACE(seed);
    WeatherGame g;
    ASSERT_TRUE(g.game.ready());
    g.game.runtime().rng().Seed(seed);
    const double started = g.now();
    g.StartWeather("Snow");
    // The places by the frame they came out in (the last five seconds bring two in one frame).
    std::vector<std::set<int>> batches;
    std::set<int> seen;
    std::vector<std::size_t> shown_at_second;  // items out after each whole second
    for (int frame = 1; frame <= 16 * 60; ++frame) {
      g.game.Frames(1);
      std::set<int> batch;
      for (int place : g.Shown())
        if (seen.insert(place).second) batch.insert(place);
      if (!batch.empty()) batches.push_back(batch);
      if (frame % 60 == 30) shown_at_second.push_back(seen.size());
    }
    EXPECT_EQ(shown_at_second,
              (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20}));
    ASSERT_EQ(seen.size(), 20u);
    ASSERT_EQ(batches.size(), 15u);
    ASSERT_EQ(batches.front().size(), 1u);
    const int start = *batches.front().begin();
    const auto expected = WeatherOrder(start);
    std::size_t next = 0;
    for (const std::set<int>& batch : batches) {
      std::set<int> wanted;
      for (std::size_t k = 0; k < batch.size(); ++k) wanted.insert(expected[next++]);
      EXPECT_EQ(batch, wanted);
    }
    starts.insert(start);
    for (int place = 0; place < kWeatherPlaces; ++place)
      EXPECT_EQ(g.Item(place)->GetComponent<engine::SpriteRenderer>()->sprite, "Meteorology/Snow");
    EXPECT_EQ(g.state().timers.meteorology_name, "Snow");
    EXPECT_GT(g.now() - started, 15);
  }
  EXPECT_GT(starts.size(), 1u) << "the start is drawn";
}

TEST(WeatherEvent, NoItemComesOutWhileTheGameIsPaused) {
  WeatherGame g;
  ASSERT_TRUE(g.game.ready());
  g.StartWeather("Rain");
  g.game.Seconds(1.1);
  ASSERT_EQ(g.Shown().size(), 1u);
  g.game.runtime().time().timeScale = 0;
  g.game.Seconds(5);
  EXPECT_EQ(g.Shown().size(), 1u);
  // The second that ran out during the pause brings its item when the game goes on.
  g.game.runtime().time().timeScale = 1;
  g.game.Frames(1);
  EXPECT_EQ(g.Shown().size(), 2u);
  g.game.Seconds(0.95);
  EXPECT_EQ(g.Shown().size(), 2u);
  g.game.Seconds(0.1);
  EXPECT_EQ(g.Shown().size(), 3u);
}

TEST(WeatherItem, ATapPaysOneStoredPriceOfTheVideoMotoOnceAndTheItemGoesAfterItsPickUp) {
  WeatherGame g;
  ASSERT_TRUE(g.game.ready());
  CatalogueTables& catalogue = g.state().catalogue;
  catalogue.video_moto = "Moto2";
  catalogue.moto_price["Moto2Price"] = 1.5f;
  catalogue.moto_letter["Moto2Letter"] = "K";
  g.StartWeather("Rain");
  g.game.Seconds(1.1);
  ASSERT_EQ(g.Shown().size(), 1u);
  GameObject* item = g.Item(g.Shown().front());
  auto* script = item->GetComponent<ManagementMeteorology>();
  Inventory* board = Inventory::Find();
  board->money_letters = {};
  g.game.Tap(item->position());
  EXPECT_EQ(board->money_letters.Get("K"), 1.5f);
  EXPECT_FALSE(script->isClickable);
  EXPECT_EQ(g.state().timers.next_pointer, static_cast<int>(g.now()) + g.state().timers.next_pointer_secs);
  // A second tap during the pick-up pays nothing more.
  g.game.Tap(item->position());
  EXPECT_EQ(board->money_letters.Get("K"), 1.5f);
  EXPECT_TRUE(item->activeSelf());
  g.game.Seconds(0.5);
  EXPECT_FALSE(item->activeSelf());
  EXPECT_TRUE(script->isClickable) << "ready for its next appearance";

  // A video moto the letter table does not know pays nothing.
  catalogue.video_moto = "NoSuchMoto";
  board->money_letters = {};
  g.game.Seconds(1);
  const std::vector<int> shown = g.Shown();
  ASSERT_FALSE(shown.empty());
  g.game.Tap(g.Item(shown.back())->position());
  EXPECT_TRUE(board->money_letters.empty());
}

TEST(WeatherItem, LeftAloneItGetsAHandAfterFifteenSecondsAndGoesAfterEighteen) {
  WeatherGame g;
  ASSERT_TRUE(g.game.ready());
  g.StartWeather("Rain");
  g.game.Seconds(1.05);  // the first item has just come out
  ASSERT_EQ(g.Shown().size(), 1u);
  GameObject* first = g.Item(g.Shown().front());
  // The first item of an event gets a hand for a moment.
  std::vector<GameObject*> hands = GameObject::FindAll("PointerHand(Clone)");
  ASSERT_EQ(hands.size(), 1u);
  EXPECT_NEAR(hands[0]->position().y, first->position().y - 0.3f, 1e-4f);
  g.game.Seconds(2.1);
  EXPECT_TRUE(GameObject::FindAll("PointerHand(Clone)").empty());
  g.game.Seconds(12.9);  // 15 s after it came out
  bool pointed = false;
  for (GameObject* hand : GameObject::FindAll("PointerHand(Clone)"))
    pointed = pointed || std::abs(hand->position().x - first->position().x) < 1e-4f;
  EXPECT_TRUE(pointed);
  g.game.Seconds(2.8);
  EXPECT_TRUE(first->activeSelf());
  g.game.Seconds(0.3);
  EXPECT_FALSE(first->activeSelf());
}

/// A copy of Moto1 (1.2 units a second) already running on the right straight.
const std::string kOneRunning =
    "Slot1Moto:Moto1|Slot1MotoRunning:1|Slot1MotoPercentage:0.9|Slot1MotoPositionX:1.575|Slot1MotoPositionY:-1.8|"
    "Slot1MotoTargetPositionX:1.575|Slot1MotoTargetPositionY:-1.6";

/// World units a second, from the middle one of the copy's steps over a few frames (a step that
/// ends on a path point stops there, and in the frame a copy goes from one item's zone into the
/// next it is out of both).
float Speed(BoardGame& game, GameObject& copy) {
  std::vector<float> steps;
  for (int i = 0; i < 15; ++i) {
    const engine::Vec3 before = copy.position();
    game.Frames(1);
    steps.push_back((copy.position() - before).xy().Length());
  }
  std::nth_element(steps.begin(), steps.begin() + 7, steps.end());
  return steps[7] * 60;
}

TEST(WeatherZone, ACopyCrawlsThroughShownItemsAndDrivesOnOnceTheyArePickedUpOrTheWeatherIsOver) {
  WeatherGame g(kTrained, kOneRunning);
  ASSERT_TRUE(g.game.ready());
  GameObject* copy = GameObject::Find("Moto1(Clone)(Clone)");
  ASSERT_TRUE(copy);
  auto* moto = copy->GetComponent<ManagementMoto>();
  g.game.Seconds(3.5);  // past its starting sprint
  EXPECT_NEAR(Speed(g.game, *copy), 1.2f, 1e-3f);

  // Every item shown: the road is full of them, and the copy crawls wherever it is on a straight.
  g.StartWeather("Snow");
  g.game.Seconds(15.5);
  ASSERT_EQ(g.Shown().size(), 20u);
  auto on_a_straight = [&] { return std::abs(std::abs(copy->position().x) - 1.575f) < 1e-3f && copy->position().y < 1.0f; };
  while (!on_a_straight()) g.game.Frames(1);
  g.game.Frames(2);
  EXPECT_TRUE(moto->meteorology_effect);
  EXPECT_NEAR(Speed(g.game, *copy), 0.5f, 1e-3f);

  // The player picks every item up: the road is clear and the copy drives on at its speed.
  for (int place : g.Shown()) {
    if (!g.Item(place)->GetComponent<ManagementMeteorology>()->isClickable) continue;
    g.game.Tap(g.Item(place)->position());
  }
  g.game.Seconds(0.6);
  EXPECT_TRUE(g.Shown().empty());
  EXPECT_FALSE(moto->meteorology_effect);
  EXPECT_NEAR(Speed(g.game, *copy), 1.2f, 1e-3f);
  g.game.Seconds(1);
  EXPECT_EQ(g.state().timers.meteorology_name, "") << "the weather is over once its items are gone";

  // Another snow left alone: the copy crawls until its items go by themselves, then the weather
  // is over and it drives on.
  g.StartWeather("Snow");
  g.game.Seconds(15.5);
  while (!on_a_straight()) g.game.Frames(1);
  g.game.Frames(2);
  EXPECT_NEAR(Speed(g.game, *copy), 0.5f, 1e-3f);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 20 * 60 && g.state().timers.meteorology_name != ""; ++i) g.game.Frames(1);
    return g.state().timers.meteorology_name == "";
  }());
  EXPECT_TRUE(g.Shown().empty());
  EXPECT_GT(g.now(), 20.0 + 15.5 + 15.5 + 2) << "the last items lived out their 18 s";
  g.game.Frames(1);
  EXPECT_FALSE(moto->meteorology_effect);
  EXPECT_NEAR(Speed(g.game, *copy), 1.2f, 1e-3f);
}

TEST(WeatherLesson, TheLessonsRainEndsTheStepAfterItsFifteenthSecondAndClosesItsDialogue) {
  WeatherGame g("GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|GuideTurbo:1|GuideTurbo2:1|"
                "GuideInsects:1|GuideInsects2:1|GuideGarbage:1|GuideMenu:1|UnlockMotos:6");
  ASSERT_TRUE(g.game.ready());
  g.game.runtime().rng().Seed(5);  // a roll that would bring snow
  // The weather lesson opens (as the new-moto panel's closing does) and brings its event at once.
  ASSERT_TRUE(ShowDialogue("Panel_Dialogue_Meteorology", "Meteorology", true));
  EXPECT_EQ(g.state().guide_flags.Flag("GuideMeteorology"), 1);
  g.game.Frames(2);
  EXPECT_EQ(g.state().timers.meteorology_name, "Rain");
  ASSERT_TRUE(GameObject::Find("Particle_Meteorology_Rain(Clone)"));
  g.game.Seconds(14.9);
  EXPECT_EQ(g.state().guide_flags.Flag("GuideMeteorology2"), 0);
  EXPECT_TRUE(GameObject::Find("Panel_Dialogue_Meteorology"));
  g.game.Seconds(0.2);
  EXPECT_EQ(g.state().guide_flags.Flag("GuideMeteorology2"), 1);
  EXPECT_FALSE(GameObject::Find("Panel_Dialogue_Meteorology"));
  EXPECT_FALSE(GameObject::Find("Canvas_DIALOGUE"));
  for (int place : g.Shown())
    EXPECT_EQ(g.Item(place)->GetComponent<engine::SpriteRenderer>()->sprite, "Meteorology/Rain");
  // The rain stops falling: its last drops reach the ground and the effect goes.
  g.game.Seconds(1.5);
  EXPECT_FALSE(GameObject::Find("Particle_Meteorology_Rain(Clone)"));
}

TEST(WeatherEvent, EndedEarlyNoMoreItemsComeOutTheSkyClearsAndALessonWaitsForAWholeEvent) {
  // A trained player, and a player whose weather lesson is open and waits for its first event.
  for (const bool lesson : {false, true}) {
    SCOPED_TRACE(lesson ? "lesson pending" : "trained");
    WeatherGame g(lesson ? "GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|GuideTurbo:1|GuideTurbo2:1|"
                           "GuideInsects:1|GuideInsects2:1|GuideGarbage:1|GuideMenu:1|GuideMeteorology:1|UnlockMotos:6"
                         : kTrained);
    ASSERT_TRUE(g.game.ready());
    g.StartWeather("Snow");
    g.game.Seconds(3.5);
    const std::vector<int> out = g.Shown();
    EXPECT_EQ(out.size(), 3u);
    Hooks().events().StopMeteorology(g.state());
    g.game.Seconds(1.2);
    EXPECT_EQ(g.Shown(), out) << "no item after the end";
    // The flakes stop falling and the effect goes once the last have landed (a flake lives 9 s).
    g.game.Seconds(9.5);
    EXPECT_FALSE(GameObject::Find("Particle_Meteorology_Snow(Clone)"));
    EXPECT_EQ(g.state().timers.meteorology_name, "Snow") << "its items still slow the motos";
    EXPECT_EQ(g.state().guide_flags.Flag("GuideMeteorology2"), lesson ? 0 : 1);
    // The items on the road live out their 18 s, then the weather is over.
    g.game.Seconds(18);
    EXPECT_TRUE(g.Shown().empty());
    EXPECT_EQ(g.state().timers.meteorology_name, "");
  }
}

TEST(WeatherEvent, TheFallingSoundPlaysMutedWhileSoundsAreOff) {
  WeatherGame g;
  ASSERT_TRUE(g.game.ready());
  AppStatics().settings_sounds = 0;
  g.StartWeather("Rain");
  g.game.Seconds(2.1);
  GameObject* rain = GameObject::Find("Particle_Meteorology_Rain(Clone)");
  ASSERT_TRUE(rain);
  auto* sound = rain->GetComponentInChildren<engine::AudioSource>(true);
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_TRUE(sound->mute());
  AppStatics().settings_sounds = 1;
  g.game.Seconds(1);
  EXPECT_FALSE(sound->mute()) << "each second follows the switch";
}

}  // namespace
}  // namespace game
