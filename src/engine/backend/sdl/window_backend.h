// The game in a real window: a portrait 9:16 game area (black bars on other window shapes),
// mouse as a touch and real touch events, the wheel over the list under the mouse, Escape as the
// back key, text input, closing the window as quit.
//
// The window behaves as a desktop player expects: it keeps playing while another window has the
// keyboard (an idle game runs beside others), and pauses as a phone's app in the background does
// (the same pause, the same save) only while it is minimised or hidden; it shows the game's icon,
// stops shrinking at a minimum size, switches to full screen and back with F11 or Alt+Enter, and
// can remember its size and place between runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct SDL_Window;

namespace engine {
class Runtime;
}

namespace engine::sdl {

/// Which of SDL's renderers draws the window.
enum class RendererChoice {
  kAuto,      // OpenGL, unless the only OpenGL is a software rasteriser: then SDL's software renderer
  kOpenGl,    // OpenGL whatever draws it (SDL's software renderer only when there is no OpenGL)
  kSoftware,  // SDL's software renderer, with no GL behind the window
};

/// The smallest window, in screen points: below it the game would be too small to tap.
inline constexpr int kMinimumWindowWidth = 270, kMinimumWindowHeight = 480;

struct WindowOptions {
  int width = 540, height = 960;  // window size in screen points
  /// The size was asked for (--screen): a remembered size does not replace it.
  bool size_given = false;
  std::string title = "Trundlewick";
  std::filesystem::path screenshot;  // when set: save the window as a PNG after `after` seconds, then quit
  double after = 3;
  bool offscreen = false;  // no display: SDL's offscreen video driver with the software renderer
  RendererChoice renderer = RendererChoice::kAuto;
  bool fullscreen = false;  // start in full screen
  /// The file that keeps the window's size, place and full screen between runs (window_settings.h):
  /// read when the window opens, written when it closes. Empty: nothing is remembered.
  std::filesystem::path settings_file;
  /// When set: quit right after the first frame drawn while this scene is the active one (or,
  /// with `report_frame_times`, once those frames have been timed too, whichever comes later),
  /// and print how long the process took to draw its very first frame and to get there
  /// (milliseconds from `started`).
  std::string quit_after_first_frame_of;
  /// Frames during the first `unpaced_seconds` (real time) after this scene became the active
  /// one are not held to the frame rate (a loading screen gets to the game as fast as it can);
  /// later frames are, so a screen that waits (for a cloud read, a player's answer) does not keep
  /// a processor busy. Empty: every frame is paced.
  std::string unpaced_scene;
  double unpaced_seconds = 0.5;
  /// When above 0: the first this many frames' times (a whole turn of the loop but its wait for
  /// the next frame: the player's input, the game's step, painting and presenting; milliseconds)
  /// are printed on the standard output once they have run, each scene's first one after its name.
  int report_frame_times = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  /// When set: called once SDL, the window and its renderer are up, before the window shows and
  /// the first frame runs (the game starts there while the desktop makes the window); an
  /// answer other than 0 closes everything and is RunWindow's exit status.
  std::function<int()> before_first_frame;
  /// For tests: called after every turn of the loop with the game's window; returning false
  /// closes it as the player would.
  std::function<bool(SDL_Window*)> after_frame;
};

/// True when a display can be opened (X11 or Wayland, or an SDL video driver chosen by hand).
bool DisplayAvailable();

/// True when an OpenGL renderer string (GL_RENDERER) names a rasteriser that draws on the CPU:
/// Mesa's llvmpipe, softpipe and swrast, or SwiftShader.
bool IsSoftwareRasteriser(std::string_view gl_renderer);

/// Runs `runtime` in a window until the player closes it or the game quits; the application's
/// quit handling runs before it returns. Returns the process exit status.
int RunWindow(Runtime& runtime, const WindowOptions& options);

}  // namespace engine::sdl
