// Small value types shared by particle effects and animation clips: easing, values picked at
// random between two bounds, and curves and gradients over a 0..1 lifetime.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Rng;

/// How a value moves from one key to the next.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack, Step };

/// `u` (0..1 of the way between two keys) shaped by `ease`; Step stays at 0 until the next key.
float ApplyEase(Ease ease, float u);

/// A constant, or a value picked at random between two bounds.
struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float constant) : min(constant), max(constant) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
  bool constant() const { return min == max; }
  /// A constant draws no random number, so changing another setting keeps the sequence.
  float Sample(Rng& rng) const;
};

/// A constant colour, or one picked between two (one random position, all channels together).
struct MinMaxColor {
  Color min = Color::White(), max = Color::White();
  MinMaxColor() = default;
  MinMaxColor(Color constant) : min(constant), max(constant) {}
  MinMaxColor(Color lo, Color hi) : min(lo), max(hi) {}
  Color Sample(Rng& rng) const;
};

/// Piecewise-linear curve over 0..1 (keys: position, value, sorted). No keys: 1 everywhere.
struct Curve {
  std::vector<std::pair<float, float>> keys;
  float Evaluate(float t) const;
};

/// Colour keys over 0..1, blended linearly. No keys: white everywhere.
struct Gradient {
  std::vector<std::pair<float, Color>> keys;
  Color Evaluate(float t) const;
};

}  // namespace engine
