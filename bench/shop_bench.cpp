// The shop's costs in a started game scene.
//  - ShopRefresh: the moto list rebuilt (42 entries destroyed and made again, each filled from
//    its item) and the frame in which the new entries start (money entries run their price check,
//    one money job each, on a worker thread). As the shop's first opening, a discovery or an
//    equipment purchase does it. Run for a new game (one moto for money) and a late game (all 42).
//  - ShopOpenFrame: one frame with the shop open on its moto list (entries' checks every 3 s, the
//    interface's layout), and the same frame with its draw list built as the window would.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_builder.h"
#include "scenes/scenes.h"
#include "core/state/app_statics.h"
#include "core/state/services_statics.h"
#include "shop/shop_scroll_list.h"
#include "counted_region.h"

namespace {

namespace fs = std::filesystem;

fs::path MemoryFolder() {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (const char* chosen = std::getenv("TW_BENCH_DIR")) base = chosen;
  std::string pattern = (base / "tw_shop_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

/// A started game scene with the shop open on its moto list.
struct OpenShop {
  explicit OpenShop(bool all_for_money) : folder(MemoryFolder()) {
    runtime.device().data_dir = folder;
    runtime.device().assets_dir = fs::path(TW_SOURCE_DIR) / "assets";
    game::StartProcess(runtime);
    auto& prefs = *game::AppStatics().prefs;
    prefs.SetString("others", "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideStore:1|GuideStore2:1|GuideLastBuyed:1");
    if (all_for_money) {
      std::string moto;
      for (int n = 1; n <= 42; ++n) moto += (n > 1 ? "|Moto" : "Moto") + game::FormatInt(n) + "Status:2";
      prefs.SetString("moto", moto);
    }
    engine::HeadlessLoop(runtime).RunUntil([&] { return runtime.scenes().activeSceneName() == "GameScene"; }, 600);
    engine::HeadlessLoop(runtime).RunFrames(2);
    game::ServicesScriptStatics::Current().services_run = 2;  // no games-services account
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Shop")) panel->SetActive(true);
    engine::HeadlessLoop(runtime).RunFrames(2);
    if (engine::GameObject* content = engine::GameObject::Find("Content_Shop_Moto"))
      list = content->GetComponent<game::ShopScrollListMoto>();
  }
  ~OpenShop() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  engine::Runtime runtime;
  game::ShopScrollListMoto* list = nullptr;
};

void BM_ShopRefresh(benchmark::State& state) {
  OpenShop shop(state.range(0) != 0);
  if (!shop.list) {
    state.SkipWithError("the shop did not open");
    return;
  }
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      shop.list->Refresh();
      shop.runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
    }
  }
  state.SetItemsProcessed(state.iterations() * 42);
}
BENCHMARK(BM_ShopRefresh)->ArgName("all_for_money")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShopOpenFrame(benchmark::State& state) {
  OpenShop shop(true);
  if (!shop.list) {
    state.SkipWithError("the shop did not open");
    return;
  }
  const bool draw = state.range(0) != 0;
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      shop.runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
      if (draw) benchmark::DoNotOptimize(engine::BuildDrawList(shop.runtime));
    }
  }
}
BENCHMARK(BM_ShopOpenFrame)->ArgName("draw_list")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The slowest frame of four seconds with the shop open on 42 money entries: the entries check
/// their prices every 3 s, so at least one round of the 42 checks falls in it. The time is that
/// of the four seconds; the counters are the slowest frame and the median frame (microseconds).
void BM_ShopSlowestFrame(benchmark::State& state) {
  OpenShop shop(true);
  if (!shop.list) {
    state.SkipWithError("the shop did not open");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) {
    for (int i = 0; i < 240; ++i) {
      const auto start = std::chrono::steady_clock::now();
      shop.runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
      frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["slowest_frame_us"] = frames.back();
  state.counters["median_frame_us"] = frames[frames.size() / 2];
}
BENCHMARK(BM_ShopSlowestFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
