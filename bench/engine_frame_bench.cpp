// One frame of a scene of 2 000 objects, each with a trivial Update and a routine waiting a frame.
#include <benchmark/benchmark.h>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "counted_region.h"

namespace {

class Spinner : public engine::Component {
  TW_COMPONENT(Spinner)
 public:
  float angle = 0;
  int ticks = 0;
  void Start() override { StartCoroutine(Tick()); }
  void Update() override { angle += 1; }
  engine::Routine Tick() {
    for (;;) {
      co_await engine::NextFrame();
      ++ticks;
    }
  }
};

void BM_FrameOf2000Objects(benchmark::State& state) {
  engine::Runtime runtime;
  for (int i = 0; i < 2000; ++i) engine::GameObject::Create("obj")->AddComponent<Spinner>();
  engine::HeadlessLoop loop(runtime);
  loop.RunFrames(2);  // Start and the first waits
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameOf2000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
