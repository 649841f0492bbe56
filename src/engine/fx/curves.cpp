/*
 * Maps a 0..1 position to a value: easing shapes it, curves and gradients interpolate between
 * sorted keys, and the samplers draw between two bounds. Nothing here keeps state; randomness
 * comes from the generator the caller passes in.
 */
#include "engine/fx/curves.h"

#include <cmath>

#include "engine/platform/rng.h"

namespace engine {

float ApplyEase(Ease ease, float u) {
  u = Clamp01(u);
  switch (ease) {
    case Ease::Linear: return u;
    case Ease::InQuad: return u * u;
    case Ease::OutQuad: return 1 - (1 - u) * (1 - u);
    case Ease::InOutQuad: return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    case Ease::InCubic: return u * u * u;
    case Ease::OutCubic: return 1 - (1 - u) * (1 - u) * (1 - u);
    case Ease::InOutCubic: return u < 0.5f ? 4 * u * u * u : 1 - 4 * (1 - u) * (1 - u) * (1 - u);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(u * 3.14159265358979f);
    case Ease::OutBack: {
      constexpr float c = 1.70158f;
      float v = u - 1;
      // Rises past 1 before settling there: u = 0.5 gives about 1.09, so callers must accept
      // results above 1.
      return 1 + (c + 1) * v * v * v + c * v * v;
    }
    case Ease::Step: return u >= 1 ? 1.f : 0.f;
  }
  return u;
}

float MinMax::Sample(Rng& rng) const { return constant() ? min : rng.Range(min, max); }

Color MinMaxColor::Sample(Rng& rng) const {
  // Equal bounds draw nothing, which leaves the generator's sequence as it was.
  if (min == max) return min;
  float t = rng.Value();
  return {Lerp(min.r, max.r, t), Lerp(min.g, max.g, t), Lerp(min.b, max.b, t), Lerp(min.a, max.a, t)};
}

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1;
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    auto [t1, v1] = keys[i];
    // The first key at or past t closes the segment: keys (0, 0) and (1, 10) give 2.5 at t = 0.25.
    // Two keys at one position make a jump, with the earlier key's value at that exact t.
    if (t <= t1) {
      auto [t0, v0] = keys[i - 1];
      return t1 > t0 ? Lerp(v0, v1, (t - t0) / (t1 - t0)) : v1;
    }
  }
  return keys.back().second;
}

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    auto& [t1, c1] = keys[i];
    if (t <= t1) {
      auto& [t0, c0] = keys[i - 1];
      float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return {Lerp(c0.r, c1.r, u), Lerp(c0.g, c1.g, u), Lerp(c0.b, c1.b, u), Lerp(c0.a, c1.a, u)};
    }
  }
  return keys.back().second;
}

}  // namespace engine
