// Insect waves in the real game scene: the ten minions and their flight along the insects' path,
// smashing them (with the counters and reports a smash makes), the boss after a clean wave and
// none after an escape, the boss's pickup and video offer, taps through the interface, the
// insects lesson, and the roll that picks the kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "event_game.h"
#include "engine/platform/rng.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "events/frame_step.h"
#include "events/insects.h"
#include "events/turbo.h"
#include "services/video_rewarded.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

const std::string kTrained =
    "GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|GuideTurbo:1|GuideTurbo2:1|GuideInsects:1|"
    "GuideInsects2:1|GuideGarbage:1|GuideMenu:1|UnlockMotos:5";

/// A trained player's game in which the event timer stays quiet, so a test starts its own waves.
struct InsectGame : testing::QuietEventsGame {
  explicit InsectGame(const std::string& others = kTrained) : QuietEventsGame({{"others", PastIntroduction(others)}}) {}
  /// A wave of `kind`, armed and started as the event timer does.
  void StartWave(const std::string& kind) {
    state().timers.insect_reward = true;
    state().timers.insects.clear();
    Hooks().events().StartInsects(state(), kind);
  }
  std::vector<GameObject*> Insects(const std::string& kind) { return GameObject::FindAll(kind + "(Clone)"); }
  /// The kind of the insects flying now ("" when none flies).
  std::string KindFlying() {
    for (const char* kind : kInsectKinds)
      if (!Insects(kind).empty()) return kind;
    return "";
  }
  /// Taps the first insect of `kind` that is out over the board (on its way, not beyond the
  /// screen's edge).
  bool TapOne(const std::string& kind) {
    for (GameObject* insect : Insects(kind))
      if (insect->GetComponent<MovementInsects>()->roadLineInsects && insect->position().x < 1.3f) {
        game.Tap(insect->position());
        return true;
      }
    return false;
  }
};

MovementInsects* Flight(GameObject* insect) { return insect ? insect->GetComponent<MovementInsects>() : nullptr; }

TEST(InsectRoll, BeforeTheWeatherIsTaughtSevenWavesInTenAreMosquitoesAndNoneIsWeather) {
  std::map<std::string, int> seen;
  constexpr int kRolls = 20000;
  for (std::uint64_t seed : {1u, 77u, 4242u}) {
    engine::Rng rng(seed);
    for (int i = 0; i < kRolls; ++i) {
      const EventRoll roll = RollEvent(rng.Range(1, 11), false);
      ++seen[roll.insect.empty() ? roll.weather : roll.insect];
    }
  }
  const double n = 3.0 * kRolls;
  EXPECT_EQ(seen.size(), 3u) << "only insects come before the weather is taught";
  EXPECT_NEAR(seen["Mosquito"] / n, 0.7, 0.01);
  EXPECT_NEAR(seen["Abeja"] / n, 0.2, 0.01);
  EXPECT_NEAR(seen["Avispa"] / n, 0.1, 0.01);
}

TEST(InsectPath, SevenPointsFromBeyondTheRightEdgeOverTheBoardWhereNoControlCoversAnInsect) {
  for (const char* screen : testing::kScreens) {
    SCOPED_TRACE(screen);
    testing::MainScreenOn main_screen(screen, PastIntroduction(kTrained + "|" + testing::kEveryOtherControl));
    ASSERT_TRUE(main_screen.booted);
    GameObject* path = GameObject::Find("RoadLine_Insects");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->childCount(), 7u);
    engine::Camera* camera = engine::Camera::main();
    const engine::Vec2 start = camera->WorldToScreenPoint(path->GetChild(0)->position()).xy();
    const engine::PixelRect view = engine::GameView();
    // Half a boss's width beyond the right edge of the game: insects fly in, they never pop up.
    EXPECT_GT(start.x, view.x + view.w + 0.32f * camera->PixelsPerUnit()) << "insects come in from beyond the right edge";
    // Every point of the flight from point 1 on, as a straight line from point to point.
    for (std::size_t i = 1; i + 1 < path->childCount(); ++i) {
      const engine::Vec3 a = path->GetChild(i)->position(), b = path->GetChild(i + 1)->position();
      for (int k = 0; k <= 10; ++k) {
        const engine::Vec3 at = a + (b - a) * (k / 10.0f);
        EXPECT_FALSE(main_screen.UnderInterface(at)) << "an insect at " << at.x << "," << at.y << " is under the interface";
      }
    }
  }
}

TEST(InsectWave, TenMinionsLeaveHalfASecondApartAtTwoThirdsOfTheirSizeAndAreListedWhileTheyFly) {
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  g.StartWave("Abeja");
  std::vector<double> released;
  std::set<int> ids;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    for (GameObject* insect : g.Insects("Abeja"))
      if (ids.insert(insect->GetInstanceID()).second) released.push_back(g.now());
    g.game.Frames(1);
  }
  ASSERT_EQ(released.size(), 10u);
  for (std::size_t i = 1; i < released.size(); ++i) EXPECT_NEAR(released[i] - released[i - 1], 0.5, 0.02) << i;
  EXPECT_FALSE(g.state().timers.creating_insects);
  const std::vector<int>& listed = g.state().timers.insects;
  EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), ids);
  GameObject* template_root = g.game.runtime().resources().LoadTemplate("Insects/Abeja");
  const engine::Vec3 minion = g.Insects("Abeja").front()->localScale();
  EXPECT_NEAR(minion.x, template_root->localScale().x / 1.5f, 1e-5f);
  EXPECT_NEAR(minion.y, template_root->localScale().y / 1.5f, 1e-5f);
}

TEST(InsectWave, NoMinionLeavesWhileTheGameIsPaused) {
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  g.StartWave("Mosquito");
  g.game.Frames(1);
  ASSERT_EQ(g.Insects("Mosquito").size(), 1u);
  g.game.runtime().time().timeScale = 0;
  g.game.Seconds(3);
  EXPECT_EQ(g.Insects("Mosquito").size(), 1u);
  // The second leaves as soon as the game goes on (its half second passed in real time), then
  // one every half second.
  g.game.runtime().time().timeScale = 1;
  g.game.Seconds(0.9);
  EXPECT_EQ(g.Insects("Mosquito").size(), 3u);
}

TEST(InsectWave, AMinionFliesOutToTheFarEndTurnsAndEscapesWherePathStartsCostingTheBoss) {
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  g.StartWave("Mosquito");
  g.game.Frames(1);
  GameObject* insect = g.Insects("Mosquito").front();
  const int id = insect->GetInstanceID();
  engine::Ref<GameObject> watched = insect;
  MovementInsects* flight = Flight(insect);
  ASSERT_TRUE(flight);
  GameObject* path = GameObject::Find("RoadLine_Insects");
  ASSERT_TRUE(path);
  ASSERT_EQ(path->childCount(), 7u);
  EXPECT_NEAR((insect->position() - path->GetChild(0)->position()).Length(), 1.1f / 60, 1e-4f) << "one frame's flight";

  std::vector<int> targets{flight->target_point};
  bool flipped_on_the_way_out = false;
  float longest_step = 0;
  while (watched) {
    const engine::Vec3 before = watched->position();
    g.game.Frames(1);
    if (!watched) break;
    longest_step = std::max(longest_step, (watched->position() - before).xy().Length());
    if (flight->target_point != targets.back()) targets.push_back(flight->target_point);
    if (flight->move_left && flight->Body()->flipX) flipped_on_the_way_out = true;
    ASSERT_LT(g.now(), 60) << "the insect never escaped";
  }
  EXPECT_EQ(targets, (std::vector<int>{1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(flipped_on_the_way_out);
  EXPECT_NEAR(longest_step * 60, 1.1f, 1e-3f) << "a mosquito's speed, world units a second";
  EXPECT_FALSE(g.state().timers.insect_reward);
  const std::vector<int>& listed = g.state().timers.insects;
  EXPECT_EQ(std::find(listed.begin(), listed.end(), id), listed.end()) << "an escaped insect leaves the list";
}

TEST(InsectWave, SmashingTheWholeWaveBringsTheGlowingBossAtFourTimesTheSpeedWithinHalfASecond) {
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  auto& games = testing::StandIn<testing::GamesServiceCalls>(g.game.process().hooks());
  std::vector<std::string> progress;
  std::vector<std::int64_t> scores;
  games.report_progress = [&](const std::string& name, int num, double) {
    progress.push_back(name);
    EXPECT_EQ(num, 1);
  };
  games.report_score = [&](std::int64_t score, const std::string& board) {
    scores.push_back(score);
    EXPECT_EQ(board, "CgkIu4WKsZcVEAIQBA");  // the smashed-insects leaderboard of the build
  };
  g.StartWave("Mosquito");
  double last_smash = 0;
  while (g.state().rewards.mission_smash < 10) {
    // The last one once the whole wave is out.
    if (g.state().rewards.mission_smash == 9) {
      ASSERT_TRUE(g.Until([&] { return !g.state().timers.creating_insects; }, 6));
    }
    ASSERT_TRUE(g.Until([&] { return g.TapOne("Mosquito"); }, 10));
    g.game.Frames(1);
    last_smash = g.now();
    ASSERT_LT(last_smash, 30);
  }
  ASSERT_TRUE(g.state().timers.insects.empty());
  EXPECT_TRUE(g.state().timers.insect_reward);
  ASSERT_TRUE(g.Until([&] { return !g.Insects("Mosquito").empty(); }, 2));
  EXPECT_LE(g.now() - last_smash, 0.55);
  EXPECT_EQ(progress, std::vector<std::string>(10, "SmashMinionInsects"));
  EXPECT_EQ(scores, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(g.state().progress.smashed_insects, 10);

  GameObject* boss = g.Insects("Mosquito").front();
  EXPECT_TRUE(g.state().timers.insects.empty()) << "the boss is not one of the wave";
  EXPECT_TRUE(Flight(boss)->boss());
  EXPECT_FLOAT_EQ(boss->localScale().x, g.game.runtime().resources().LoadTemplate("Insects/Mosquito")->localScale().x);
  EXPECT_EQ(Flight(boss)->Body()->material.name, "Materials/mosquito_glow_material");
  EXPECT_EQ(Flight(boss)->Body()->material.blend, engine::BlendMode::Normal) << "its glow is in its own frames";
  g.game.Frames(1);
  EXPECT_EQ(Flight(boss)->Body()->sprite.rfind("Insects/Mosquito_glow_", 0), 0u) << Flight(boss)->Body()->sprite;
  const engine::Vec3 before = boss->position();
  g.game.Frames(1);
  EXPECT_NEAR((boss->position() - before).Length() * 60, 4 * 1.1f, 1e-3f);

  // The boss smashed: reported and counted like the minions.
  ASSERT_TRUE(g.Until([&] { return g.TapOne("Mosquito"); }, 2));
  g.game.Frames(1);
  EXPECT_EQ(progress.back(), "SmashBossInsects");
  EXPECT_EQ(scores.back(), 11);
  EXPECT_EQ(g.state().rewards.mission_smash, 11);
  EXPECT_EQ(g.state().progress.smashed_insects, 11);
  EXPECT_TRUE(g.Insects("Mosquito").empty());
}

TEST(InsectWave, OneEscapedMinionMeansNoBossEvenWithTheOtherNineSmashed) {
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  g.StartWave("Avispa");
  // Wait for the whole wave, then smash all but the one nearest its way out.
  ASSERT_TRUE(g.Until([&] { return !g.state().timers.creating_insects; }, 8));
  for (int smashed = 0; smashed < 9;) {
    std::vector<GameObject*> insects = g.Insects("Avispa");
    ASSERT_GE(insects.size(), 2u);
    g.game.Tap(insects.back()->position());  // the last released is the furthest from escaping
    g.game.Frames(1);
    smashed = g.state().rewards.mission_smash;
  }
  ASSERT_TRUE(g.Until([&] { return g.Insects("Avispa").empty(); }, 20));
  EXPECT_FALSE(g.state().timers.insect_reward);
  g.game.Seconds(2);
  EXPECT_TRUE(g.Insects("Avispa").empty()) << "no boss after an escape";
  EXPECT_EQ(g.state().progress.smashed_insects, 9);
}

TEST(InsectTap, ATapOnAnInsectUnderTheInterfaceSmashesNothing) {
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  g.StartWave("Abeja");
  ASSERT_TRUE(g.Until([&] { return !g.state().timers.creating_insects; }, 8));
  GameObject* shop = GameObject::FindIncludingInactive("Panel_Shop");
  ASSERT_TRUE(shop);
  shop->SetActive(true);  // its veil covers the board
  g.game.Frames(1);
  const std::size_t flying = g.Insects("Abeja").size();
  ASSERT_GT(flying, 0u);
  ASSERT_TRUE(g.TapOne("Abeja"));
  g.game.Frames(1);
  EXPECT_EQ(g.Insects("Abeja").size(), flying);
  EXPECT_EQ(g.state().rewards.mission_smash, 0);
  shop->SetActive(false);
  g.game.Frames(1);
  ASSERT_TRUE(g.TapOne("Abeja"));
  g.game.Frames(1);
  EXPECT_EQ(g.Insects("Abeja").size(), flying - 1);
}

/// Smashes a whole wave of `kind` and then its boss; returns where the boss fell.
engine::Vec3 SmashWaveAndBoss(InsectGame& g, const std::string& kind) {
  g.StartWave(kind);
  while (g.state().rewards.mission_smash < 10) {
    EXPECT_TRUE(g.Until([&] { return g.TapOne(kind); }, 10));
    g.game.Frames(1);
  }
  EXPECT_TRUE(g.Until([&] { return !g.Insects(kind).empty(); }, 2));
  engine::Vec3 at;
  EXPECT_TRUE(g.Until([&] {
    at = g.Insects(kind).front()->position();
    return g.TapOne(kind);
  }, 3));
  g.game.Frames(1);
  EXPECT_TRUE(g.Insects(kind).empty());
  return at;
}

TEST(Boss, ItsPickupGivesThirtySecondsOfTurboAndOpensTheVideoOfferWithTheBossesReward) {
  struct Case {
    const char* kind;
    const char* reward;
    float amount;
    const char* letter;
  } cases[] = {
      {"Mosquito", "money", 600, ""},  // twice the stored price of the money box's model, Moto1 (300)
      {"Abeja", "box", 2, ""},
      {"Avispa", "screw", 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    InsectGame g;
    ASSERT_TRUE(g.game.ready());
    const float turbo_before = g.state().economy.turbo_time;
    const engine::Vec3 fell = SmashWaveAndBoss(g, c.kind);
    GameObject* pickup = GameObject::Find("Turbo2Up(Clone)");
    ASSERT_TRUE(pickup);
    EXPECT_NEAR((pickup->position() - fell).xy().Length(), 0, 5.0f / 60 + 1e-3f) << "where it was pressed, a frame of its flight before";
    EXPECT_FALSE(pickup->GetChild(0)->activeSelf()) << "a trained player's pickup shows its hint later";
    GameObject* panel = GameObject::FindIncludingInactive("Panel_Video");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeSelf()) << "the offer waits for the pickup";
    auto* offer = panel->GetComponent<VideoRewarded>();
    EXPECT_EQ(offer->reward, c.reward);
    EXPECT_FLOAT_EQ(offer->amount, c.amount);
    EXPECT_EQ(offer->letter, c.letter);
    EXPECT_FALSE(offer->reward_without_video);
    EXPECT_FLOAT_EQ(g.state().economy.turbo_time, turbo_before) << "no turbo before the pickup is taken";

    g.game.Tap(pickup->position());
    g.game.Frames(1);
    // Thirty seconds of turbo, counting down from now.
    EXPECT_NEAR(g.state().economy.turbo_time, turbo_before + 30, 1.0f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(GameObject::Find("Turbo2Up(Clone)"));
  }
}

TEST(Boss, AnUntakenPickupShowsItsHintAfterFiveSecondsAndGoesAfterTen) {
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  SmashWaveAndBoss(g, "Mosquito");
  engine::Ref<GameObject> pickup = GameObject::Find("Turbo2Up(Clone)");
  ASSERT_TRUE(pickup);
  g.game.Seconds(4.9);
  EXPECT_FALSE(pickup->GetChild(0)->activeSelf());
  g.game.Seconds(0.2);
  EXPECT_TRUE(pickup->GetChild(0)->activeSelf());
  g.game.Seconds(4.8);
  EXPECT_TRUE(pickup);
  g.game.Seconds(0.3);
  EXPECT_FALSE(pickup);
  EXPECT_FALSE(GameObject::FindIncludingInactive("Panel_Video")->activeSelf());
}

TEST(BossOffer, MoneyIsTwiceTheMoneyBoxPriceCarriedIntoTheNextLetterFromAThousand) {
  struct Case {
    float price;
    const char* letter;
    float amount;
    const char* shown_letter;
  } cases[] = {
      {300, "", 600, ""}, {499.5f, "", 999, ""}, {600, "", 1.2f, "K"}, {1.5f, "K", 3, "K"}, {750.25f, "M", 1.501f, "B"},
  };
  InsectGame g;
  ASSERT_TRUE(g.game.ready());
  GameState& state = g.state();
  state.progress.money_box = "Moto3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    state.catalogue.moto_price["Moto3Price"] = c.price;
    state.catalogue.moto_letter["Moto3Letter"] = c.letter;
    const InsectOffer money = BossOffer(state, "money", 0);
    EXPECT_EQ(money.reward, "money");
    EXPECT_NEAR(money.amount, c.amount, 1e-4f);
    EXPECT_EQ(money.letter, c.shown_letter);
  }
  const InsectOffer screws = BossOffer(state, "screw", 6);
  EXPECT_EQ(screws.reward, "screw");
  EXPECT_EQ(screws.amount, 6);
}

TEST(InsectsLesson, TheFirstWaveCarriesAHandOnItsFirstInsectAndItsEndClosesTheDialogue) {
  InsectGame g("GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|GuideTurbo:1|GuideTurbo2:1|UnlockMotos:5");
  ASSERT_TRUE(g.game.ready());
  // The early guide opens the insects dialogue at five models and brings the first wave at once.
  g.state().timers.next_insect = 0;
  g.game.Frames(2);
  ASSERT_TRUE(GameObject::Find("Panel_Dialogue_Insects"));
  EXPECT_EQ(g.state().guide_flags.Flag("GuideInsects"), 1);
  EXPECT_EQ(g.state().guide_flags.Flag("GuideInsects2"), 0);
  g.game.Seconds(0.6);
  const std::string kind = g.KindFlying();
  ASSERT_NE(kind, "");
  std::vector<GameObject*> insects = g.Insects(kind);
  GameObject* first = insects.front();
  engine::Ref<GameObject> hand = Flight(first)->pointer_hand;
  ASSERT_TRUE(hand);
  // While the lesson runs the hand stays with the insect, a little below it.
  g.game.Seconds(3);
  ASSERT_TRUE(hand);
  EXPECT_NEAR(hand->position().x, first->position().x, 1e-4f);
  EXPECT_NEAR(hand->position().y, first->position().y - 0.3f, 1e-4f);
  // Smashing the first insect takes its hand with it.
  g.game.Tap(first->position());
  g.game.Frames(1);
  EXPECT_FALSE(hand);
  ASSERT_TRUE(g.Until([&] { return g.state().guide_flags.Flag("GuideInsects2") == 1; }, 30));
  EXPECT_FALSE(GameObject::Find("Panel_Dialogue_Insects"));
  EXPECT_FALSE(GameObject::Find("Canvas_DIALOGUE"));

  // A later wave shows the hand for a moment only.
  g.state().rewards.mission_smash = 0;
  g.StartWave("Abeja");
  g.game.Seconds(0.6);
  engine::Ref<GameObject> later = Flight(g.Insects("Abeja").front())->pointer_hand;
  ASSERT_TRUE(later);
  g.game.Seconds(2.1);
  EXPECT_FALSE(later);
}

}  // namespace
}  // namespace game
