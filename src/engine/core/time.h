// The process's clocks. Game time is scaled by timeScale (0 freezes it, as the guide does);
// real time is not. Headless, every frame is exactly 1/60 s of real time.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  double time = 0;               // game seconds since the process started (scaled)
  double unscaledTime = 0;       // real seconds since the process started
  double deltaTime = 0;          // game seconds of the current frame
  double unscaledDeltaTime = 0;  // real seconds of the current frame
  double timeScale = 1;
  double levelLoadTime = 0;      // game time at which the current scene finished loading
  std::uint64_t frameCount = 0;
  int targetFrameRate = 60;

  double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

}  // namespace engine
