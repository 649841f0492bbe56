// The game manager in a running game scene: what the scene start does with the saved game and
// the day, the panels it opens, where it puts the screen's controls, and when it saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game_process.h"
#include "stand_in_hooks.h"
#include "scenes/game_scene.h"
#include "core/state/services_statics.h"

namespace game {
namespace {

using testing::GameProcess;
using testing::TempDir;
using testing::WriteRecords;

// Tests boot a simulated process on a temporary directory with the clock fixed at kToday, then
// compare the loaded state, the objects on screen, the log and the stored records with what the
// start or the save should leave. The start reads everything it depends on during Boot, so the
// records, device settings, hooks and any replacement scene have to be in place before that call.
// The save tests go on by changing the state in memory, asking for a save, and reading the result
// from the records, a second process on the same directory or a reloaded scene.
const engine::UtcTime kToday = engine::FromParts(2026, 12, 23, 10, 0, 0);

/// The game scene with the controls of the main screen that later parts of the game bring.
/// The game scene with every control the start touches; those the scene does not have yet are
/// added as plain stand-ins.
void GameSceneWithControls() {
  // The real scene comes first, so that the checks below only fill gaps and never double a control
  // it already has.
  BuildGameScene();
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  // Looks at inactive objects too; a control that exists but is hidden would otherwise count as
  // missing and get a second object of the same name.
  auto missing = [](const char* name) { return engine::GameObject::FindIncludingInactive(name) == nullptr; };
  for (const char* name : {"Box_progressbar", "Button_LastBuyed", "Button_Turbo", "Button_Shop", "Box_wheels"})
    if (missing(name)) engine::CreateUiObject(name, canvas);
  // These two also need a Button, because the guide test reads whether their buttons are enabled.
  for (const char* name : {"Box_screws", "Box_level"})
    if (missing(name)) engine::CreateUiObject(name, canvas)->AddComponent<engine::Button>();
  if (missing("garbage")) engine::GameObject::Create("garbage")->SetPosition({2, -2.7f, 0});
  // The clip is set by name only; a test that expects the source to play registers the sound data
  // with AddMusicClip before Boot.
  if (missing("music")) {
    auto* music = engine::GameObject::Create("music")->AddComponent<engine::AudioSource>();
    music->clip = "music_game";
    music->loop = true;
  }
}

/// A short silent clip under the background music's name.
void AddMusicClip(engine::Runtime& runtime) {
  engine::AudioClipData clip;
  clip.name = "music_game";
  clip.samples.assign(2205, 0);
  clip.loop = true;
  engine::AddAudioClips(runtime.resources(), {{"music_game", clip}});
}

/// "others" with the introduction seen and the given items after it.
std::string Others(const std::string& items = "") {
  // The separator is added only when items follow, so no empty entry ends the record:
  // Others("ScrewsSave:3") gives "GuideWelcome:1|GuideMerge:1|GuideRun:1|ScrewsSave:3".
  return "GuideWelcome:1|GuideMerge:1|GuideRun:1" + (items.empty() ? "" : "|" + items);
}

// No records are written here, so the values checked are the defaults of a new game. Both network
// states run because the first daily reward and the stored date depend on the connection.
TEST(ManagementAppStart, FirstStartOnlineAndOffline) {
  for (bool online : {true, false}) {
    TempDir dir;
    GameProcess process(dir.path(), kToday);
    process.runtime().device().network_reachable = online;
    // An introduction that keeps running for the whole test.
    int introductions = 0;
    // The hook only counts and never ends the introduction, which is what keeps the later pause
    // from saving.
    testing::StandIn<testing::PanelCalls>(process.hooks()).attach_animated_init = [&](engine::GameObject&) { ++introductions; };
    ASSERT_TRUE(process.Boot());
    GameState* m = process.game();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(introductions, 1);
    EXPECT_EQ(m->guide_flags.Flag("GuideWelcome"), 0);
    EXPECT_EQ(m->airplane_started, !online);
    EXPECT_EQ(engine::FindUi<engine::Text>("display_money")->text, "20.000 K");
    EXPECT_EQ(engine::FindUi<engine::Text>("display_money_persec")->text, "0 /sec");
    // Online, the first start already counts as day 1 and stores the date. Offline, neither
    // happens, so the day is not used up by a start without a connection.
    EXPECT_EQ(m->rewards.fidelity_reward_status["FidelityDay1"], online ? 1 : 0);
    EXPECT_EQ(m->rewards.fidelity_reward_status["FidelityDay2"], 0);
    EXPECT_EQ(m->rewards.roulette_pending_videos, 3);
    EXPECT_EQ(m->rewards.last_connection_date, online ? std::optional<std::string>("12/23/2026") : std::nullopt);
    // The keys are built from the number, Slot1Status to Slot15Status. The first three slots are
    // open and the other twelve closed; the lines below follow the same pattern over ten.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(m->board.slot_status["Slot" + FormatInt(i) + "Status"], i <= 3 ? 1 : 0);
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(m->board.line_status["Line" + FormatInt(j) + "Status"], j <= 3 ? 1 : 0);
    EXPECT_EQ(m->catalogue.moto_status["Moto1Status"], 2);
    EXPECT_EQ(m->catalogue.moto_status["Moto2Status"], 0);
    // The introduction runs instead of the normal start, and nothing is saved during it.
    EXPECT_NE(engine::GameObject::Find("Panel_Animated"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Panel_Connection"), nullptr);
    // A pause normally saves, so the empty money record afterwards shows that the running
    // introduction held the save back.
    process.runtime().SendApplicationPause(true);
    EXPECT_EQ(process.Record("money"), "");
    EXPECT_TRUE(process.Logged("After first Scene loaded"));
  }
}

// A new day fills the prize wheel back up to 3 videos even offline, but the next daily reward and
// the new date need a connection. The row from a year ago has the same day and month as today, so
// it fails if the comparison leaves out the year.
TEST(ManagementAppStart, DaysMoveTheDailyRewardsAndThePrizeWheel) {
  struct Case {
    const char* what;
    const char* last_date;
    bool online;
    int day1, day2, roulette;
    const char* date_after;
  } cases[] = {
      {"same day", "12/23/2026", true, 1, 0, 1, "12/23/2026"},
      {"next day", "12/22/2026", true, 1, 1, 3, "12/23/2026"},
      {"next day offline", "12/22/2026", false, 1, 0, 3, "12/22/2026"},
      {"a year ago", "12/23/2025", true, 1, 1, 3, "12/23/2026"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // One video is left in the saved game, a value that differs from the refill of 3, so a kept
    // count and a refilled one can be told apart.
    WriteRecords(dir.path(), {{"others", Others(std::string("FidelityDay1:1|RoulettePendingVideos:1|LastConnectionDate:") +
                                                c.last_date)}});
    GameProcess process(dir.path(), kToday);
    process.runtime().device().network_reachable = c.online;
    ASSERT_TRUE(process.Boot()) << c.what;
    GameState* m = process.game();
    EXPECT_EQ(m->rewards.fidelity_reward_status["FidelityDay1"], c.day1) << c.what;
    EXPECT_EQ(m->rewards.fidelity_reward_status["FidelityDay2"], c.day2) << c.what;
    EXPECT_EQ(m->rewards.roulette_pending_videos, c.roulette) << c.what;
    // Offline the old date stays, 12/22/2026 in the third row, so a later start with a connection
    // still sees a new day.
    EXPECT_EQ(m->rewards.last_connection_date.value_or(""), c.date_after) << c.what;
    // The normal start: no introduction; the connection panel only offline.
    EXPECT_EQ(engine::GameObject::Find("Panel_Animated"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Panel_Connection") != nullptr, !c.online) << c.what;
  }
}

// The limit is strict: 5 minutes away offers nothing and 6 offers 6. Long absences are capped, so
// 500 minutes offer 120, and without a running moto there is nothing to offer however long the
// player was away.
TEST(ManagementAppStart, OfflineEarningsAreOfferedAfterMoreThanFiveMinutesAway) {
  struct Case {
    int minutes_away;
    bool running;
    int offered;  // -1: the panel stays closed
  } cases[] = {{4, true, -1}, {5, true, -1}, {6, true, 6}, {500, true, 120}, {500, false, -1}};
  for (const Case& c : cases) {
    TempDir dir;
    // The record holds a minute count, not a duration, so the absence is subtracted from the count
    // for kToday. At most 500 minutes, a little over eight hours, are taken off, which stays well
    // inside the same year.
    const int saved = MinutesSincePreviousNewYear(kToday) - c.minutes_away;
    WriteRecords(dir.path(), {{"others", Others("TotalMinutes:" + FormatInt(saved))}});
    GameProcess process(dir.path(), kToday);
    int offered = -1;
    // One moto is on the board in each case; only its running flag decides whether there were
    // earnings.
    testing::StandIn<testing::BoardCalls>(process.hooks()).board_motos = [&] { return std::vector<BoardMotoEarning>{{c.running, 1, ""}}; };
    testing::StandIn<testing::PanelCalls>(process.hooks()).set_bonification_minutes = [&](engine::GameObject& panel, int minutes) {
      EXPECT_EQ(panel.name(), "Panel_Bonification");
      offered = minutes;
    };
    ASSERT_TRUE(process.Boot());
    // After the start this field holds the minutes away, no longer the count that was read from
    // the record.
    EXPECT_EQ(process.game()->rewards.total_minutes, c.minutes_away);
    EXPECT_TRUE(process.Logged("minuts since last init: " + FormatInt(c.minutes_away)));
    EXPECT_EQ(offered, c.offered) << c.minutes_away;
    EXPECT_EQ(engine::GameObject::Find("Panel_Bonification") != nullptr, c.offered >= 0) << c.minutes_away;
  }
}

// With the ninth upgrade owned, the stored 1.9 is replaced before the income is worked out: 10 ×
// 1.5 gives 15 for speed and 10 × 2.5 gives 25 for earning. Without the upgrade 1.9 is kept, so 10
// × 1.9 gives 19.
TEST(ManagementAppStart, IncomeUsesTheFactorsTheEquipmentRepairLeaves) {
  // A moto running at 10 a second; older saves kept 1.9 for the top speed or earning upgrade.
  struct Case {
    const char* others;
    const char* income;
  } cases[] = {
      {"VelocityFactor:1.9|EquipmentSpeed9:1", "15 /sec"},
      {"EarningFactor:1.9|EquipmentEarning9:1", "25 /sec"},
      {"VelocityFactor:1.9|EquipmentSpeed9:0", "19 /sec"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteRecords(dir.path(), {{"others", Others(c.others)}});
    GameProcess process(dir.path(), kToday);
    bool running = true;
    // The flag is captured by reference, so clearing it later changes what the board reports
    // without a new hook.
    testing::StandIn<testing::BoardCalls>(process.hooks()).board_motos = [&] { return std::vector<BoardMotoEarning>{{running, 10, ""}}; };
    ASSERT_TRUE(process.Boot());
    EXPECT_EQ(engine::FindUi<engine::Text>("display_money_persec")->text, c.income) << c.others;
    // Taking the moto off the track takes its whole rate away again.
    GameState* m = process.game();
    // The rate is computed from the factors now in the state, not from the saved text. With the
    // saved 1.9 the first case would take away 19 from an income of 15, and the removal would be
    // refused.
    const FloatAmount rate = RunningMotoRatePerSec(10, "", m->economy.earning_factor, m->economy.velocity_factor);
    running = false;
    EXPECT_TRUE(RemoveMoneyPerSec(rate.letter, rate.amount)) << c.others;
    EXPECT_EQ(engine::FindUi<engine::Text>("display_money_persec")->text, "0 /sec") << c.others;
  }
}

// The narrower the screen, the closer the two side buttons move to the middle: width divided by
// height gives 0.75, about 0.65 and 0.5, for x values of 1.0, 0.95 and 0.9.
TEST(ManagementAppStart, TurboAndShopButtonsFollowTheScreenShape) {
  struct Case {
    int width, height;
    float x;
  } cases[] = {{1080, 1440, 1.0f}, {1080, 1662, 0.95f}, {1080, 2160, 0.9f}};  // ratios 0.75, 0.65, 0.5
  for (const Case& c : cases) {
    TempDir dir;
    GameProcess process(dir.path(), kToday);
    process.runtime().device().screen_width = c.width;
    process.runtime().device().screen_height = c.height;
    // The three guide flags keep the buttons visible. A hidden one would not be found by name, and
    // screen_of uses the result without a null check.
    WriteRecords(dir.path(), {{"others", Others("GuideStore:1|GuideTurbo:1|GuideLastBuyed:1")}});
    process.runtime().scenes().Register("GameScene", GameSceneWithControls);
    ASSERT_TRUE(process.Boot());
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto screen_of = [&](const char* name) {
      return engine::GameObject::Find(name)->GetComponent<engine::RectTransform>()->LocalToScreen({0, 0});
    };
    // Controls and world points use different coordinates, so both are turned into screen pixels
    // before they are compared. Half a pixel is allowed for rounding.
    auto expect_at = [&](const char* name, engine::Vec3 world) {
      engine::Vec3 want = camera->WorldToScreenPoint(world);
      engine::Vec2 got = screen_of(name);
      EXPECT_NEAR(got.x, want.x, 0.5f) << name << " on " << c.width << "x" << c.height;
      EXPECT_NEAR(got.y, want.y, 0.5f) << name << " on " << c.width << "x" << c.height;
    };
    expect_at("Button_Turbo", {-c.x, -2.9f, 0});
    expect_at("Button_Shop", {c.x, -2.9f, 0});
    expect_at("Button_LastBuyed", {0, -2.9f, 0});
    // The money box and the progress bar keep the same world position on all three shapes, as does
    // the button in the middle.
    expect_at("Box_money", {0.25f, 2.7f, 0});
    expect_at("Box_progressbar", {0, 2.175f, 0});
  }
}

// The record leaves out the flags for the last bought button, turbo and the garbage, so the start
// has to hide controls that the scene does contain.
TEST(ManagementAppStart, ControlsTheGuideHasNotIntroducedAreHidden) {
  TempDir dir;
  WriteRecords(dir.path(), {{"others", Others("GuideStore:1|GuideWheels:1|GuideMenu:1")}});
  GameProcess process(dir.path(), kToday);
  process.runtime().scenes().Register("GameScene", GameSceneWithControls);
  ASSERT_TRUE(process.Boot());
  EXPECT_NE(engine::GameObject::Find("Button_Shop"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Box_wheels"), nullptr);
  // Find passes over inactive objects, so null here means hidden; GameSceneWithControls made sure
  // the object was there.
  EXPECT_EQ(engine::GameObject::Find("Button_LastBuyed"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Button_Turbo"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("garbage"), nullptr);
  // The screws box is not hidden like the others: it stays on screen and only its button stops
  // reacting.
  EXPECT_FALSE(engine::FindUi<engine::Button>("Box_screws")->enabled());
  EXPECT_TRUE(engine::FindUi<engine::Button>("Box_level")->enabled());
}

TEST(ManagementAppStart, MusicStartsMutedWhenSwitchedOffOrDuringTurbo) {
  struct Case {
    const char* others;
    bool muted;
  } cases[] = {
      {"GuideWelcome:1|SettingsMusic:1", false},
      {"GuideWelcome:1|SettingsMusic:0", true},
      {"GuideWelcome:1|SettingsMusic:1|TurboTime:20", true},
      {"GuideWelcome:0|SettingsMusic:1|TurboTime:20", false},  // the introduction: turbo does not count
      {"GuideWelcome:0|SettingsMusic:0", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteRecords(dir.path(), {{"others", c.others}});
    GameProcess process(dir.path(), kToday);
    AddMusicClip(process.runtime());
    process.runtime().scenes().Register("GameScene", GameSceneWithControls);
    ASSERT_TRUE(process.Boot());
    auto* music = engine::GameObject::Find("music")->GetComponent<engine::AudioSource>();
    // Muted music still plays, so switching it on later only needs the mute lifted.
    EXPECT_TRUE(music->isPlaying()) << c.others;
    EXPECT_EQ(music->mute(), c.muted) << c.others;
  }
}

// The start has to reach its neighbours in a fixed order: banner, board, turbo, alerts, scores,
// and last the two motos for a player who has seen the welcome but not the merge guide. The empty
// slot record makes the board fall back to its default, slot 1 open.
TEST(ManagementAppStart, StartTalksToTheSubsystemsAroundIt) {
  TempDir dir;
  WriteRecords(dir.path(), {{"others", "GuideWelcome:1|GuideMerge:0|Level:4|UnlockMotos:6|MergesDone:10.9|"
                                       "SmashedInsects:3|SprintsDone:2|VideosSeen:1|ScrewsSaveTotal:77|TurboTime:12.5|"
                                       "SettingsMusic:1"},
                            {"slot", ""}});
  GameProcess process(dir.path(), kToday);
  auto& board = testing::StandIn<testing::BoardCalls>(process.hooks());
  auto& ads = testing::StandIn<testing::AdsCalls>(process.hooks());
  auto& turbo = testing::StandIn<testing::TurboCalls>(process.hooks());
  auto& games = testing::StandIn<testing::GamesServiceCalls>(process.hooks());
  auto& events = testing::StandIn<testing::EventCalls>(process.hooks());
  // All hooks write to this one list, so the order between different subsystems is checked and not
  // only the calls to each.
  std::vector<std::string> calls;
  ads.show_banner = [&] { calls.push_back("banner"); };
  // The slot is read inside the hook, which shows that the saved game was already loaded when the
  // board was set up.
  board.set_up_board = [&](GameState& m) { calls.push_back("board slot1=" + FormatInt(m.board.slot_status["Slot1Status"])); };
  turbo.apply_turbo_time = [&](float s) { calls.push_back("turbo " + FormatFloat(s)); };
  board.allocate = [&](const std::string& moto, const std::string& box, const std::string& letter, float price, bool queue,
                       bool priority) {
    calls.push_back("allocate " + moto + " " + box + " '" + letter + "' " + FormatFloat(price) + " " +
                    FormatBool(queue) + " " + FormatBool(priority));
    return true;
  };
  games.report_score = [&](std::int64_t score, const std::string& board) {
    calls.push_back("score " + std::to_string(score) + " " + board);
  };
  events.set_fidelity_alert = [&](GameState&) { calls.push_back("fidelity alert"); };
  events.set_roulette_alert = [&](GameState&) { calls.push_back("roulette alert"); };
  ASSERT_TRUE(process.Boot());
  const std::vector<std::string> expected = {
      "banner",
      "board slot1=1",
      "turbo 12.5",
      "fidelity alert",
      "roulette alert",
      "score 6 CgkIu4WKsZcVEAIQAQ",
      "score 4 CgkIu4WKsZcVEAIQAg",
      "score 10 CgkIu4WKsZcVEAIQAw",
      "score 3 CgkIu4WKsZcVEAIQBA",
      "score 2 CgkIu4WKsZcVEAIQBQ",
      "score 1 CgkIu4WKsZcVEAIQBg",
      "score 77 CgkIu4WKsZcVEAIQBw",
      "allocate Moto1 Box5 '' 0 False False",
      "allocate Moto1 Box5 '' 0 False False",
  };
  // Scores are whole numbers, so the 10.9 merges are reported as 10, while the analytics event
  // below keeps 10.9.
  EXPECT_EQ(calls, expected);
  // Without this flag the test would pass even if the event was never sent, because the loop would
  // have nothing to check.
  bool found = false;
  for (const auto& e : process.runtime().analytics().Events())
    if (e.name == "gameStart") {
      found = true;
      EXPECT_EQ(e.FieldText("language"), "English");
      EXPECT_EQ(e.FieldText("level"), "4");
      EXPECT_EQ(e.FieldText("motos"), "6");
      EXPECT_EQ(e.FieldText("merge"), "10.9");
    }
  EXPECT_TRUE(found);
}

// ---- saving -------------------------------------------------------------------------------------

TEST(ManagementAppSave, PauseAndQuitSaveTheFiveRecords) {
  TempDir dir;
  WriteRecords(dir.path(), {{"others", Others()}});
  {
    // The inner block ends the first process before the second one opens the same directory.
    GameProcess process(dir.path(), kToday);
    ASSERT_TRUE(process.Boot());
    process.game()->economy.screws_save = 17;
    process.runtime().SendApplicationPause(true);
    EXPECT_TRUE(process.Logged("OnApplicationPause: True"));
    // rfind with position 0 tests only the start of the text, so the record must begin with the
    // new game's 20 K and may go on with further letters.
    EXPECT_EQ(process.Record("money").rfind("MoneySave:0|MoneySaveK:20|", 0), 0u);
    EXPECT_NE(process.Record("others").find("ScrewsSave:17|"), std::string::npos);
    // The joined text holds the records in a fixed order, moto, slot, money, others, services,
    // separated by "#". The cloud copy in a later test is built the same way, so a change of order
    // breaks reading as well as writing.
    const std::string joined = process.statics().playerpref_data;
    EXPECT_EQ(joined, process.Record("moto") + "#" + process.Record("slot") + "#" + process.Record("money") + "#" +
                          process.Record("others") + "#" + process.Record("services"));
    // A value different from the 17 of the pause shows that the quit made a save of its own.
    process.game()->economy.screws_save = 18;
    process.runtime().SendApplicationQuit();
  }
  // The next process reads what the quit saved, from the disk.
  GameProcess again(dir.path(), kToday);
  ASSERT_TRUE(again.Boot());
  EXPECT_EQ(again.game()->economy.screws_save, 18);
  EXPECT_TRUE(again.Logged("get local save data"));
}

TEST(ManagementAppSave, PlayTimeGrowsByTheGameTimeAtEverySave) {
  TempDir dir;
  WriteRecords(dir.path(), {{"others", Others()}, {"services", "ServicesAllow:False|PlayTime:100|Ads:True"}});
  GameProcess process(dir.path(), kToday);
  ASSERT_TRUE(process.Boot());
  process.RunFrames(600);
  // Taken after the frames have run. No frame runs between here and the two saves, so both add
  // exactly this time and the totals can be compared without a tolerance.
  const double game_time = process.runtime().time().time;
  SetPlayerPrefData(*process.game());
  EXPECT_DOUBLE_EQ(process.statics().play_time, 100 + game_time);
  // The fields around the play time pass through the save unchanged.
  EXPECT_EQ(process.Record("services"), "ServicesAllow:False|PlayTime:" + FormatDouble(100 + game_time) + "|Ads:True");
  SetPlayerPrefData(*process.game());  // the time since the app started, again
  EXPECT_DOUBLE_EQ(process.statics().play_time, 100 + 2 * game_time);
}

TEST(ManagementAppSave, AGameLoadedFromTheCloudSavesAsNewerThanThatCopy) {
  // A reinstalled device (play time 0) starts from the cloud copy, the player goes on, and the
  // save reaches only the device. The next start must not go back to the older cloud copy.
  const std::string cloud = "Moto1Status:2#Slot1Status:1#MoneySave:0|MoneySaveK:99#" + Others("ScrewsSave:77") +
                            "#ServicesAllow:True|PlayTime:800|Ads:True";
  TempDir dir;
  {
    GameProcess process(dir.path(), kToday);
    // Set before Boot, the joined text stands for a copy already fetched from the cloud. Its play
    // time of 800 beats the device's 0, so the start takes it.
    process.statics().playerpref_data = cloud;
    ASSERT_TRUE(process.Boot());
    ASSERT_TRUE(process.Logged("get cloud save data"));
    GameState* m = process.game();
    EXPECT_EQ(m->economy.screws_save, 77);
    m->economy.screws_save = 90;
    SetPlayerPrefData(*m);
    // Play time goes on from the cloud's 800 instead of from zero. This is what lets the device's
    // copy win at the next start.
    EXPECT_GT(process.statics().play_time, 800);
  }
  GameProcess process(dir.path(), kToday);
  process.statics().playerpref_data = cloud;  // the cloud still holds the older copy
  ASSERT_TRUE(process.Boot());
  EXPECT_TRUE(process.Logged("get local save data 2"));
  // 90 is the device's value and 77 the cloud's, so the number shows which copy was loaded.
  EXPECT_EQ(process.game()->economy.screws_save, 90);
}

TEST(ManagementAppSave, CloudTransfersAndSavesDoNotOverlap) {
  TempDir dir;
  WriteRecords(dir.path(), {{"others", Others()}});
  GameProcess process(dir.path(), kToday);
  int cloud_writes = 0;
  // The hook does not clear the running flag, so the test decides when a transfer ends.
  testing::StandIn<testing::GamesServiceCalls>(process.hooks()).open_save = [&](bool saving) {
    EXPECT_TRUE(saving);
    ++cloud_writes;  // the transfer stays open until the test ends it
  };
  ASSERT_TRUE(process.Boot());
  ServicesScriptStatics& services = ServicesScriptStatics::Current();
  services.services_run = 1;
  GameState* m = process.game();

  SetPlayerPrefData(*m);
  EXPECT_EQ(cloud_writes, 1);
  // The save itself raises the flag, and it stays up for as long as the transfer is open.
  EXPECT_TRUE(services.services_is_running);
  const std::string saved = process.Record("others");

  m->economy.screws_save = 99;
  SetPlayerPrefData(*m);  // a save while the transfer runs writes nothing
  EXPECT_EQ(process.Record("others"), saved);
  EXPECT_EQ(cloud_writes, 1);

  services.services_is_running = false;  // the transfer ended
  SetPlayerPrefData(*m);
  EXPECT_NE(process.Record("others").find("ScrewsSave:99|"), std::string::npos);
  EXPECT_EQ(cloud_writes, 2);

  // No games-services account: the save ends at once.
  services.services_is_running = false;
  services.services_run = 2;
  SetPlayerPrefData(*m);
  // Without an account the save stays on the device: the count of cloud writes does not move and
  // the flag is down again on return.
  EXPECT_EQ(cloud_writes, 2);
  EXPECT_FALSE(services.services_is_running);

  int quits = 0;
  for (const auto& e : process.runtime().analytics().Events())
    if (e.name == "gameQuit") ++quits;
  EXPECT_EQ(quits, 4);  // sent by every save request, also the one that wrote nothing
}

// No open_save hook is installed here, so nothing outside could end the transfer. The save has to
// lower the flag itself, or every later save would be skipped; the second save with 5 screws shows
// that it goes through.
TEST(ManagementAppSave, WithoutAGamesServiceTheSaveDoesNotStayOpen) {
  TempDir dir;
  WriteRecords(dir.path(), {{"others", Others()}});
  GameProcess process(dir.path(), kToday);
  ASSERT_TRUE(process.Boot());
  ServicesScriptStatics::Current().services_run = 1;  // signed in, but no cloud code in this build
  SetPlayerPrefData(*process.game());
  EXPECT_FALSE(ServicesScriptStatics::Current().services_is_running);
  process.game()->economy.screws_save = 5;
  SetPlayerPrefData(*process.game());
  EXPECT_NE(process.Record("others").find("ScrewsSave:5|"), std::string::npos);
}

TEST(ManagementAppRestart, RestartReloadsThroughLoadingAndReadsTheLastSave) {
  TempDir dir;
  WriteRecords(dir.path(), {{"others", Others("ScrewsSave:3")}});
  GameProcess process(dir.path(), kToday);
  bool board_cleared = false, turbo_cleared = false;
  testing::StandIn<testing::BoardCalls>(process.hooks()).clear_board = [&] { board_cleared = true; };
  testing::StandIn<testing::TurboCalls>(process.hooks()).reset_turbo_time = [&] { turbo_cleared = true; };
  ASSERT_TRUE(process.Boot());

  process.game()->economy.screws_save = 40;
  // With false the progress since the last save is dropped. The board, the turbo time and the
  // letter table are cleared inside this call, before another frame runs.
  process.manager()->RestartGame(false);
  EXPECT_TRUE(board_cleared);
  EXPECT_TRUE(turbo_cleared);
  EXPECT_TRUE(process.statics().final_letters.empty());
  // A pause before the scene changes must not write the emptied tables over the saved game.
  process.runtime().SendApplicationPause(true);
  EXPECT_TRUE(process.Logged("nothing saved: the game is not loaded"));
  // The saved game in this test never had a money record, so an empty text proves the pause wrote
  // nothing.
  EXPECT_EQ(process.Record("money"), "");
  // The scene changes at the next frame and not inside RestartGame, which leaves the gap in which
  // the pause above can arrive.
  process.RunFrames(1);
  EXPECT_EQ(process.runtime().scenes().activeSceneName(), "Loading");
  process.RunFrames(10);
  ASSERT_EQ(process.runtime().scenes().activeSceneName(), "GameScene");
  EXPECT_EQ(process.game()->economy.screws_save, 3);  // nothing was saved
  // The letter table emptied by the restart has been filled again; without it the balance could
  // not be written as text.
  EXPECT_EQ(MoneyText(process.statics().money_letters, process.statics().final_letters), "20.000 K");

  process.game()->economy.screws_save = 41;
  // With true the state is saved before the tables are cleared, so 41 survives the reload where 40
  // did not.
  process.manager()->RestartGame(true);
  // Twelve frames cover both scene changes, into Loading and back to the game.
  process.RunFrames(12);
  ASSERT_EQ(process.runtime().scenes().activeSceneName(), "GameScene");
  EXPECT_EQ(process.game()->economy.screws_save, 41);
}

}  // namespace
}  // namespace game
