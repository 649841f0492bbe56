// The animated introduction of a real first start, watched from outside: the analytics it sends,
// the insect wave and the snow it asks of the events' subsystem (stand-ins here, which also show
// that a stage that takes longer holds the later ones back), the music and sounds it plays for
// each setting, and the new game it leaves behind when it has removed itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/animated_init.h"
#include "board/inventory.h"
#include "board/management_moto.h"
#include "board/movement.h"
#include "board/start_line.h"
#include "core/game_process.h"
#include "core/stand_in_hooks.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"

namespace game {
namespace {

using testing::GameProcess;
using testing::TempDir;

/// A new install's first start, stopped right after the game scene's first frame.
struct FirstStart {
  explicit FirstStart(const std::string& others = "") {
    if (!others.empty()) testing::WriteRecords(dir.path(), {{"others", others}});
    process = std::make_unique<GameProcess>(dir.path());
  }
  bool Boot() { return process->Boot(); }
  engine::Runtime& runtime() { return process->runtime(); }
  GameState& game() { return *process->game(); }
  /// Frames until `done` holds (at most `seconds` of simulated time); false when it never did.
  template <class F>
  bool RunUntil(F done, double seconds = 60) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      process->RunFrames(1);
    }
    return done();
  }
  bool Sent(const std::string& event) const {
    for (const engine::AnalyticsEvent& e : process->runtime().analytics().Events())
      if (e.name == event) return true;
    return false;
  }
  double Now() { return runtime().time().unscaledTime; }

  TempDir dir;
  std::unique_ptr<GameProcess> process;
};

engine::AudioSource* SourceOf(const char* object) {
  engine::GameObject* g = engine::GameObject::FindIncludingInactive(object);
  return g ? g->GetComponent<engine::AudioSource>() : nullptr;
}

TEST(AnimatedIntroduction, SendsItsEventsInOrderWithTheDeviceLanguageAndTheLevel) {
  FirstStart start;
  start.runtime().device().system_language = "German";
  ASSERT_TRUE(start.Boot());
  ASSERT_TRUE(start.RunUntil([&] { return start.Sent("AnimatedInitStopAnimatedInit"); }));

  struct Expected {
    const char* event;
    const char* log_line;  // logged just before it
    double level;
  };
  const Expected expected[] = {
      {"AnimatedInit", "InitLinesSlots() end", 0},  // the first stage ends after it, with no event of its own
      {"AnimatedInitCreateBoxes", "CreateBoxes() end", 50},
      {"AnimatedInitOpenBoxes", "OpenBoxes() end", 50},
      {"AnimatedInitMergingMotos", "Merging() end", 50},
      {"AnimatedInitRunningMotos", "RunningMotos() end", 50},
      {"AnimatedInitCreateInsects", "CreateInsects() end", 50},
      {"AnimatedInitApplyingTurbo", "ApplyingTurbo() end", 50},
      {"AnimatedInitCreateMeteorology", "CreateMeteorology() end", 50},
      {"AnimatedInitStopAnimatedInit", "StopAnimatedInit() end", 0},
  };
  std::vector<engine::AnalyticsEvent> sent;
  for (const engine::AnalyticsEvent& e : start.runtime().analytics().Events())
    if (e.name.rfind("AnimatedInit", 0) == 0) sent.push_back(e);
  ASSERT_EQ(sent.size(), std::size(expected));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(expected[i].event);
    EXPECT_EQ(sent[i].name, expected[i].event);
    ASSERT_EQ(sent[i].fields.size(), 2u) << "exactly the language and the level";
    EXPECT_EQ(sent[i].FieldText("language"), "German");
    EXPECT_EQ(std::get<double>(sent[i].fields.at("level")), expected[i].level);
  }
  // The stages' log lines come in the order of the stages.
  const std::vector<std::string> lines = start.runtime().log().Lines();
  long last = -1;
  for (const Expected& e : expected) {
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(e.log_line) != std::string::npos; });
    ASSERT_NE(at, lines.end()) << e.log_line;
    EXPECT_GT(at - lines.begin(), last) << e.log_line;
    last = at - lines.begin();
  }
}

TEST(AnimatedIntroduction, SmashesTheInsectWaveAndShowsSnowThroughTheEventsSubsystem) {
  FirstStart start;
  testing::EventCalls& events = testing::StandIn<testing::EventCalls>(start.process->hooks());
  std::vector<engine::Ref<engine::GameObject>> wave;
  engine::Ref<engine::GameObject> boss, snow;
  std::string insect_asked;
  bool reward_armed = false;
  double insects_at = -1, snow_at = -1, snow_stopped_at = -1;
  bool snowing_when_stopped = false;
  std::string weather_asked;
  events.start_insects = [&](GameState& g, const std::string& insect) {
    insect_asked = insect;
    reward_armed = g.timers.insect_reward;
    insects_at = start.Now();
    // Ten minions of the wave, and a boss already out (not one of the wave).
    for (int i = 0; i < 10; ++i) {
      engine::GameObject* minion = engine::GameObject::Create("Avispa(Clone)");
      g.timers.insects.push_back(minion->GetInstanceID());
      wave.emplace_back(minion);
    }
    boss = engine::GameObject::Create("Avispa(Clone)");
  };
  events.start_meteorology = [&](GameState& g) {
    weather_asked = g.timers.meteorology_name;
    snow_at = start.Now();
    engine::GameObject* places = engine::GameObject::Create("meteorology");
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("place_" + std::to_string(i), places);
    snow = engine::GameObject::Create("Particle_Meteorology_Snow(Clone)");
  };
  events.stop_meteorology = [&](GameState&) {
    snow_stopped_at = start.Now();
    snowing_when_stopped = static_cast<bool>(snow);
  };
  ASSERT_TRUE(start.Boot());

  ASSERT_TRUE(start.RunUntil([&] { return start.Sent("AnimatedInitCreateInsects"); }));
  EXPECT_EQ(insect_asked, "Avispa");
  EXPECT_TRUE(reward_armed);
  // Five seconds for the wave to come out, ten smashes 0.2 s apart, 1.6 s for the big one and
  // 1.5 s for its turbo pickup.
  const double insects_took = start.Now() - insects_at;
  EXPECT_NEAR(insects_took, 5 + 10 * 0.2 + 1.6 + 1.5, 0.2);
  for (const auto& minion : wave) EXPECT_FALSE(minion) << "every minion smashed";
  EXPECT_FALSE(boss) << "the big one smashed too";
  EXPECT_TRUE(start.game().timers.insects.empty());
  EXPECT_TRUE(start.game().timers.insect_killed);
  // The turbo stage waited for the longer wave.
  EXPECT_FALSE(start.Sent("AnimatedInitApplyingTurbo"));

  ASSERT_TRUE(start.RunUntil([&] { return start.Sent("AnimatedInitCreateMeteorology"); }));
  EXPECT_EQ(weather_asked, "Snow");
  EXPECT_NEAR(snow_stopped_at - snow_at, 4.5, 0.1) << "a short snow, stopped before its 15 steps";
  EXPECT_TRUE(snowing_when_stopped) << "the falling snow stays until the ending clears it";
  ASSERT_TRUE(start.RunUntil([&] { return start.Sent("AnimatedInitStopAnimatedInit"); }));
  EXPECT_FALSE(snow) << "the falling snow goes with the ending";
  engine::GameObject* places = engine::GameObject::FindIncludingInactive("meteorology");
  ASSERT_NE(places, nullptr);
  for (std::size_t i = 0; i < places->childCount(); ++i) EXPECT_FALSE(places->GetChild(i)->activeSelf());
  EXPECT_EQ(start.game().timers.meteorology_name, "");
}

TEST(AnimatedIntroduction, TurboDoublesTheSpeedOfEveryRunningMotoAndShowsItsFlames) {
  FirstStart start;
  ASSERT_TRUE(start.Boot());
  ASSERT_TRUE(start.RunUntil([] { return engine::GameObject::Find("Animated_Init") != nullptr; }));
  EXPECT_EQ(start.game().economy.turbo_factor, 2);
  int running = 0;
  for (const auto& [id, board_moto] : Inventory::motos().entries()) {
    ManagementMoto* moto = MotoOf(board_moto.get());
    ASSERT_NE(moto, nullptr);
    ASSERT_TRUE(moto->running) << moto->real_name << ": every moto of the show runs";
    ++running;
    engine::GameObject* copy = moto->moto_running.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetChild(0)->activeSelf()) << moto->real_name << ": its flames";
    EXPECT_TRUE(copy->GetChild(0)->GetComponent<engine::ParticleSystem>()->isPlaying()) << moto->real_name;
    EXPECT_EQ(board_moto->GetComponent<engine::Animator>()->speed, 4) << moto->real_name;
    const Movement* movement = copy->GetComponent<Movement>();
    EXPECT_FLOAT_EQ(movement->CurrentSpeed(), 2 * movement->speed) << moto->real_name;
  }
  EXPECT_EQ(running, 8);
  ASSERT_TRUE(start.RunUntil([&] { return start.Sent("AnimatedInitStopAnimatedInit"); }));
  EXPECT_EQ(start.game().economy.turbo_factor, 1);
}

TEST(AnimatedIntroduction, MusicAndSoundsFollowTheSettings) {
  struct Case {
    int music, sounds;
  } cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("music " + std::to_string(c.music) + ", sounds " + std::to_string(c.sounds));
    FirstStart start("SettingsMusic:" + std::to_string(c.music) + "|SettingsSounds:" + std::to_string(c.sounds));
    ASSERT_TRUE(start.Boot());
    ASSERT_TRUE(start.RunUntil([] { return engine::GameObject::Find("Animated_Init") != nullptr; }));
    start.process->RunFrames(1);
    engine::AudioSource* game_music = SourceOf("music");
    engine::AudioSource* intro_music = SourceOf("Animated_Init_Show");
    ASSERT_TRUE(game_music && intro_music);
    // The show plays its music instead of the game's, muted when music is off.
    EXPECT_TRUE(intro_music->isPlaying());
    EXPECT_EQ(intro_music->mute(), c.music == 0);
    EXPECT_TRUE(game_music->mute());

    ASSERT_TRUE(start.RunUntil([] { return engine::GameObject::Find("Animated_Init_Show_Weather") != nullptr; }));
    // With the snow the game music comes back (as far as the setting lets it).
    EXPECT_FALSE(intro_music->isPlaying());
    EXPECT_EQ(game_music->mute(), c.music == 0);

    ASSERT_TRUE(start.RunUntil([&] { return start.Sent("AnimatedInitStopAnimatedInit"); }));
    const engine::RecordingMixer& mixer = *engine::GetRecordingMixer();
    EXPECT_EQ(mixer.CountPlayed("intro_whoosh"), c.sounds);
    EXPECT_EQ(mixer.CountHeard("intro_whoosh"), c.sounds);
    for (const char* closing : {"intro_title", "intro_go"}) {
      EXPECT_EQ(mixer.CountPlayed(closing), 1) << closing;
      EXPECT_EQ(mixer.CountHeard(closing), c.sounds) << closing;
    }
    EXPECT_EQ(mixer.CountHeard("music_intro"), c.music);
  }
}

TEST(AnimatedIntroduction, LeavesANewGameBehindAndRemovesItself) {
  FirstStart start;
  ASSERT_TRUE(start.Boot());
  const GameState fresh = start.game();  // before the introduction has changed anything
  ASSERT_TRUE(start.RunUntil([&] { return start.Sent("AnimatedInitStopAnimatedInit"); }));
  start.process->RunFrames(120);  // the merge lesson's boxes land
  GameState& g = start.game();

  EXPECT_EQ(start.process->manager()->gameObject()->GetComponent<AnimatedInit>(), nullptr);
  EXPECT_EQ(g.guide_flags.Flag("GuideWelcome"), 1);
  // The board: three slots, three lines, nothing running; the lesson's two boxes on slots 1 and 2.
  EXPECT_EQ(g.board.slot_status, fresh.board.slot_status);
  EXPECT_EQ(g.board.line_status, fresh.board.line_status);
  EXPECT_EQ(g.board.slot_moto_running, fresh.board.slot_moto_running);
  EXPECT_EQ(g.board.slot_moto_percentage, fresh.board.slot_moto_percentage);
  EXPECT_EQ(g.board.slot_moto_position_x, fresh.board.slot_moto_position_x);
  for (int k = 1; k <= BoardTables::max_slots; ++k) {
    EXPECT_EQ(SlotMoto(g.board, k), k <= 2 ? "Moto1" : "") << "slot " << k;
    const SlotPosition& sp = Inventory::SlotPos(k);
    EXPECT_EQ(sp.at("active"), k <= 3 ? 1 : 0) << "slot " << k;
    EXPECT_EQ(sp.at("moto_id"), 0) << "slot " << k;
    EXPECT_EQ(sp.at("box"), k <= 2 ? 1 : 0) << "slot " << k;
  }
  EXPECT_TRUE(Inventory::motos().empty());
  EXPECT_TRUE(Inventory::Find()->money_letters.empty());
  StartLine* line = engine::GameObject::Find("start_line")->GetComponent<StartLine>();
  EXPECT_EQ(line->total_arrows, 3);
  EXPECT_EQ(line->running_motos, 0);
  // Money, level, screws, counters and discoveries: a new game's.
  const MoneyTables new_game = MoneyTables::NewGame();
  const ManagementAppStatics& s = AppStatics();
  EXPECT_TRUE(s.final_letters == new_game.final_letters);
  EXPECT_TRUE(s.money_letters == new_game.money_letters);
  EXPECT_TRUE(s.money_letters_total == new_game.money_letters_total);
  EXPECT_TRUE(s.money_persec_letters == new_game.money_persec_letters);
  EXPECT_EQ(g.progress.level, 0);
  EXPECT_EQ(g.progress.level_progress, 0);
  EXPECT_EQ(g.economy.screws_save, 0);
  EXPECT_EQ(g.economy.screws_save_total, fresh.economy.screws_save_total);
  EXPECT_EQ(g.economy.turbo_factor, 1);
  EXPECT_EQ(g.progress.unlock_motos, fresh.progress.unlock_motos);
  EXPECT_EQ(g.progress.merges_done, fresh.progress.merges_done);
  EXPECT_EQ(g.progress.sprints_done, fresh.progress.sprints_done);
  EXPECT_EQ(g.progress.smashed_insects, fresh.progress.smashed_insects);
  EXPECT_EQ(g.rewards.mission_merge, fresh.rewards.mission_merge);
  EXPECT_EQ(g.rewards.mission_unlock, fresh.rewards.mission_unlock);
  EXPECT_EQ(g.catalogue.moto_status, fresh.catalogue.moto_status);
  EXPECT_EQ(g.progress.free_box, fresh.progress.free_box);
  EXPECT_EQ(g.progress.money_box, fresh.progress.money_box);
  // The screen: the pinned interface back, the introduction's canvas gone.
  EXPECT_NE(engine::GameObject::Find("Canvas_UI_PINNED"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Canvas_Animated"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Panel_Connection"), nullptr) << "online: no connection panel";
}

}  // namespace
}  // namespace game
