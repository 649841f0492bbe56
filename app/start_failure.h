// What the executable does when the game cannot start (a bad data, language or build
// configuration file, missing assets, no fonts for a window): one clear message on standard error
// and in the log, and the exit code 2; a window run also shows it in a message box. And the exit
// code of a run whose last save did not reach the disk.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Runtime;
}

namespace app {

/// Exit codes besides 0: 1 a run that could not do what it was asked (no display, a screenshot
/// that could not be saved), 2 a wrong command line or a game that could not start, 3 a run
/// whose last save failed.
constexpr int kExitCannotStart = 2;
constexpr int kExitLastSaveFailed = 3;

/// Runs `start`. When it throws, writes "trundlewick: the game could not start: WHY" on standard
/// error and "the game could not start: WHY" in the log of `runtime`, sets `message` to WHY and
/// returns false.
bool StartOrReport(engine::Runtime& runtime, const std::function<void()>& start, std::string& message);

/// Starts the game in `runtime` (a window run first checks that it has fonts to draw the texts
/// with: `needs_fonts`). A game that cannot start says why as StartOrReport does, also in a
/// message box when `box` (a window run on a display); false then.
bool StartTheGame(engine::Runtime& runtime, bool needs_fonts, bool box);

/// The exit status of a run that ended with `status`: a clean end whose last save failed is 3.
int WithSaveStatus(int status);

}  // namespace app
