// The board and the track in a started game scene (headless, the shipped assets):
//  - FullBoardLogicFrame: the game's step alone (nothing drawn; bench_window_bench draws the
//    full board) for one frame of a full board: fourteen motos on their slots, a box falling
//    onto the fifteenth, and one moto being dragged about (the slot highlights of the press,
//    the drag's bin test every frame). The box is lifted back up, outside the timing, before it
//    lands, so every timed frame has it in the air.
//  - TenRunningFrame: one frame with ten running copies lapping the track, with what they bring:
//    lap coins and their popups, pending earnings paid in (a money job on its worker thread)
//    and the coins flying to the money counter.
//  - HourOfPlay: a whole hour of game time with ten running copies, run as fast as the headless
//    loop goes; the counter sim_seconds_per_second is simulated seconds per wall-clock second.
// The saved game lives on a memory file system (/dev/shm, else TW_BENCH_DIR or the temporary
// folder), so saves cost the game's own work only.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/management_app.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "scenes/scenes.h"
#include "core/state/app_statics.h"
#include "core/state/services_statics.h"
#include "counted_region.h"
#include "started_game.h"

namespace {

namespace fs = std::filesystem;

/// A started game scene of the board of `slot_record`, models up to "Moto22" made.
struct StartedGame : bench::StartedGame {
  explicit StartedGame(const std::string& slot_record) : bench::StartedGame("board_bench", 22, slot_record) {}
};

using bench::SlotRecord;

int RunningCopies() {
  int running = 0;
  for (const auto& [id, moto] : game::Inventory::motos().entries())
    if (auto* mm = game::MotoOf(moto.get()); mm && mm->running) ++running;
  return running;
}

void BM_FullBoardLogicFrame(benchmark::State& state) {
  StartedGame game(SlotRecord(15, 14));
  if (!game.manager || !game.board) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  // The box for the last free slot, and a press on the moto of slot 5 that is dragged about.
  game.board->Allocate("Moto9", "Box1", "", 0, false, false);
  game.Frames(1);
  engine::GameObject* box = engine::GameObject::Find("Box1(Clone)");
  if (!box) {
    state.SkipWithError("no box fell");
    return;
  }
  const engine::Vec3 lifted{box->position().x, 6, 0};
  const engine::Vec3 grabbed{0, 0.6f, 0};
  game.Pointer(engine::PointerPhase::Down, grabbed);
  game.Frames(1);
  int frame = 0;
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      if (++frame % 40 == 0) {
        state.PauseTiming();
        box->SetPosition(lifted);
        box->GetComponent<engine::Rigidbody2D>()->velocity = {0, 0};
        state.ResumeTiming();
      }
      // The finger wanders over the board (never over the bin).
      const float t = static_cast<float>(frame % 120) / 120.f;
      game.Pointer(engine::PointerPhase::Move, {-1.0f + 2.0f * t, 0.6f - 1.5f * t, 0});
      game.runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
    }
  }
  state.counters["motos"] = static_cast<double>(game::Inventory::motos().size());
  // The grabbed moto follows the finger, away from its slot: the drag was real.
  engine::GameObject* dragged = game::Inventory::motos().Get(static_cast<int>(game::Inventory::SlotPos(5).at("moto_id")));
  if (!dragged || (dragged->position() - grabbed).xy().Length() < 0.05f) state.SkipWithError("the moto was not dragged");
  if (box->position().y <= game::Inventory::SlotPos(15).at("slot_y")) state.SkipWithError("the box landed");
}
BENCHMARK(BM_FullBoardLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_TenRunningFrame(benchmark::State& state) {
  StartedGame game(SlotRecord(15, 12));
  if (!game.manager) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  game.StartTenRuns();
  game.Frames(600);  // ten seconds of laps: the copies are spread, coins and payments under way
  if (RunningCopies() != 10) {
    state.SkipWithError("ten copies did not start running");
    return;
  }
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) game.runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
  }
  state.counters["running"] = RunningCopies();
}
BENCHMARK(BM_TenRunningFrame)->Unit(benchmark::kMicrosecond);

void BM_HourOfPlay(benchmark::State& state) {
  StartedGame game(SlotRecord(15, 12));
  if (!game.manager) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  game.StartTenRuns();
  if (RunningCopies() != 10) {
    state.SkipWithError("ten copies did not start running");
    return;
  }
  constexpr int kHour = 3600 * 60;
  for (auto _ : state) game.Frames(kHour);
  state.counters["sim_seconds_per_second"] =
      benchmark::Counter(3600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["running"] = RunningCopies();
}
BENCHMARK(BM_HourOfPlay)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
