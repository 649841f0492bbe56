// Instruction counts for the benchmarks: under `valgrind --tool=callgrind --collect-atstart=no`
// only the timed loops are counted, and the program ends by saying how many iterations they
// ran, so the count divided by that is the cost of one iteration, repeatable on a loaded
// machine. Outside valgrind this does nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__has_include)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TW_HAVE_CALLGRIND 1
#endif
#endif

namespace bench {

/// Counts the instructions of its lifetime (the benchmark's timed loop).
class CountedRegion {
 public:
  explicit CountedRegion(const benchmark::State& state) : state_(state) { Toggle(); }
  ~CountedRegion() {
    Toggle();
#ifdef TW_HAVE_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
      static bool reported = false;
      if (!reported) {
        reported = true;
        std::atexit([] { std::fprintf(stderr, "counted iterations: %llu\n", static_cast<unsigned long long>(Total())); });
      }
      Total() += static_cast<std::uint64_t>(state_.iterations());
    }
#endif
  }
  CountedRegion(const CountedRegion&) = delete;
  CountedRegion& operator=(const CountedRegion&) = delete;

 private:
  static std::uint64_t& Total() {
    static std::uint64_t total = 0;
    return total;
  }
  static void Toggle() {
#ifdef TW_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
  }
  const benchmark::State& state_;
};

}  // namespace bench
