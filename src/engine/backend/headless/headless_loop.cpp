/*
 * Advances the runtime in fixed steps, bounded by a frame count, a duration or a condition,
 * stopping early on a quit request.
 */
#include "engine/backend/headless/headless_loop.h"

#include <cmath>

#include "engine/core/runtime.h"

namespace engine {

void HeadlessLoop::RunFrames(std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames && !runtime_.device().quit_requested; ++i) runtime_.RunFrame(kFrameSeconds);
}

void HeadlessLoop::RunSeconds(double seconds) {
  // For example, 0.02 s is 1.2 frames, so one runs.
  RunFrames(static_cast<std::uint64_t>(std::llround(seconds / kFrameSeconds)));
}

bool HeadlessLoop::RunUntil(const std::function<bool()>& done, std::uint64_t max_frames) {
  for (std::uint64_t i = 0; i < max_frames; ++i) {
    if (done()) return true;
    if (runtime_.device().quit_requested) return false;
    runtime_.RunFrame(kFrameSeconds);
  }
  // The last frame allowed may have just met the condition.
  return done();
}

}  // namespace engine
