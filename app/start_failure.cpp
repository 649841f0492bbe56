/*
 * Turns an exception during start-up into a logged message and a false result, so the caller gets
 * a bool instead of a throw. StartTheGame sends both an early window problem and a failed start
 * through StartOrReport, then may show the reason in a box.
 */
#include "start_failure.h"

#include <exception>
#include <iostream>
#include <stdexcept>

#include "engine/core/runtime.h"

#ifdef TW_HAVE_GAME
#include "core/save_notice.h"
#include "scenes/scenes.h"
#endif
#ifdef TW_HAVE_SDL
#include "engine/backend/sdl/message_box.h"
#endif

namespace app {

bool StartOrReport(engine::Runtime& runtime, const std::function<void()>& start, std::string& message) {
  try {
    start();
    return true;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "an unknown error";
  }
  // One line on standard error, whether or not the log echoes there.
  const bool echoed = runtime.log().EchoesToStderr();
  // With the echo off, the log's copy does not reach standard error beside the line printed below;
  // the previous setting is put back afterwards.
  runtime.log().EchoToStderr(false);
  runtime.log().Write("the game could not start: " + message);
  runtime.log().EchoToStderr(echoed);
  std::cerr << "trundlewick: the game could not start: " << message << "\n";
  return false;
}

bool StartTheGame(engine::Runtime& runtime, bool needs_fonts, bool box) {
  std::string why;
#ifdef TW_HAVE_SDL
  if (needs_fonts) why = engine::sdl::WindowStartProblem();
#else
  (void)needs_fonts;
#endif
  bool started = false;
  if (why.empty()) {
#ifdef TW_HAVE_GAME
    started = StartOrReport(runtime, [&] { game::StartProcess(runtime); }, why);
#else
    started = true;
#endif
  } else {
    // Throwing the known reason gives it the same reporting as a failed start.
    StartOrReport(runtime, [&] { throw std::runtime_error(why); }, why);
  }
#ifdef TW_HAVE_SDL
  if (!started && box) engine::sdl::ShowErrorBox("Trundlewick could not start", why);
#else
  (void)box;
#endif
  return started;
}

int WithSaveStatus(int status) {
#ifdef TW_HAVE_GAME
  // Only status 0 is replaced, so an earlier failure such as 2 keeps its code.
  if (status == 0 && game::LastSaveFailed()) return kExitLastSaveFailed;
#endif
  return status;
}

}  // namespace app
