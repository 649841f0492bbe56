// Building every sound of the game at start: all the effects and the three music loops, as
// 16-bit clips in memory, and the same clips wrapped as WAV files for the mixer.
#include <benchmark/benchmark.h>

#include "ui/sound_library.h"

namespace {

void BM_BuildSoundLibrary(benchmark::State& state) {
  size_t samples = 0;
  for (auto _ : state) {
    auto library = game::BuildSoundLibrary();
    samples = 0;
    for (const auto& [name, clip] : library) samples += clip.samples.size();
    benchmark::DoNotOptimize(library);
  }
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_BuildSoundLibrary)->Unit(benchmark::kMillisecond);

void BM_EncodeLibraryAsWav(benchmark::State& state) {
  const auto library = game::BuildSoundLibrary();
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& [name, clip] : library) bytes += engine::EncodeWav(clip).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EncodeLibraryAsWav)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
