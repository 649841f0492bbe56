// The game manager's two costly operations.
//  - AddMoney: one "AddMoney" job with a one-entry add table through ManagementApp.AddMoney, as
//    the board commits a batch of lap earnings (worker thread, two 682-digit walks, the wait).
//  - SetPlayerPrefData: a whole save of a started game scene (five records built and stored,
//    joined, the store encrypted and written), as a pause saves it. On a memory file system
//    (/dev/shm, else TW_BENCH_DIR or the temporary folder: the disk sync costs nothing and the
//    figure is the game's own work) and on a real disk (TW_BENCH_DISK_DIR, else /var/tmp: the
//    three fsyncs of a save included); SetPrefsRecords is the same without the store's write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/management_app.h"
#include "core/money.h"
#include "core/saved_game.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "scenes/scenes.h"
#include "core/state/app_statics.h"
#include "core/state/services_statics.h"
#include "counted_region.h"

namespace {

namespace fs = std::filesystem;

fs::path MemoryFolder(bool on_disk = false) {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (const char* chosen = std::getenv("TW_BENCH_DIR")) base = chosen;
  if (on_disk) {
    base = fs::is_directory("/var/tmp") ? fs::path("/var/tmp") : fs::temp_directory_path();
    if (const char* chosen = std::getenv("TW_BENCH_DISK_DIR")) base = chosen;
  }
  std::string pattern = (base / "tw_manager_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void BM_ManagementAppAddMoney(benchmark::State& state) {
  engine::Runtime runtime;
  engine::GameObject::Create("pista2")->AddComponent<game::ManagementApp>();
  game::AppStatics().StartNewGame();
  const game::AddTable add{{"K", 1.2f}};
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) benchmark::DoNotOptimize(game::AddMoney(add, false));
  }
}
BENCHMARK(BM_ManagementAppAddMoney)->Unit(benchmark::kMicrosecond);

/// A started game scene with the introduction seen, its store in a memory folder.
struct StartedGame {
  explicit StartedGame(bool on_disk = false) : folder(MemoryFolder(on_disk)) {
    runtime.device().data_dir = folder;
    runtime.device().assets_dir = fs::path(TW_SOURCE_DIR) / "assets";
    game::StartProcess(runtime);
    game::AppStatics().prefs->SetString("others", "GuideWelcome:1|GuideMerge:1|GuideRun:1");
    engine::HeadlessLoop(runtime).RunUntil([&] { return runtime.scenes().activeSceneName() == "GameScene"; }, 600);
    engine::HeadlessLoop(runtime).RunFrames(2);
    manager = game::ManagementApp::Running();
    game::ServicesScriptStatics::Current().services_run = 2;  // no games-services account
  }
  ~StartedGame() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  engine::Runtime runtime;
  game::ManagementApp* manager = nullptr;
};

void BM_SetPlayerPrefData(benchmark::State& state) {
  StartedGame game(state.range(0) != 0);
  if (!game.manager) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) game::SetPlayerPrefData(game.manager->state);
  }
  state.counters["record_bytes"] = static_cast<double>(game::AppStatics().playerpref_data.size());
  state.SetLabel(state.range(0) ? "real disk " + game.folder.parent_path().string() : "memory file system");
}
BENCHMARK(BM_SetPlayerPrefData)->ArgName("on_disk")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SetPrefsRecords(benchmark::State& state) {
  StartedGame game;
  if (!game.manager) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  const game::GameState& m = game.manager->state;
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      std::string joined = game::SetPrefsMoto(m);
      joined += '#' + game::SetPrefsSlot(m);
      joined += '#' + game::SetPrefsMoney();
      joined += '#' + game::SetPrefsOthers(m);
      joined += '#' + game::SetPrefsServices();
      benchmark::DoNotOptimize(joined.data());
    }
  }
}
BENCHMARK(BM_SetPrefsRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
