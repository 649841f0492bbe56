// The settings menu in a running game, where a scenario cannot reach: its games-service buttons
// and the connect button's look go through the games service's hooks, and the music switch asks
// the turbo itself whether turbo time runs (a turbo started during this run, whose seconds the
// saved game does not hold yet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_process.h"
#include "core/stand_in_hooks.h"
#include "core/state/services_statics.h"
#include "core/sound_switch.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "menu/menu.h"

namespace game {
namespace {

using engine::GameObject;
using testing::GameProcess;
using testing::TempDir;

// Name:value pairs joined by bars with no bar at the end, so a test that adds a pair must put one
// in front, as in "|SettingsMusic:0".
const char* const kTrained =
    "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|"
    "GuideTurbo:1|GuideTurbo2:1|GuideInsects:1|GuideInsects2:1|GuideGarbage:1|GuideWheels:1|GuideScrews:1|"
    "GuideMenu:1|UnlockMotos:9";

// Invokes the handler directly instead of sending a pointer, and finds inactive objects too, so a
// click here does not prove that the button is on screen. A missing button ends only this helper;
// the calling test goes on.
void Click(const char* button) {
  GameObject* g = GameObject::FindIncludingInactive(button);
  ASSERT_NE(g, nullptr) << button;
  g->GetComponent<engine::Button>()->onClick.Invoke();
}

TEST(Menu, ItsGamesServiceButtonsAndTheConnectLookGoThroughTheGamesService) {
  for (bool signed_in : {true, false}) {
    SCOPED_TRACE(signed_in);
    TempDir dir;
    testing::WriteRecords(dir.path(), {{"others", kTrained}});
    GameProcess process(dir.path());
    engine::Runtime::MakeCurrent(&process.runtime());
    std::vector<std::string> calls;
    // The hooks are set before Boot, so a call made while the game starts would also land in the
    // list and break the exact comparison at the end.
    auto& games = testing::StandIn<testing::GamesServiceCalls>(process.hooks());
    games.connected = [&] { calls.push_back("connected"); };
    games.disconnected = [&] { calls.push_back("disconnected"); };
    games.switch_connection = [&] { calls.push_back("switch"); };
    games.show_achievements = [&] { calls.push_back("achievements"); };
    games.show_leaderboards = [&] { calls.push_back("leaderboards"); };
    ASSERT_TRUE(process.Boot());
    // Has to be set before the clicks: the first expected entry depends on it, while the three
    // after it are the same in both passes.
    ServicesScriptStatics::Current().services_on = signed_in;

    Click("Box_level");
    ASSERT_TRUE(GameObject::Find("Panel_Menu"));
    Click("Button_Services");
    Click("Button_Achievements");
    Click("Button_Leaderboards");
    const std::vector<std::string> expected = {signed_in ? "connected" : "disconnected", "switch", "achievements",
                                               "leaderboards"};
    EXPECT_EQ(calls, expected);
  }
}

TEST(Menu, MusicOnAsksTheTurboWhetherItRuns) {
  struct Case {
    const char* what;
    float turbo_seconds_left;
    bool turbo_music, background_heard;
  };
  const Case cases[] = {
      {"a turbo counting its seconds", 25, true, false},
      {"no turbo", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Music starts switched off in the record, so ToggleMusic(true) is a real change.
    testing::WriteRecords(dir.path(), {{"others", std::string(kTrained) + "|SettingsMusic:0"}});
    GameProcess process(dir.path());
    engine::Runtime::MakeCurrent(&process.runtime());
    testing::StandIn<testing::TurboCalls>(process.hooks()).time_amount = c.turbo_seconds_left;
    ASSERT_TRUE(process.Boot());
    ASSERT_EQ(process.game()->economy.turbo_time, 0);

    Click("Box_level");
    auto* menu = GameObject::Find("Panel_Menu")->GetComponent<Menu>();
    menu->ToggleMusic(true);
    ASSERT_NE(TurboMusic(), nullptr);
    EXPECT_EQ(TurboMusic()->isPlaying(), c.turbo_music);
    // The background track is judged by its mute flag, not by whether it plays: muted with 25
    // turbo seconds left, heard with 0.
    EXPECT_EQ(!BackgroundMusic()->mute(), c.background_heard);
    EXPECT_TRUE(MusicOn());
    // Switching off must silence both tracks, even while the turbo still has 25 seconds left.
    menu->ToggleMusic(false);
    EXPECT_FALSE(TurboMusic()->isPlaying());
    EXPECT_TRUE(BackgroundMusic()->mute());
    EXPECT_FALSE(MusicOn());
  }
}

}  // namespace
}  // namespace game
