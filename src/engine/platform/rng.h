// The game's random generator: seeded, the same sequence on every machine (PCG32), so a
// headless run with the same seed replays exactly.
#pragma once

#include <cstdint>

namespace engine {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  /// Integer in [min, max_exclusive); min when the range is empty.
  int Range(int min, int max_exclusive);
  /// Float in [min, max], both ends included.
  float Range(float min, float max);
  /// Float in [0, 1].
  float Value() { return Range(0.f, 1.f); }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace engine
