// The timed events in a started game scene (headless, the shipped assets), the game's step alone
// (nothing drawn):
//  - WaveAndSnowFrame: one frame of a full board (fifteen motos, ten of them lapping the track)
//    with a whole insect wave in the air (ten mosquitoes along their path, buzzing) and a snow
//    event under way (the falling snow, a dozen and more flakes on the road, every copy testing
//    the weather zones, the copies inside them crawling). Each cycle starts the snow, then the
//    wave six seconds later, and times the five seconds in which all ten insects fly and the
//    flakes grow from twelve to twenty; the events are started and cleared outside the timing.
// The saved game lives on a memory file system (/dev/shm, else TW_BENCH_DIR or the temporary
// folder), so saves cost the game's own work only.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/management_app.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/state/services_statics.h"
#include "core/subsystem_hooks.h"
#include "counted_region.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "events/timed_events.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

fs::path MemoryFolder() {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (const char* chosen = std::getenv("TW_BENCH_DIR")) base = chosen;
  std::string pattern = (base / "tw_events_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

/// Every guide step done, the weather taught.
const char* kTrainedPlayer =
    "GuideWelcome:1|GuideRun:1|GuideSprint:1|GuideSprint2:1|GuideMerge:1|GuideStore:1|GuideStore2:1|"
    "GuideLastBuyed:1|GuideLastBuyed2:1|GuideWheels:1|GuideScrews:1|GuideInsects:1|GuideInsects2:1|"
    "GuideTurbo:1|GuideTurbo2:1|GuideMenu:1|GuideGarbage:1|GuideMission:1|GuideRoulette:1|"
    "GuideMeteorology:1|GuideMeteorology2:1|UnlockMotos:24|Level:14";

/// Fifteen slots open, slot k holding "Moto" + (8 + k) (no two alike, so nothing merges), every
/// line open.
std::string FullBoard() {
  std::string out;
  for (int k = 1; k <= 15; ++k) {
    const std::string slot = "Slot" + std::to_string(k);
    if (k > 1) out.append("|");
    out.append(slot).append("Status:1|").append(slot).append("Moto:Moto").append(std::to_string(8 + k));
  }
  for (int n = 1; n <= 10; ++n) out.append("|Line").append(std::to_string(n)).append("Status:1");
  return out;
}

std::string DiscoveredUpTo(int last) {
  std::string out;
  for (int i = 2; i <= 42; ++i) {
    if (i > 2) out.append("|");
    out.append("Moto").append(std::to_string(i)).append("Status:").append(i <= last ? "1" : "0");
  }
  return out;
}

struct StartedGame {
  StartedGame() : folder(MemoryFolder()) {
    runtime.device().data_dir = folder;
    runtime.device().assets_dir = fs::path(TW_SOURCE_DIR) / "assets";
    game::StartProcess(runtime);
    auto& prefs = *game::AppStatics().prefs;
    prefs.SetString("others", kTrainedPlayer);
    prefs.SetString("moto", DiscoveredUpTo(24));
    prefs.SetString("slot", FullBoard());
    engine::HeadlessLoop(runtime).RunUntil([&] { return runtime.scenes().activeSceneName() == "GameScene"; }, 600);
    engine::HeadlessLoop(runtime).RunFrames(2);
    manager = game::ManagementApp::Running();
    game::ServicesScriptStatics::Current().services_run = 2;  // no games-services account
  }
  ~StartedGame() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Frames(int n) { engine::HeadlessLoop(runtime).RunFrames(static_cast<std::uint64_t>(n)); }
  engine::Vec2 Screen(engine::Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world).xy(); }
  void Pointer(engine::PointerPhase phase, engine::Vec3 world) { runtime.input().QueuePointer({phase, 0, Screen(world)}); }

  /// The first ten motos of the board to the start line, one every 0.9 s.
  void StartTenRuns() {
    const engine::Vec3 start_line{1.575f, -1.2f, 0};
    for (int k = 1; k <= 10; ++k) {
      const game::SlotPosition& sp = game::Inventory::SlotPos(k);
      const engine::Vec3 from{sp.at("slot_x"), sp.at("slot_y"), 0};
      Pointer(engine::PointerPhase::Down, from);
      Frames(1);
      for (int i = 1; i <= 12; ++i) {
        Pointer(engine::PointerPhase::Move, from + (start_line - from) * (static_cast<float>(i) / 12));
        Frames(1);
      }
      Pointer(engine::PointerPhase::Up, start_line);
      Frames(54);
    }
  }

  /// Ends whatever events run: the routines stop, the insects and the shown items go.
  void ClearEvents() {
    if (game::TimedEvents* events = game::TimedEvents::Running()) events->StopAllCoroutines();
    for (engine::GameObject* insect : engine::GameObject::FindAll("Mosquito(Clone)")) engine::Destroy(insect);
    for (engine::GameObject* snow : engine::GameObject::FindAll("Particle_Meteorology_Snow(Clone)")) engine::Destroy(snow);
    if (engine::GameObject* places = engine::GameObject::Find("meteorology"))
      for (std::size_t i = 0; i < places->childCount(); ++i) places->GetChild(i)->SetActive(false);
    game::GameState& state = *game::RunningGame();
    state.timers.insects.clear();
    state.timers.creating_insects = false;
    state.timers.meteorology_name = "";
    Frames(1);
  }

  /// Snow, then a wave of mosquitoes six seconds later, then frames until all ten are out.
  void StartSnowAndWave() {
    game::GameState& state = *game::RunningGame();
    state.timers.meteorology_name = "Snow";
    game::Hooks().events().StartMeteorology(state);
    Frames(6 * 60);
    state.timers.insect_reward = true;
    state.timers.insects.clear();
    game::Hooks().events().StartInsects(state, "Mosquito");
    Frames(static_cast<int>(5.1 * 60));
  }

  fs::path folder;
  engine::Runtime runtime;
  game::ManagementApp* manager = nullptr;
};

int RunningCopies() {
  int running = 0;
  for (const auto& [id, moto] : game::Inventory::motos().entries())
    if (auto* mm = game::MotoOf(moto.get()); mm && mm->running) ++running;
  return running;
}

int ShownItems() {
  int shown = 0;
  if (engine::GameObject* places = engine::GameObject::Find("meteorology"))
    for (std::size_t i = 0; i < places->childCount(); ++i) shown += places->GetChild(i)->activeSelf() ? 1 : 0;
  return shown;
}

void BM_WaveAndSnowFrame(benchmark::State& state) {
  StartedGame game;
  if (!game.manager) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  game.StartTenRuns();
  if (RunningCopies() != 10) {
    state.SkipWithError("ten copies did not start running");
    return;
  }
  // The event timer stays quiet: the benchmark starts its own events.
  game::RunningGame()->timers.next_insect = 1 << 30;
  game.StartSnowAndWave();
  constexpr int kCycleFrames = 5 * 60;
  int frame = 0;
  int fewest_insects = 10, fewest_items = ShownItems();
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      if (++frame % kCycleFrames == 0) {
        state.PauseTiming();
        fewest_insects = std::min(fewest_insects, static_cast<int>(engine::GameObject::FindAll("Mosquito(Clone)").size()));
        game.ClearEvents();
        game.StartSnowAndWave();
        fewest_items = std::min(fewest_items, ShownItems());
        state.ResumeTiming();
      }
      game.runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
    }
  }
  const int insects = static_cast<int>(engine::GameObject::FindAll("Mosquito(Clone)").size());
  fewest_insects = std::min(fewest_insects, insects);
  state.counters["running"] = RunningCopies();
  state.counters["insects"] = fewest_insects;
  state.counters["items"] = fewest_items;
  if (fewest_insects != 10) state.SkipWithError("the wave was not whole in every timed frame");
}
BENCHMARK(BM_WaveAndSnowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
