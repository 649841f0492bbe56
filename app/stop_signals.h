// Ctrl+C and SIGTERM in a run without a window: the run stops at the end of its frame and ends as
// a player closing the app would, with the game's save. (A window run needs none of this: SDL turns
// both signals into the window's close.)
#pragma once

#include <cstdint>

namespace engine {
class HeadlessLoop;
class Runtime;
}  // namespace engine

namespace app {

/// From now on SIGINT and SIGTERM ask the run to stop instead of ending the process.
void CatchStopSignals();

/// True once SIGINT or SIGTERM has arrived since CatchStopSignals.
bool StopSignalled();

/// Runs up to `frames` frames of `loop`, one at a time, until the game quits or a stop signal
/// arrives.
void RunFramesUntilStopped(engine::Runtime& runtime, engine::HeadlessLoop& loop, std::uint64_t frames);

}  // namespace app
