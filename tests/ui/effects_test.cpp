// The game's reward effects in the running game scene: what ShowParticle makes of each name and
// when it sounds, where effects go, the popup riding on a lap's coin, the counters' answers when
// particles arrive (screws count up, money refreshed once, the level swells), the receivers that
// follow the counters, and the behaviour that removes an animated object.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_process.h"
#include "core/management_app.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui.h"
#include "scenes/effect_templates.h"
#include "ui/adding_effect.h"
#include "ui/effects.h"
#include "ui/management_particle.h"

namespace game {
namespace {

using engine::GameObject;
using testing::GameProcess;
using testing::TempDir;

/// The game scene of a saved game with the introduction seen, the missions flag taught (the tests
/// place effects at it), 12 screws and sounds on or off.
class Game {
 public:
  explicit Game(bool sounds = true) {
    testing::WriteRecords(dir_.path(), {{"others", "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideMission:1|ScrewsSave:12|"
                                                   "ScrewsSaveTotal:12|SettingsSounds:" +
                                                       std::string(sounds ? "1" : "0")}});
    process_ = std::make_unique<GameProcess>(dir_.path());
    booted_ = process_->Boot();
    m = process_->game();
  }
  bool ready() const { return booted_ && m; }
  void Frames(int n) { process_->RunFrames(n); }
  engine::Runtime& runtime() { return process_->runtime(); }
  std::string Shown(const char* name) { return engine::FindUi<engine::Text>(name)->text; }
  engine::RecordingMixer& mixer() { return *engine::GetRecordingMixer(); }
  int Count(const std::string& name) { return static_cast<int>(GameObject::FindAll(name).size()); }

  GameState* m = nullptr;  // the game state of the running scene

 private:
  TempDir dir_;
  std::unique_ptr<GameProcess> process_;
  bool booted_ = false;
};

/// Frames until `done`, at most `limit`; the number of frames run, or -1.
int FramesUntil(Game& game, const std::function<bool()>& done, int limit = 600) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return i;
    game.Frames(1);
  }
  return done() ? limit : -1;
}

TEST(ShowParticle, EachNameMakesItsEffectAndSoundsOnlyWhenSoundsAreOn) {
  struct Case {
    const char* name;
    const char* clip;  // its sound, nullptr for a silent effect
    bool returned;     // ShowParticle hands the instance back
  };
  const Case cases[] = {
      {"Particle_Money_EndLine", nullptr, true},
      {"Particle_Money_Display", nullptr, false},
      {"Particle_Insects_Death_Big", "smash", false},
      {"Particle_Insects_Death_Small", "smash", false},
      {"Particle_Screws_Circle", "reward", false},
      {"Particle_Turbo_Circle", "reward", false},
      {"Particle_Money_Circle", "collect", false},
      {"Particle_Star_Circle", "fireworks", false},
      {"Particle_Moto_Merge", "merge", false},
      {"Particle_Moto_Open_Box", "open_box", false},
      {"Particle_Meteorology_Rain", "rain", true},
      {"Particle_Meteorology_Snow", "snow", true},
  };
  for (bool sounds : {true, false}) {
    Game game(sounds);
    ASSERT_TRUE(game.ready());
    GameObject* at = GameObject::Find("Button_Flag");
    ASSERT_NE(at, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sounds ? " sounds on" : " sounds off"));
      game.mixer().ClearRecords();
      GameObject* returned = ShowParticle(c.name, at, 0, 1, 0, "", 0, 0);
      const std::string instance = std::string(c.name) + "(Clone)";
      std::vector<GameObject*> made = GameObject::FindAll(instance);
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(returned, c.returned ? made[0] : nullptr);
      const bool weather = std::string(c.name).find("Meteorology") != std::string::npos;
      for (const char* clip : {"smash", "reward", "collect", "fireworks", "merge", "open_box", "rain", "snow"}) {
        const bool own = c.clip && std::string(clip) == c.clip;
        // Sounds off: the weather still plays its sound, muted; every other effect is silent.
        EXPECT_EQ(game.mixer().CountPlayed(clip), own && (sounds || weather) ? 1 : 0) << clip;
        EXPECT_EQ(game.mixer().CountHeard(clip), own && sounds ? 1 : 0) << clip;
      }
      engine::Destroy(made[0]);
      game.Frames(1);
    }
  }
}

TEST(ShowParticle, OtherNamesMakeNothingAndTheMoneyEffectFliesToTheMoneyCounter) {
  Game game;
  ASSERT_TRUE(game.ready());
  const std::size_t roots = game.runtime().scenes().activeScene()->roots().size();
  EXPECT_EQ(ShowParticle("Particle_Unknown", nullptr, 5, 1, 1, "K", 0, 0), nullptr);
  EXPECT_EQ(ShowParticle("particle_money_display", nullptr, 5, 1, 1, "K", 0, 0), nullptr);
  EXPECT_EQ(game.runtime().scenes().activeScene()->roots().size(), roots);

  ShowParticle("Particle_Money_Display", nullptr, 0, 1, 0, "", 0, 0);
  GameObject* effect = GameObject::Find("Particle_Money_Display(Clone)");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetComponent<engine::ParticleSystem>()->collision.GetPlane(0),
            GameObject::FindIncludingInactive(kMoneyReceiver));
}

TEST(ShowParticle, EffectsArePlacedAtTheirReference) {
  Game game;
  ASSERT_TRUE(game.ready());
  GameObject* button = GameObject::Find("Button_Flag");
  GameObject* holder = GameObject::Create("Slot7");
  GameObject* moto = GameObject::Create("Moto3", holder);
  moto->SetPosition({-0.9f, -0.3f, 0});

  // An interface reference: an interface effect goes beside it, under its parent.
  ShowParticle("Particle_Star_Circle", button, 0, 1, 0, "", 0, 0);
  GameObject* circle = GameObject::Find("Particle_Star_Circle(Clone)");
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->parent(), button->parent());
  EXPECT_NEAR(circle->position().x, button->position().x, 0.01);
  EXPECT_NEAR(circle->position().y, button->position().y, 0.01);

  // A world reference: a world effect takes its parent and position; insects only its position.
  ShowParticle("Particle_Moto_Merge", moto, 0, 1, 0, "", 0, 0);
  GameObject* merge = GameObject::Find("Particle_Moto_Merge(Clone)");
  ASSERT_NE(merge, nullptr);
  EXPECT_EQ(merge->parent(), holder);
  EXPECT_NEAR(merge->position().x, -0.9f, 1e-4);
  EXPECT_NEAR(merge->position().y, -0.3f, 1e-4);
  ShowParticle("Particle_Insects_Death_Small", moto, 0, 1, 0, "", 0, 0);
  GameObject* smash = GameObject::Find("Particle_Insects_Death_Small(Clone)");
  ASSERT_NE(smash, nullptr);
  EXPECT_EQ(smash->parent(), nullptr);
  EXPECT_NEAR(smash->position().x, -0.9f, 1e-4);

  // Across the two kinds: an interface effect for a world object shows at its screen point, a
  // world effect for an interface element at the world point under it.
  ShowParticle("Particle_Screws_Circle", moto, 0, 1, 0, "", 0, 0);
  GameObject* screws = GameObject::Find("Particle_Screws_Circle(Clone)");
  ASSERT_NE(screws, nullptr);
  EXPECT_TRUE(engine::IsUiElement(screws));
  engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(moto->position());
  EXPECT_NEAR(screws->position().x, screen.x, 0.5);
  EXPECT_NEAR(screws->position().y, screen.y, 0.5);
  ShowParticle("Particle_Moto_Open_Box", button, 0, 1, 0, "", 0, 0);
  GameObject* open = GameObject::Find("Particle_Moto_Open_Box(Clone)");
  ASSERT_NE(open, nullptr);
  engine::Vec3 under = engine::Camera::main()->ScreenToWorldPoint({button->position().x, button->position().y, 0});
  EXPECT_NEAR(open->position().x, under.x, 1e-3);
  EXPECT_NEAR(open->position().y, under.y, 1e-3);
}

TEST(InterfaceEffects, EveryParticleIsDrawnAsAPictureAtItsScreenPoint) {
  Game game;
  ASSERT_TRUE(game.ready());
  ShowParticle("Particle_Money_Circle", GameObject::Find("Button_Fidelity"), 0, 1, 0, "", 0, 0);
  GameObject* circle = GameObject::Find("Particle_Money_Circle(Clone)");
  ASSERT_NE(circle, nullptr);
  game.Frames(6);
  auto* ps = circle->GetComponent<engine::ParticleSystem>();
  circle->GetComponent<UiParticles>()->LateUpdate();
  std::vector<engine::Particle> particles = ps->GetParticles();
  ASSERT_GT(particles.size(), 5u);
  std::vector<GameObject*> pictures;
  for (std::size_t i = 0; i < circle->childCount(); ++i)
    if (GameObject* child = circle->GetChild(i); child->name() == "Particle" && child->activeSelf()) pictures.push_back(child);
  ASSERT_EQ(pictures.size(), particles.size());
  for (std::size_t i = 0; i < particles.size(); ++i) {
    EXPECT_NEAR(pictures[i]->position().x, particles[i].position.x, 0.05);
    EXPECT_NEAR(pictures[i]->position().y, particles[i].position.y, 0.05);
    auto* image = pictures[i]->GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite, "Particles/coin");
    EXPECT_NEAR(pictures[i]->GetComponent<engine::RectTransform>()->sizeDelta().y, particles[i].size, 1e-3);
  }
  // The burst is over within a second and the effect removes itself.
  game.Frames(60);
  EXPECT_EQ(game.Count("Particle_Money_Circle(Clone)"), 0);
}

TEST(Popup, TheLapTextRidesOnTheFirstCoinAndGoesWithIt) {
  Game game;
  ASSERT_TRUE(game.ready());
  GameObject* coin = ShowParticle("Particle_Money_EndLine", nullptr, 0, 1, 0, "", 0, 0);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(ShowParticle("Popup_Text_Money", coin, 0, 1, 12.5f, "K", 0, 0), nullptr);
  GameObject* popup = GameObject::Find("Popup_Text_Money(Clone)");
  ASSERT_NE(popup, nullptr);
  auto* text = popup->GetComponent<engine::TextMesh>();
  EXPECT_EQ(text->text, "+12.5 K");
  EXPECT_FALSE(text->rendererEnabled);  // hidden until its coin is there
  auto* ps = coin->GetComponent<engine::ParticleSystem>();
  engine::Vec3 first_place;
  int placed = 0;
  for (int frame = 0; frame < 30; ++frame) {
    game.Frames(1);
    std::vector<engine::Particle> particles = ps->GetParticles();
    if (particles.empty()) continue;
    // Shown from the end of the frame after its first placement on.
    if (++placed > 1) {
      EXPECT_TRUE(text->rendererEnabled);
    }
    EXPECT_NEAR(popup->position().x, particles[0].position.x, 1e-5);
    EXPECT_NEAR(popup->position().y, particles[0].position.y, 1e-5);
    EXPECT_NEAR(text->fontSize, 18 + 2 * particles[0].size, 1e-4);  // the template's 18 + 2 × size
    EXPECT_NEAR(text->color.a, particles[0].color.a, 1e-5);
    if (frame == 0) first_place = popup->position();
  }
  EXPECT_GT(popup->position().y, first_place.y + 0.2f);  // it rose with the coin
  const int frames = FramesUntil(game, [&] { return game.Count("Particle_Money_EndLine(Clone)") == 0; });
  ASSERT_GE(frames, 0);
  game.Frames(1);
  EXPECT_EQ(game.Count("Popup_Text_Money(Clone)"), 0);

  // A popup with no effect to follow goes at once, never shown.
  ShowParticle("Popup_Text_Money", nullptr, 0, 1, 1, "", 0, 0);
  EXPECT_EQ(game.Count("Popup_Text_Money(Clone)"), 1);
  game.Frames(1);
  EXPECT_EQ(game.Count("Popup_Text_Money(Clone)"), 0);
}

TEST(MoneyCounter, RefreshedOnceAtTheFirstArrivingCoin) {
  Game game;
  ASSERT_TRUE(game.ready());
  ASSERT_TRUE(AddMoney(AddTable{{"K", 5}}, false));  // the board pays without refreshing
  ShowParticle("Particle_Money_Display", nullptr, 0, 1, 0, "", 0, 0);
  GameObject* money = GameObject::Find("display_money");
  // Until the first coin reaches the counter, the old balance shows.
  const int flight = FramesUntil(game, [&] { return game.Count("Particle_Money_Display(Clone)") == 0; });
  ASSERT_GT(flight, 20);
  EXPECT_EQ(game.Shown("display_money"), "20.000 K");
  EXPECT_FLOAT_EQ(money->localScale().x, 1.5f);  // the counter swells on arrival ...
  game.Frames(6);                                // ... and shows the balance 0.1 s later
  EXPECT_EQ(game.Shown("display_money"), "25.000 K");
  EXPECT_FLOAT_EQ(money->localScale().x, 1.f);
  // The effect's other coins never arrive: a later silent change stays unseen.
  ASSERT_TRUE(AddMoney(AddTable{{"K", 1}}, false));
  game.Frames(120);
  EXPECT_EQ(game.Shown("display_money"), "25.000 K");
}

TEST(ScrewsCounter, AFlightOfFiveCountsUpOneEveryFifthOfASecondThenShowsTheTotal) {
  Game game;
  ASSERT_TRUE(game.ready());
  // The guide may hold the game still: the count goes on in real time.
  game.runtime().time().timeScale = 0;
  GameObject* flight = AddRewardFlight("screws", GameObject::Find("Canvas"));
  ASSERT_NE(flight, nullptr);
  AddScrews(game.m->economy, 5, false);
  AddScrews(game.m->economy, 2, false);  // screws from elsewhere meanwhile: the final total shows them
  PlayRewardFlight(*flight, 5);
  EXPECT_EQ(flight->GetComponent<engine::ParticleSystem>()->maxParticles, 5);
  auto* label = engine::FindUi<engine::Text>("display_screws");
  const int size = AddingEffect::FontSize(*label);
  std::vector<std::pair<int, std::string>> changes;  // frame, text
  bool swelled = false;
  std::string last = label->text;
  for (int frame = 0; frame < 240; ++frame) {
    game.Frames(1);
    swelled = swelled || AddingEffect::FontSize(*label) == static_cast<int>(std::ceil(size * 1.5));
    if (label->text != last) changes.emplace_back(frame, last = label->text);
  }
  EXPECT_EQ(last, "19");
  ASSERT_EQ(changes.size(), 6u);
  const std::vector<std::string> shown = {"13", "14", "15", "16", "17", "19"};
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(changes[i].second, shown[i]) << i;
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(changes[i].first - changes[i - 1].first, 12) << i;  // 0.2 s
  EXPECT_EQ(changes[5].first - changes[4].first, 6);                                                // 0.1 s
  EXPECT_TRUE(swelled);
  EXPECT_EQ(AddingEffect::FontSize(*label), size);
  EXPECT_EQ(game.m->economy.screws_save, 19);
}

TEST(ScrewsCounter, ParticlesArrivingWhileACountRunsAreIgnored) {
  Game game;
  ASSERT_TRUE(game.ready());
  GameObject* receiver = GameObject::Find(kScrewsReceiver);
  ASSERT_NE(receiver, nullptr);
  auto* counter = receiver->GetComponent<AddingEffect>();
  ASSERT_NE(counter, nullptr);
  auto flight = [&](int amount) {
    GameObject* g = GameObject::Create("Particle_Screws");
    auto* p = g->AddComponent<ManagementParticle>();
    p->amount = amount;
    p->less_amount = 1;
    return g;
  };
  GameObject* five = flight(5);
  GameObject* three = flight(3);
  game.m->economy.screws_save = 20;  // 12 shown, 8 more earned
  counter->OnParticleCollision(*five);
  counter->OnParticleCollision(*three);  // at once: ignored
  EXPECT_TRUE(counter->isAlive);
  std::vector<std::string> shown = {game.Shown("display_screws")};
  for (int frame = 0; frame < 120; ++frame) {
    if (frame == 30) {  // while counting: ignored
      counter->OnParticleCollision(*three);
      counter->OnParticleCollision(*five);
    }
    game.Frames(1);
    if (shown.back() != game.Shown("display_screws")) shown.push_back(game.Shown("display_screws"));
  }
  const std::vector<std::string> expected = {"12", "13", "14", "15", "16", "17", "20"};
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(counter->isAlive);
  // A step of 0 would never end: it counts one at a time.
  five->GetComponent<ManagementParticle>()->less_amount = 0;
  counter->OnParticleCollision(*five);
  game.Frames(80);
  EXPECT_FALSE(counter->isAlive);
  EXPECT_EQ(game.Shown("display_screws"), "20");
}

TEST(LevelParticle, StarsFromTheMergeReachTheLevelCounterAndAddHalfAMerge) {
  Game game;
  ASSERT_TRUE(game.ready());
  // While a celebration panel is open the stars wait for it.
  GameObject* panel = GameObject::Create("Panel_NewMoto");
  EXPECT_EQ(ShowParticle("Particle_Level", nullptr, 5, 1, 0, "", 0.9f, -0.3f), nullptr);
  game.Frames(90);
  EXPECT_EQ(game.Count("Particle_Level(Clone)"), 0);
  EXPECT_FLOAT_EQ(game.m->progress.level_progress, 0);
  panel->SetActive(false);
  const int waited = FramesUntil(game, [&] { return game.Count("Particle_Level(Clone)") == 1; }, 61);
  ASSERT_GE(waited, 0);
  GameObject* stars = GameObject::Find("Particle_Level(Clone)");
  auto* ps = stars->GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(ps->maxParticles, 5);
  EXPECT_FLOAT_EQ(ps->shape.position.x, 0.9f);
  EXPECT_FLOAT_EQ(ps->shape.position.y, -0.3f);
  EXPECT_NEAR(ps->shape.rotation.x, -90 + 9, 1e-4);
  EXPECT_NEAR(ps->shape.rotation.y, 3, 1e-4);
  EXPECT_EQ(ps->collision.GetPlane(0), GameObject::FindIncludingInactive(kLevelReceiver));
  EXPECT_EQ(stars->GetComponent<ManagementParticle>()->amount, 5);
  game.Frames(28);
  EXPECT_FLOAT_EQ(game.m->progress.level_progress, 0);
  game.Frames(4);
  EXPECT_FLOAT_EQ(game.m->progress.level_progress, 0.5f);  // 0.5 s after the stars left

  auto* level = engine::FindUi<engine::Text>("display_level");
  const int size = AddingEffect::FontSize(*level);
  bool swelled = false;
  const int flight = FramesUntil(game, [&] {
    swelled = swelled || AddingEffect::FontSize(*level) > size;
    return game.Count("Particle_Level(Clone)") == 0;
  });
  ASSERT_GE(flight, 0);
  game.Frames(1);
  swelled = swelled || AddingEffect::FontSize(*level) == static_cast<int>(std::ceil(size * 1.5));
  EXPECT_TRUE(swelled);
  game.Frames(7);
  EXPECT_EQ(AddingEffect::FontSize(*level), size);
}

TEST(Receivers, FollowTheirCounters) {
  Game game;
  ASSERT_TRUE(game.ready());
  GameObject* money = GameObject::Find(kMoneyReceiver);
  GameObject* level = GameObject::Find(kLevelReceiver);
  GameObject* screws = GameObject::Find(kScrewsReceiver);
  ASSERT_TRUE(money && level && screws);
  // The money counter stands over the world point (0.25, 2.7).
  EXPECT_NEAR(money->position().x, 0.25f, 0.01);
  EXPECT_NEAR(money->position().y, 2.7f, 0.01);
  const engine::Vec2 at = engine::GameObject::Find("display_screws")->GetComponent<engine::RectTransform>()->ScreenCenter();
  EXPECT_NEAR(screws->position().x, at.x, 0.5);
  EXPECT_NEAR(screws->position().y, at.y, 0.5);
  // A counter moved in the layout takes its receiver along.
  GameObject::Find("display_level")->GetComponent<engine::RectTransform>()->SetScreenPosition({300, 1500});
  game.Frames(1);
  engine::Vec3 world = engine::Camera::main()->ScreenToWorldPoint({300, 1500, 0});
  EXPECT_NEAR(level->position().x, world.x, 0.02);
  EXPECT_NEAR(level->position().y, world.y, 0.02);
}

TEST(Receivers, StandingStillForFramesStillFollowWhatMovesNext) {
  Game game;
  ASSERT_TRUE(game.ready());
  GameObject* level = GameObject::Find(kLevelReceiver);
  GameObject* counter = GameObject::Find("display_level");
  ASSERT_TRUE(level && counter && counter->parent() && engine::Camera::main());
  auto* rect = counter->GetComponent<engine::RectTransform>();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves = true;  // the place over the counter changes (else the receiver goes back to it)
  };
  const Case cases[] = {
      {"the camera moves", [] {
         GameObject* camera = engine::Camera::main()->gameObject();
         camera->SetPosition(camera->position() + engine::Vec3{0.4f, -0.3f, 0});
       }},
      {"the camera zooms", [] { engine::Camera::main()->orthographicSize *= 1.25f; }},
      {"a script pushes the receiver away", [&] { level->SetPosition(level->position() + engine::Vec3{1, 1, 0}); }, false},
      {"the counter's pivot changes", [&] { rect->SetPivot({0, 0}); }},
      {"the counter grows", [&] { rect->SetSizeDelta(rect->sizeDelta() + engine::Vec2{0, 240}); }},
      {"the counter's parent moves", [&] {
         GameObject* parent = counter->parent();
         parent->SetLocalPosition(parent->localPosition() + engine::Vec3{-80, 120, 0});
       }},
      {"the counter is scaled", [&] { counter->SetLocalScale({2, 2, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.Frames(5);  // long enough for every receiver to have settled where it is
    const engine::Vec3 before = level->position();
    c.change();
    game.Frames(1);
    const engine::Vec2 at = rect->ScreenCenter();
    const engine::Vec3 world = engine::Camera::main()->ScreenToWorldPoint({at.x, at.y, 0});
    EXPECT_NEAR(level->position().x, world.x, 0.02);
    EXPECT_NEAR(level->position().y, world.y, 0.02);
    // Each change of what it follows really moves the receiver (else the case would show nothing).
    if (c.moves) {
      EXPECT_GT((level->position() - before).xy().Length(), 0.02f);
    }
  }
}

TEST(Receivers, AReceiverToldToFollowAnotherCounterGoesOverIt) {
  Game game;
  ASSERT_TRUE(game.ready());
  GameObject* level = GameObject::Find(kLevelReceiver);
  GameObject* money = GameObject::Find(kMoneyReceiver);
  ASSERT_TRUE(level && money);
  auto* anchor = level->GetComponent<ScreenPointAnchor>();
  ASSERT_TRUE(anchor);
  game.Frames(5);  // settled over the level counter
  ASSERT_GT((level->position() - money->position()).xy().Length(), 0.1f);
  anchor->target = "Box_money";
  game.Frames(1);
  EXPECT_NEAR(level->position().x, money->position().x, 0.02);
  EXPECT_NEAR(level->position().y, money->position().y, 0.02);
}

TEST(DestroySceneObjectAnimation, RemovesTheAnimatedObjectAfterItsStateHasPlayed) {
  Game game;
  ASSERT_TRUE(game.ready());
  auto clip = std::make_shared<engine::AnimationClip>(engine::AnimationClip::Fade(0.5f, 1, 0));
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("fade", clip).AddBehaviour<DestroySceneObjectAnimation>();
  GameObject* parent = GameObject::Create("Holder");
  GameObject* faded = GameObject::Create("Glow", parent);
  faded->AddComponent<engine::Animator>()->controller = controller;
  game.Frames(27);
  EXPECT_EQ(game.Count("Glow"), 1);
  game.Frames(6);
  EXPECT_EQ(game.Count("Glow"), 0);
  EXPECT_EQ(game.Count("Holder"), 1);  // only the animator's own object goes
}

}  // namespace
}  // namespace game
