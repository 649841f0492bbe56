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
#include "started_game.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "events/timed_events.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;

/// A full board (fifteen motos, no two alike) of a player who has made every model up to "Moto24".
struct StartedGame : bench::StartedGame {
  StartedGame() : bench::StartedGame("events_bench", 24, bench::SlotRecord(15, 15)) {}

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
