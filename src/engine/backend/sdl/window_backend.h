// The game in a real window: a portrait 9:16 game area (black bars on other window shapes),
// mouse as a touch and real touch events, Escape as the back key, text input, focus loss and
// minimising as the application's pause, closing the window as quit.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace engine {
class Runtime;
}

namespace engine::sdl {

struct WindowOptions {
  int width = 540, height = 960;  // window size in screen points
  std::string title = "Trundlewick";
  std::filesystem::path screenshot;  // when set: save the window as a PNG after `after` seconds, then quit
  double after = 3;
  bool offscreen = false;  // no display: SDL's offscreen video driver with the software renderer
  bool software = false;   // SDL's software renderer, with no GL behind the window (less memory, faster start)
  /// When set: quit right after the first frame drawn while this scene is the active one, and
  /// log how long the process took to get there (measured from `started`).
  std::string quit_after_first_frame_of;
  /// Frames while this scene is the active one are not held to the frame rate (a loading screen
  /// gets to the game as fast as it can); empty: every frame is paced.
  std::string unpaced_scene;
  /// When above 0: the first this many frames' times (the game's step, painting and presenting,
  /// milliseconds) are printed on the standard output once they have run.
  int report_frame_times = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

/// True when a display can be opened (X11 or Wayland, or an SDL video driver chosen by hand).
bool DisplayAvailable();

/// Runs `runtime` in a window until the player closes it or the game quits; the application's
/// quit handling runs before it returns. Returns the process exit status.
int RunWindow(Runtime& runtime, const WindowOptions& options);

}  // namespace engine::sdl
