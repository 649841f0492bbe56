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

namespace {

namespace fs = std::filesystem;

fs::path MemoryFolder() {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (const char* chosen = std::getenv("TW_BENCH_DIR")) base = chosen;
  std::string pattern = (base / "tw_board_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

/// Every guide step done, so nothing of the guide stops or covers the game.
const char* kTrainedPlayer =
    "GuideWelcome:1|GuideRun:1|GuideSprint:1|GuideSprint2:1|GuideMerge:1|GuideStore:1|GuideStore2:1|"
    "GuideLastBuyed:1|GuideLastBuyed2:1|GuideWheels:1|GuideScrews:1|GuideInsects:1|GuideInsects2:1|"
    "GuideTurbo:1|GuideTurbo2:1|GuideMenu:1|GuideGarbage:1|GuideMission:1|GuideRoulette:1|"
    "GuideMeteorology:1|GuideMeteorology2:1|UnlockMotos:22|Level:14";

/// A slot record: slots 1..`unlocked` open, slot k holding "Moto" + (8 + k) for k ≤ `motos`
/// (no two alike, so nothing merges), every line open.
std::string SlotRecord(int unlocked, int motos) {
  std::string out;
  for (int k = 1; k <= 15; ++k) {
    const std::string slot = "Slot" + std::to_string(k);
    if (k > 1) out.append("|");
    out.append(slot).append("Status:").append(k <= unlocked ? "1" : "0");
    if (k <= motos) out.append("|").append(slot).append("Moto:Moto").append(std::to_string(8 + k));
  }
  for (int n = 1; n <= 10; ++n) out.append("|Line").append(std::to_string(n)).append("Status:1");
  return out;
}

/// The moto record of a player who has made every model up to "Moto" + `last`.
std::string DiscoveredUpTo(int last) {
  std::string out;
  for (int i = 2; i <= 42; ++i) {
    if (i > 2) out.append("|");
    out.append("Moto").append(std::to_string(i)).append("Status:").append(i <= last ? "1" : "0");
  }
  return out;
}

/// A started game scene of a saved game.
struct StartedGame {
  explicit StartedGame(const std::string& slot_record) : folder(MemoryFolder()) {
    runtime.device().data_dir = folder;
    runtime.device().assets_dir = fs::path(TW_SOURCE_DIR) / "assets";
    game::StartProcess(runtime);
    auto& prefs = *game::AppStatics().prefs;
    prefs.SetString("others", kTrainedPlayer);
    prefs.SetString("moto", DiscoveredUpTo(22));
    prefs.SetString("slot", slot_record);
    engine::HeadlessLoop(runtime).RunUntil([&] { return runtime.scenes().activeSceneName() == "GameScene"; }, 600);
    engine::HeadlessLoop(runtime).RunFrames(2);
    manager = game::ManagementApp::Running();
    board = game::Inventory::Find();
    game::ServicesScriptStatics::Current().services_run = 2;  // no games-services account
  }
  ~StartedGame() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Frames(int n) { engine::HeadlessLoop(runtime).RunFrames(static_cast<std::uint64_t>(n)); }
  engine::Vec2 Screen(engine::Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world).xy(); }
  void Pointer(engine::PointerPhase phase, engine::Vec3 world) { runtime.input().QueuePointer({phase, 0, Screen(world)}); }

  /// Sends the first ten motos of the board to the start line, one every 0.9 s, so that they
  /// spread round the track.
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

  fs::path folder;
  engine::Runtime runtime;
  game::ManagementApp* manager = nullptr;
  game::Inventory* board = nullptr;
};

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
