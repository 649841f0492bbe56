// The games-services scripts in a running game: the service's answers reach the game's flags on
// the main thread only, a quit does not end the process before the cloud copy is written, a
// start-up read that lands late does not change what a save commits, signing out stops every
// report, and a player who is not signed in is invited to connect instead of seeing the
// service's screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/game_process.h"
#include "core/state/game_state.h"
#include "core/state/services_statics.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/game_object.h"
#include "services/cloud_copy.h"
#include "services/platform/cloud_folder.h"
#include "services/platform/simulated_games_service.h"
#include "services/services_script.h"
#include "services/simulated_services.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::GameProcess;
using testing::TempDir;

const char* const kGuideDone = "GuideWelcome:1|GuideMerge:1|GuideRun:1|ScrewsSave:5";

/// A booted game whose games service behaves as `world` says, its cloud folder beside the data.
struct ServicesGame {
  explicit ServicesGame(SimulatedServices world = SignedIn(), std::map<std::string, std::string> records = {}) {
    records.emplace("others", kGuideDone);
    testing::WriteRecords(dir.path(), records);
    world.cloud_dir = cloud.path();
    process.runtime().Statics<SimulatedServices>() = world;
    // The loading scene may wait up to 13 s for the cloud read.
    StartProcess(process.runtime());
    int frames_in_game = 0;
    booted = engine::HeadlessLoop(process.runtime()).RunUntil(
        [&] { return process.runtime().scenes().activeSceneName() == "GameScene" && ++frames_in_game > 1; }, 20 * 60);
  }
  static SimulatedServices SignedIn() {
    SimulatedServices world;
    world.services_signin = true;
    return world;
  }
  void RunSeconds(double seconds) { process.RunFrames(static_cast<int>(seconds * 60)); }
  ServicesScriptStatics& flags() {
    process.manager();  // makes this process current
    return ServicesScriptStatics::Current();
  }
  /// The game's bytes in the cloud saved game ("" when there is none).
  std::string CloudBytes() {
    games::CloudFolder folder(cloud.path());
    return folder.ReadSavedGame(kCloudSavedGameName).bytes;
  }
  /// The records the cloud saved game holds, opened as another install of the game opens them
  /// ("" when there is none; a failure when they are not sealed as the game seals them).
  std::string Cloud() {
    const std::string bytes = CloudBytes();
    if (bytes.empty()) return "";
    const OpenedCloudCopy opened = OpenCloudCopy(*testing::OpenStore(another_install.path()), bytes);
    EXPECT_EQ(opened.problem, CloudCopyProblem::kNone) << opened.detail;
    return opened.joined;
  }
  games::AccountRecord Account() {
    std::vector<std::string> problems;
    return games::CloudFolder(cloud.path()).ReadAccount(problems);
  }

  TempDir dir, cloud, another_install;
  GameProcess process{dir.path()};
  bool booted = false;
};

TEST(GamesServices, TheServicesAnswersChangeTheFlagsOnTheMainThreadOnly) {
  ServicesGame g;
  ASSERT_TRUE(g.booted);
  ServicesScriptStatics& flags = g.flags();
  EXPECT_EQ(flags.services_run, 1);
  EXPECT_TRUE(flags.services_on && flags.services_allow);
  EXPECT_TRUE(ServicesScript::SignedIn());

  SetPlayerPrefData(*g.process.game());
  ASSERT_TRUE(flags.services_is_running);
  // The service answers on its own thread while its clock runs; the flag stays set until the
  // answer's work has run on the main thread, in a frame.
  games::SimulatedGamesService* service = GoogleServicesScript::platform();
  auto opened = [&] {
    int n = 0;
    for (const std::string& line : g.process.runtime().log().Lines()) n += line.find("SaveGameOpened") != std::string::npos;
    return n;
  };
  const int opened_before = opened();  // the start-up read's
  service->Pump(service->clock() + games::SimulatedGamesService::kAnswerDelay);
  EXPECT_EQ(service->pending(), 0u) << "the open was answered, and nothing more was asked yet";
  EXPECT_TRUE(flags.services_is_running);
  EXPECT_EQ(opened(), opened_before) << "its work waits for the main thread";
  g.process.RunFrames(1);  // the open's answer asks for the commit
  EXPECT_EQ(opened(), opened_before + 1);
  EXPECT_TRUE(flags.services_is_running);
  g.RunSeconds(0.5);
  EXPECT_FALSE(flags.services_is_running);
  EXPECT_TRUE(g.Cloud() == g.process.statics().playerpref_data);
}

TEST(GamesServices, AQuitWaitsForTheCloudCopyOfItsOwnSave) {
  ServicesGame g;
  ASSERT_TRUE(g.booted);
  GameState* game = g.process.game();
  SetPlayerPrefData(*game);  // a transfer under way when the player quits
  game->economy.screws_save = 42;
  g.process.runtime().SendApplicationQuit();
  EXPECT_NE(g.process.Record("others").find("ScrewsSave:42|"), std::string::npos) << "the quit's save was not dropped";
  EXPECT_NE(g.Cloud().find("ScrewsSave:42|"), std::string::npos) << g.Cloud().substr(0, 80);
  EXPECT_FALSE(g.flags().services_is_running);
}

TEST(GamesServices, AStartUpReadThatLandsLateDoesNotChangeWhatASaveCommits) {
  SimulatedServices world = ServicesGame::SignedIn();
  world.services_read = "delay";
  world.services_read_delay = 15;  // still under way when the loading scene gives up, at 13 s
  const std::string older =
      "Moto1Status:2#Slot1Status:1#MoneySave:0|MoneySaveK:9#GuideWelcome:1|ScrewsSave:1#ServicesAllow:True|PlayTime:0.5|Ads:True";
  world.services_cloud = older;
  ServicesGame g(world);
  ASSERT_TRUE(g.booted);
  ServicesScriptStatics& flags = g.flags();
  ASSERT_EQ(flags.services_run, 0) << "the read is still under way";
  EXPECT_FALSE(flags.services_is_running) << "the loading scene let saves go on after 11 s";
  SetPlayerPrefData(*g.process.game());  // its open is answered before the read, its commit after
  const std::string saved = g.process.statics().playerpref_data;
  g.RunSeconds(3);
  EXPECT_EQ(flags.services_run, 1) << "the read ended";
  EXPECT_TRUE(g.process.statics().playerpref_data == older) << "a successful read holds the cloud copy";
  EXPECT_TRUE(g.Cloud() == saved) << "the commit wrote the save, not what the read brought";
  EXPECT_TRUE(g.process.Logged("SaveUpdate: Success"));
}

TEST(GamesServices, ACloudCopyThatFailsItsSealLosesToTheDeviceAndTheNextSaveSealsAGoodOne) {
  const std::string richer =
      "Moto1Status:2#Slot1Status:1#MoneySave:0|MoneySaveK:9#GuideWelcome:1|ScrewsSave:900#ServicesAllow:True|PlayTime:90000|Ads:True";
  struct Case {
    const char* form;
    CloudCopyProblem problem;
  } cases[] = {
      {"plain", CloudCopyProblem::kNotSealed}, {"edited", CloudCopyProblem::kEdited},
      {"cut", CloudCopyProblem::kTruncated},   {"foreign", CloudCopyProblem::kForeign},
      {"other-format", CloudCopyProblem::kOtherFormat}, {"other-key", CloudCopyProblem::kEdited},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    SimulatedServices world = ServicesGame::SignedIn();
    world.services_cloud = richer;
    world.services_cloud_form = c.form;
    ServicesGame g(world);
    ASSERT_TRUE(g.booted);
    EXPECT_TRUE(g.process.Logged("cloud saved game ignored: " + std::string(DescribeCloudProblem(c.problem))));
    EXPECT_TRUE(g.process.Logged("get local save data"));
    EXPECT_FALSE(g.process.Logged("get cloud save data"));
    EXPECT_EQ(g.flags().services_run, 1) << "read: the saves go on committing to the cloud";
    EXPECT_EQ(g.process.game()->economy.screws_save, 5);
    EXPECT_EQ(g.process.Record("others").find("ScrewsSave:900"), std::string::npos);

    SetPlayerPrefData(*g.process.game());
    g.RunSeconds(1);
    EXPECT_FALSE(g.flags().services_is_running);
    EXPECT_NE(g.Cloud().find("ScrewsSave:5|"), std::string::npos) << "a good sealed copy of the device's game";
  }
}

TEST(GamesServices, SigningOutStopsReportsAndCloudCopies) {
  ServicesGame g;
  ASSERT_TRUE(g.booted);
  g.RunSeconds(0.5);
  const games::AccountRecord before = g.Account();
  EXPECT_EQ(before.best_scores.size(), 0u) << "level 0: no scores at the start";

  ServicesScript::SwitchConnection();  // signed in: signs out
  ServicesScriptStatics& flags = g.flags();
  EXPECT_FALSE(ServicesScript::SignedIn());
  EXPECT_FALSE(flags.services_allow);
  EXPECT_FALSE(flags.services_on);
  ReportProgress("ReachLevel", 1, 60);
  ReportLeaderboard("leaderboard_levels", 60);
  g.RunSeconds(0.5);
  EXPECT_EQ(g.Account(), before);

  const std::string cloud = g.CloudBytes();
  g.process.game()->economy.screws_save = 77;
  SetPlayerPrefData(*g.process.game());
  g.RunSeconds(0.5);
  EXPECT_EQ(flags.services_run, 2);
  EXPECT_EQ(g.CloudBytes(), cloud) << "no cloud copy once signed out";
  EXPECT_NE(g.process.Record("services").find("ServicesAllow:False"), std::string::npos);
  EXPECT_NE(g.process.Record("others").find("ScrewsSave:77|"), std::string::npos);
}

TEST(GamesServices, TheScreensOpenForASignedInPlayerAndInviteTheOthersToConnect) {
  using Screen = games::SimulatedGamesService::Presentation::Screen;
  struct Case {
    const char* what;
    bool signin;
    std::string installer;
    Screen achievements;  // what ShowAchievements shows
    bool invitation;      // "Panel_ConnectServices" opens instead
  } cases[] = {
      {"signed in", true, "", Screen::kAchievements, false},
      {"not signed in", false, "", Screen::kNone, true},
      {"an Amazon install", true, "com.amazon.venezia", Screen::kNone, false},
      {"an OPPO install", false, "com.coloros.filemanager", Screen::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedServices world;
    world.services_signin = c.signin;
    TempDir dir, cloud;
    testing::WriteRecords(dir.path(), {{"others", kGuideDone}});
    GameProcess process(dir.path());
    process.runtime().device().installer_package = c.installer;
    world.cloud_dir = cloud.path();
    process.runtime().Statics<SimulatedServices>() = world;
    ASSERT_TRUE(process.Boot());
    process.manager();
    Hooks().games().ShowAchievements();
    process.RunFrames(10);
    games::SimulatedGamesService* service = GoogleServicesScript::platform();
    EXPECT_EQ(service ? service->presentation().screen : Screen::kNone, c.achievements);
    EXPECT_EQ(engine::GameObject::Find("Panel_Achievements") != nullptr, c.achievements == Screen::kAchievements);
    EXPECT_EQ(engine::GameObject::Find("Panel_ConnectServices") != nullptr, c.invitation);
    if (engine::GameObject* invitation = engine::GameObject::FindIncludingInactive("Panel_ConnectServices")) invitation->SetActive(false);
    Hooks().games().ShowLeaderboards();
    process.RunFrames(10);
    EXPECT_EQ(engine::GameObject::Find("Panel_Leaderboards") != nullptr, c.achievements == Screen::kAchievements);
    EXPECT_EQ(engine::GameObject::Find("Panel_ConnectServices") != nullptr, c.invitation);
  }
}

}  // namespace
}  // namespace game
