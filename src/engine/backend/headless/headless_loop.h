// The headless backend: the real frame loop with no window, no sound and no clock of its own.
// Every frame is exactly 1/60 s of real time, so a run with the same inputs replays exactly.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Runtime;

class HeadlessLoop {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  explicit HeadlessLoop(Runtime& runtime) : runtime_(runtime) {}

  /// Runs `frames` frames (stops early when the device asks to quit).
  void RunFrames(std::uint64_t frames);
  /// Runs the frames that make up `seconds` of real time (rounded to whole frames).
  void RunSeconds(double seconds);
  /// Runs frames until `done` is true or `max_frames` have run; returns whether `done` held.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t max_frames);

 private:
  Runtime& runtime_;
};

}  // namespace engine
