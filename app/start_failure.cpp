#include "start_failure.h"

#include <exception>
#include <iostream>

#include "engine/core/runtime.h"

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
  runtime.log().EchoToStderr(false);
  runtime.log().Write("the game could not start: " + message);
  runtime.log().EchoToStderr(echoed);
  std::cerr << "trundlewick: the game could not start: " << message << "\n";
  return false;
}

}  // namespace app
