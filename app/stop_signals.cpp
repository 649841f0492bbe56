/*
 * The handler only sets a flag, which the frame loop reads before each frame, so a frame under way
 * is finished first.
 */
#include "stop_signals.h"

#include <csignal>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"

namespace app {

namespace {
// This type can be written whole from a signal handler.
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }
}  // namespace

void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool StopSignalled() { return g_stop != 0; }

void RunFramesUntilStopped(engine::Runtime& runtime, engine::HeadlessLoop& loop, std::uint64_t frames) {
  for (std::uint64_t i = 0; i < frames && !StopSignalled() && !runtime.device().quit_requested; ++i) loop.RunFrames(1);
}

}  // namespace app
