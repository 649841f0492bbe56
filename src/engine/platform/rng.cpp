/*
 * Steps a 64-bit state linearly and scrambles its old value into 32 bits; both Range overloads
 * draw from this one stream, so call order matters.
 */
#include "engine/platform/rng.h"

namespace engine {

void Rng::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to visit all 2^64 values.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

std::uint32_t Rng::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask avoids an undefined shift by 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Rng::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t r;
  // For span 10, limit is 4294967290: the top six values are redrawn.
  do r = NextU32();
  while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Rng::Range(float min, float max) {
  // A float holds 24 bits exactly; this divisor lets t reach 1.
  float t = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * t;
}

}  // namespace engine
