// Screws, wheels and the player level on the game manager: the level rule and its panel, the
// screws counter, the factor labels and the two tall-screen helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "core/currencies.h"
#include "core/level.h"
#include "core/management_app.h"
#include "core/screen_fit.h"
#include "core/stand_in_hooks.h"
#include "core/state/app_statics.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"

namespace game {
namespace {

/// Counts how often its object became active.
class EnableCounter final : public engine::Component {
  TW_COMPONENT(EnableCounter)
 public:
  int* count = nullptr;
  void OnEnable() override {
    if (count) ++*count;
  }
};

/// A process with the counters the manager writes to and a manager whose scene start does not
/// run (these tests set its fields themselves).
class Counters {
 public:
  Counters() {
    engine::Runtime::MakeCurrent(runtime_.get());
    canvas_ = engine::CreateUiObject("Canvas", nullptr);
    canvas_->AddComponent<engine::Canvas>();
    for (const char* name : {"display_screws", "display_wheels", "display_level"})
      engine::CreateUiObject(name, canvas_)->AddComponent<engine::Text>()->text = "0";
    progress = engine::CreateUiObject("progress_level", canvas_)->AddComponent<engine::Image>();
    progress->type = engine::ImageType::Filled;
    engine::GameObject* panel = engine::CreateUiObject("Panel_NewLevel", canvas_);
    panel->AddComponent<EnableCounter>()->count = &panel_opened;
    panel->SetActive(false);
    ManagementApp* component = engine::GameObject::Create("pista2")->AddComponent<ManagementApp>();
    component->set_enabled(false);
    manager = &component->state;
  }
  ~Counters() { engine::Runtime::MakeCurrent(runtime_.get()); }

  std::string Shown(const char* name) { return engine::FindUi<engine::Text>(name)->text; }
  engine::GameObject* Panel() { return engine::GameObject::FindIncludingInactive("Panel_NewLevel"); }
  void Seconds(double s) { engine::HeadlessLoop(*runtime_).RunSeconds(s); }
  engine::GameObject* Add(const char* name) { return engine::CreateUiObject(name, canvas_); }
  engine::Runtime& runtime() { return *runtime_; }

  GameState* manager = nullptr;  // the state of a manager whose scene start does not run
  engine::Image* progress = nullptr;
  int panel_opened = 0;

 private:
  std::unique_ptr<engine::Runtime> runtime_ = std::make_unique<engine::Runtime>();
  engine::GameObject* canvas_ = nullptr;
};

TEST(LevelRule, MergesFillTheBarAndALevelUpOpensThePanelOnce) {
  struct Case {
    int level;
    float progress;
    float amount;
    int level_after;
    float progress_after;
    int panels;
  };
  const Case cases[] = {
      {0, 0.6f, 0.5f, 1, 0.1f, 1},   // level 0 counts the whole amount
      {4, 0.0f, 0.5f, 4, 0.125f, 0},  // from level 1 on the amount is divided by the level
      {1, 0.0f, 3.0f, 2, 2.0f, 1},   // never more than one level in one call
      {2, 2.0f, 0.5f, 3, 1.25f, 1},  // ... so the next call raises it again
      {0, 0.5f, 0.5f, 1, 0.0f, 1},   // a full bar is a level
      {3, 0.0f, 0.0f, 3, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " progress " + std::to_string(c.progress) + " amount " +
                 std::to_string(c.amount));
    Counters scene;
    std::vector<std::pair<std::string, double>> reports;
    testing::StandIn<testing::GamesServiceCalls>().report_progress = [&](const std::string& name, int num, double total) {
      EXPECT_EQ(num, 1);
      reports.emplace_back(name, total);
    };
    scene.manager->progress.level = c.level;
    scene.manager->progress.level_progress = c.progress;
    AddLevel(scene.manager->progress, c.amount);
    EXPECT_EQ(scene.manager->progress.level, c.level_after);
    EXPECT_NEAR(scene.manager->progress.level_progress, c.progress_after, 1e-6);
    EXPECT_EQ(scene.Shown("display_level"), std::to_string(c.level_after));
    EXPECT_NEAR(scene.progress->fillAmount(), std::min(1.f, c.progress_after), 1e-6);
    if (c.panels) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].first, "ReachLevel");
      EXPECT_EQ(reports[0].second, c.level_after);
    } else {
      EXPECT_TRUE(reports.empty());
    }
    // The panel opens half a second (real time) after the level-up, and only once.
    scene.Seconds(0.4);
    EXPECT_FALSE(scene.Panel()->activeSelf());
    scene.Seconds(0.3);
    EXPECT_EQ(scene.Panel()->activeSelf(), c.panels > 0);
    scene.Seconds(2);
    EXPECT_EQ(scene.panel_opened, c.panels);
  }
}

TEST(LevelRule, ThePanelWaitsForTheNewMotoPanelAndTheGuideAndRunsInRealTime) {
  for (const char* blocking : {"Panel_NewMoto", "Panel_Guide"}) {
    SCOPED_TRACE(blocking);
    Counters scene;
    engine::GameObject* other = scene.Add(blocking);
    scene.runtime().time().timeScale = 0;  // the guide holds the game: the panel still comes
    scene.manager->progress.level_progress = 0.9f;
    AddLevel(scene.manager->progress, 0.5f);
    scene.Seconds(3);
    EXPECT_FALSE(scene.Panel()->activeSelf());
    other->SetActive(false);
    scene.Seconds(1.1);
    EXPECT_TRUE(scene.Panel()->activeSelf());
    EXPECT_EQ(scene.panel_opened, 1);
  }
}

TEST(LevelRule, TheLevelReachesItsLeaderboard) {
  Counters scene;
  AppStatics().build_config = engine::BuildConfig::Load(std::filesystem::path(TW_SOURCE_DIR) / "assets");
  std::vector<std::pair<std::int64_t, std::string>> scores;
  testing::StandIn<testing::GamesServiceCalls>().report_score = [&](std::int64_t score, const std::string& id) { scores.emplace_back(score, id); };
  scene.manager->progress.level = 4;
  scene.manager->progress.level_progress = 0.9f;
  AddLevel(scene.manager->progress, 0.5f);
  AddScrews(scene.manager->economy, 7, false);
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0], std::make_pair(std::int64_t{5}, AppStatics().build_config->GetString(
                                                           "games_services.leaderboards.leaderboard_levels")));
  EXPECT_EQ(scores[1].first, 7);
  EXPECT_EQ(scores[1].second,
            AppStatics().build_config->GetString("games_services.leaderboards.leaderboard_total_screws_obtained"));
}

TEST(Screws, TheCounterShowsTheTotalOrCountsUpFromWhatItShows) {
  struct Case {
    std::string shown;
    int amount;
    std::string after;
  };
  // screws_save is 40 in every case.
  const Case cases[] = {
      {"12", 5, "17"},  // the count-up adds to the number shown, not to the total
      {"12", 1, "13"},
      {"12", 0, "40"},  // 0 shows the true total
      {"-3", 2, "-1"},
      {"", 3, "3"},     // nothing readable shown: counting starts from 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("shown \"" + c.shown + "\" amount " + std::to_string(c.amount));
    Counters scene;
    scene.manager->economy.screws_save = 40;
    engine::FindUi<engine::Text>("display_screws")->text = c.shown;
    DisplayScrews(scene.manager->economy, c.amount);
    EXPECT_EQ(scene.Shown("display_screws"), c.after);
    EXPECT_EQ(scene.manager->economy.screws_save, 40);
  }
}

TEST(Screws, AddingAndRemovingScrewsAndWheels) {
  Counters scene;
  std::vector<std::tuple<std::string, int, double>> reports;
  testing::StandIn<testing::GamesServiceCalls>().report_progress = [&](const std::string& name, int num, double total) {
    reports.emplace_back(name, num, total);
  };
  GameState& m = *scene.manager;
  m.economy.screws_save = 10;
  m.economy.screws_save_total = 100;
  AddScrews(m.economy, 5, false);  // a reward that flies to the counter: the counter waits for it
  EXPECT_EQ(m.economy.screws_save, 15);
  EXPECT_EQ(m.economy.screws_save_total, 105);
  EXPECT_EQ(scene.Shown("display_screws"), "0");
  AddScrews(m.economy, 5, true);
  EXPECT_EQ(scene.Shown("display_screws"), "20");
  RemoveScrews(m.economy, 25);  // callers check the balance first; the counter shows what is left
  EXPECT_EQ(m.economy.screws_save, -5);
  EXPECT_EQ(m.economy.screws_save_total, 110);
  EXPECT_EQ(scene.Shown("display_screws"), "-5");

  AddWheels(m.economy, 300);
  RemoveWheels(m.economy, 120);
  EXPECT_EQ(m.economy.wheels_save, 180);
  EXPECT_EQ(m.economy.wheels_save_total, 300);
  EXPECT_EQ(scene.Shown("display_wheels"), "180");

  const std::vector<std::tuple<std::string, int, double>> expected = {
      {"EarnScrews", 5, 105}, {"EarnScrews", 5, 110}, {"EarnWheels", 300, 300}};
  EXPECT_EQ(reports, expected);
}

TEST(FactorLabels, EveryLabelOfTheFactorShowsItsBonusAndAFactorOfOneLeavesThemAlone) {
  struct Case {
    float factor;
    const char* earning_or_speed;  // what "display_earning" and "display_speed" show (nullptr: not checked)
    const char* discount;          // what "display_discount" shows
  };
  const Case cases[] = {
      {1.25f, "+25%", "25%"}, {1.1f, "+10%", "10%"}, {2.5f, "+150%", "150%"},
      {0.9f, nullptr, "-10%"}, {0.75f, nullptr, "-25%"}, {1.0f, "scene", "scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    Counters scene;
    // Two labels of each name, one of them hidden (a closed shop tab): both are written.
    std::vector<engine::Text*> labels;
    for (const char* name : {"display_earning", "display_speed", "display_discount"})
      for (bool hidden : {false, true}) {
        engine::GameObject* g = scene.Add(name);
        auto* text = g->AddComponent<engine::Text>();
        text->text = "scene";
        if (hidden) g->SetActive(false);
        labels.push_back(text);
      }
    scene.manager->economy.earning_factor = scene.manager->economy.velocity_factor = scene.manager->economy.discount_factor = c.factor;
    DisplayEarning(scene.manager->economy);
    DisplaySpeed(scene.manager->economy);
    DisplayDiscount(scene.manager->economy);
    if (c.earning_or_speed) {  // earning and speed upgrades only ever raise their factor
      for (int i = 0; i < 4; ++i) EXPECT_EQ(labels[i]->text, c.earning_or_speed) << i;
    }
    for (int i = 4; i < 6; ++i) EXPECT_EQ(labels[i]->text, c.discount) << i;
  }
}

TEST(FactorLabels, EachFactorWritesOnlyItsOwnLabels) {
  Counters scene;
  auto* earning = scene.Add("display_earning")->AddComponent<engine::Text>();
  auto* speed = scene.Add("display_speed")->AddComponent<engine::Text>();
  auto* discount = scene.Add("display_discount")->AddComponent<engine::Text>();
  scene.manager->economy.earning_factor = 1.5f;
  scene.manager->economy.velocity_factor = 1.2f;
  scene.manager->economy.discount_factor = 0.8f;
  DisplaySpeed(scene.manager->economy);
  EXPECT_EQ(earning->text, "");
  EXPECT_EQ(speed->text, "+20%");
  DisplayEarning(scene.manager->economy);
  DisplayDiscount(scene.manager->economy);
  EXPECT_EQ(earning->text, "+50%");
  EXPECT_EQ(discount->text, "-20%");
}

TEST(ScreenFit, TheGameViewKeeps16By9SoNoPhoneMovesTheBinOrSqueezesTheShop) {
  struct Screen {
    int width, height;
  };
  // Every screen shape gets the 9:16 game view with bars around it, and the helpers measure that
  // view: a 19.5:9 phone no longer moves the bin over the money counter, nor a 3:4 tablet out of
  // the view.
  const Screen screens[] = {{1080, 1920}, {1080, 2340}, {1080, 2400}, {1440, 3200},
                            {720, 1280},  {1536, 2048}, {1080, 1620}};
  for (const Screen& c : screens) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Counters scene;
    scene.runtime().device().screen_width = c.width;
    scene.runtime().device().screen_height = c.height;
    engine::GameObject* entry = engine::GameObject::Create("buy_Speed1");
    entry->SetLocalScale({1, 1, 1});
    TransformScale(*entry);
    EXPECT_NEAR(entry->localScale().x, 1, 1e-5);
    EXPECT_EQ(entry->localScale().y, 1);
    EXPECT_EQ(entry->localScale().z, 0);

    engine::GameObject* bin = engine::GameObject::Create("garbage");
    bin->SetPosition({1.42f, 2.74f, 3});
    TransformPosition(*bin);
    EXPECT_NEAR(bin->position().x, 1.42f, 1e-5);
    EXPECT_FLOAT_EQ(bin->position().y, 2.74f);
    EXPECT_EQ(bin->position().z, 0);
  }
}

}  // namespace
}  // namespace game
