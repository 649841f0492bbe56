#include "engine/backend/sdl/window_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/sdl_mixer.h"
#include "engine/backend/sdl/window_settings.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_builder.h"

namespace engine::sdl {

namespace {

/// The largest 9:16 rectangle centred in the renderer's output.
SDL_Rect GameArea(int out_w, int out_h) {
  int w = out_w, h = out_w * 16 / 9;
  if (h > out_h) {
    h = out_h;
    w = out_h * 9 / 16;
  }
  return {(out_w - w) / 2, (out_h - h) / 2, std::max(1, w), std::max(1, h)};
}

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  void Close() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
  }
  ~Window() { Close(); }
};

std::optional<Key> KeyOf(const SDL_KeyboardEvent& k) {
  switch (k.keysym.sym) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Back;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_a:
      if (k.keysym.mod & KMOD_CTRL) return Key::SelectAll;
      return std::nullopt;
    default: return std::nullopt;
  }
}

/// F11, or Alt+Enter: the desktop's keys for full screen.
bool IsFullscreenKey(const SDL_KeyboardEvent& k) {
  if (k.keysym.sym == SDLK_F11) return true;
  return (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT);
}

/// The GL_RENDERER string of the current OpenGL context ("" without one).
std::string CurrentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned int);
  if (!SDL_GL_GetCurrentContext()) return {};
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

/// The window's place on the desktop right now.
WindowPlace PlaceOf(SDL_Window* window) {
  WindowPlace place;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.width, &place.height);
  return place;
}

/// True when some of `place` lies on one of the displays (a remembered place on a screen that
/// has since gone would open the window out of sight).
bool OnSomeDisplay(const WindowPlace& place) {
  const SDL_Rect window{place.x, place.y, place.width, place.height};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds, overlap;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap) && overlap.w >= 64 &&
        overlap.h >= 64)
      return true;
  }
  return false;
}

}  // namespace

bool DisplayAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

bool IsSoftwareRasteriser(std::string_view gl_renderer) {
  std::string lower(gl_renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

namespace {

/// One run of the game in a window, in three parts: the start (SDL, the window and its
/// renderer), the event loop (the player's input, one game frame, its painting) and the pacing
/// that holds the loop to the game's frame rate.
class WindowRun {
 public:
  WindowRun(Runtime& runtime, const WindowOptions& options) : runtime_(runtime), options_(options) {}

  /// Starts SDL and makes the window, hidden, with a renderer and its icon; logs and returns
  /// false when it cannot.
  bool Start();
  /// Shows the window and hands the game the desktop's services (links, clipboard).
  void Show();
  /// Closes the window and SDL after a start that goes no further.
  void Abandon();
  /// Runs frames until the player closes the window or the game quits, then sends the
  /// application's quit and closes everything; returns the process exit status.
  int Run();

 private:
  // ---- start ----
  /// Where the window opens: the remembered place when there is one and it is on a display.
  WindowPlace OpeningPlace() const;
  /// A hidden window at `place`; false when SDL cannot make one.
  bool OpenWindow(const WindowPlace& place, bool software);
  /// The renderer options_ ask for; may open the window again without GL behind it.
  bool CreateRenderer(const WindowPlace& place);
  /// Sets the icon `picture` (rasterised aside, nullptr when there is none) and frees it.
  void SetIcon(SDL_Surface* picture);
  /// A start-up failure: logged, and said on standard error, which the log does not reach
  /// unless --verbose.
  bool Fail(const std::string& what);

  // ---- events ----
  /// Hands the player's pending input to the game; false once the window is closed.
  bool HandleEvents();
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void RefreshArea();
  /// Window points → game pixels, bottom-left origin.
  Vec2 ToGame(float x_points, float y_points) const;
  Vec2 TouchToGame(float nx, float ny) const;
  /// Pauses the game while the window is minimised or hidden (or the system has sent the app to
  /// the background), resumes it when it is back.
  void FollowVisibility();
  void ToggleFullscreen();
  /// Keeps the window's size and place while it is neither full screen, maximised nor hidden.
  void NoteWindowedPlace();
  void SavePlace() const;
  void SaveScreenshot() const;

  // ---- pacing ----
  /// Waits out the rest of the frame that began at `frame_start` (performance counter ticks).
  void Pace(Uint64 frame_start) const;

  Runtime& runtime_;
  const WindowOptions& options_;
  Window w_;
  SDL_Rect area_{0, 0, 1, 1};
  bool repaint_ = true;  // the window's pixels may have been lost: the next frame is painted whole
  float points_to_pixels_x_ = 1, points_to_pixels_y_ = 1;
  bool mouse_down_ = false, background_ = false;
  bool app_in_background_ = false;  // the system sent the app to the background (a phone's SDL_APP_ events)
  WindowPlace place_;     // where the window opened
  WindowPlace windowed_;  // the last place outside full screen
  Uint64 frequency_ = 1;
  double frame_seconds_ = 1.0 / 60;
};

// ---- start --------------------------------------------------------------------------------------

bool WindowRun::Fail(const std::string& what) {
  Log("window: " + what);
  std::fprintf(stderr, "trundlewick: %s\n", what.c_str());
  return false;
}

WindowPlace WindowRun::OpeningPlace() const {
  WindowPlace place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height, false, false};
  if (!options_.settings_file.empty()) {
    if (std::optional<WindowPlace> kept = ReadWindowPlace(options_.settings_file)) {
      if (!options_.size_given) {
        place.width = kept->width;
        place.height = kept->height;
      }
      WindowPlace at = *kept;
      at.width = place.width;
      at.height = place.height;
      if (OnSomeDisplay(at)) {
        place.x = kept->x;
        place.y = kept->y;
      }
      place.fullscreen = kept->fullscreen;
      place.maximized = kept->maximized;
      Log("window: opens as it was left (" + std::to_string(place.width) + " x " + std::to_string(place.height) +
          (place.fullscreen ? ", full screen" : "") + ")");
    }
  }
  place.width = std::max(place.width, kMinimumWindowWidth);
  place.height = std::max(place.height, kMinimumWindowHeight);
  if (options_.fullscreen) place.fullscreen = true;
  return place;
}

bool WindowRun::OpenWindow(const WindowPlace& place, bool software) {
  if (software) {
    // The window's own pixels stay in memory too: no GL context behind them (Mesa's software GL
    // would otherwise load for nothing, some 90 MB and a tenth of a second).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (place.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  w_.window = SDL_CreateWindow(options_.title.c_str(), place.x, place.y, place.width, place.height, flags);
  return w_.window != nullptr;
}

bool WindowRun::CreateRenderer(const WindowPlace& place) {
  const bool software = options_.offscreen || options_.renderer == RendererChoice::kSoftware;
  if (!OpenWindow(place, software)) return Fail(std::string("cannot open a window: ") + SDL_GetError());
  if (!software) {
    w_.renderer = SDL_CreateRenderer(w_.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w_.renderer) Log(std::string("window: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    const std::string gl = w_.renderer ? CurrentGlRenderer() : "";
    if (w_.renderer && options_.renderer == RendererChoice::kAuto && IsSoftwareRasteriser(gl)) {
      // OpenGL drawn on the CPU costs about five times the CPU of SDL's own software renderer,
      // and more memory: open the window again without GL behind it.
      Log("window: the only OpenGL here is a software rasteriser (" + gl +
          "), so SDL's software renderer draws (--renderer gl keeps OpenGL)");
      w_.Close();
      if (!OpenWindow(place, true)) return Fail(std::string("cannot open a window: ") + SDL_GetError());
    }
  }
  if (!w_.renderer) w_.renderer = SDL_CreateRenderer(w_.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w_.renderer) return Fail(std::string("no renderer at all: ") + SDL_GetError());
  return true;
}

namespace {
/// The game's icon rasterised (on any thread), or nullptr with the reason in `error`.
SDL_Surface* RasteriseIcon(const std::filesystem::path& icon, std::string& error) {
  SDL_RWops* file = SDL_RWFromFile(icon.string().c_str(), "rb");
  SDL_Surface* picture = file ? IMG_LoadSizedSVG_RW(file, 128, 128) : nullptr;
  if (file) SDL_RWclose(file);
  if (!picture) error = icon.string() + ": " + SDL_GetError();
  return picture;
}
}  // namespace

void WindowRun::SetIcon(SDL_Surface* picture) {
  if (!picture) return;
  SDL_SetWindowIcon(w_.window, picture);
  SDL_FreeSurface(picture);
}

bool WindowRun::Start() {
  // The icon is rasterised while SDL starts and makes the window.
  std::string icon_error;
  std::future<SDL_Surface*> icon =
      std::async(std::launch::async, RasteriseIcon,
                 runtime_.device().assets_dir / "sprites" / "Icons" / "trundlewick.svg", std::ref(icon_error));
  auto abandon_icon = [&] {
    if (SDL_Surface* picture = icon.get()) SDL_FreeSurface(picture);
  };
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  // An idle game beside other windows: the desktop may blank its screen as it would for any of them.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    abandon_icon();
    return Fail(std::string("SDL failed to start: ") + SDL_GetError());
  }
  place_ = OpeningPlace();
  if (!CreateRenderer(place_)) {
    abandon_icon();
    Abandon();
    return false;
  }
  SDL_SetWindowMinimumSize(w_.window, kMinimumWindowWidth, kMinimumWindowHeight);
  SDL_Surface* picture = icon.get();
  if (!picture) Log("window: no icon (" + icon_error + ")");
  SetIcon(picture);
  return true;
}

void WindowRun::Abandon() {
  w_.Close();
  SettleSdlMixer();
  SDL_Quit();
}

void WindowRun::Show() {
  SDL_ShowWindow(w_.window);
  windowed_ = PlaceOf(w_.window);
  if (place_.fullscreen) ToggleFullscreen();

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w_.renderer, &info);
  bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // The loop also waits out the rest of each frame itself: a renderer may say it waits for the
  // screen and not do it (SDL's software renderer draws as fast as it can), and a faster screen
  // would run the game above its 60 frames a second.
  Log(std::string("window: renderer ") + info.name + (vsync ? " with vsync" : "") + ", paced to " +
      std::to_string(std::max(1, runtime_.time().targetFrameRate)) + " frames a second");
  SDL_StartTextInput();
  runtime_.device().open_url_handler = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  // The desktop's clipboard: a copy of the player's progress goes there and comes back from it.
  runtime_.device().set_clipboard_handler = [](const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) Log(std::string("clipboard: ") + SDL_GetError());
  };
  runtime_.device().get_clipboard_handler = []() -> std::string {
    char* text = SDL_GetClipboardText();  // "" (allocated) when empty or on failure
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  };
}

// ---- events -------------------------------------------------------------------------------------

void WindowRun::RefreshArea() {
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  SDL_GetRendererOutputSize(w_.renderer, &out_w, &out_h);
  SDL_GetWindowSize(w_.window, &win_w, &win_h);
  points_to_pixels_x_ = win_w > 0 ? static_cast<float>(out_w) / static_cast<float>(win_w) : 1.f;
  points_to_pixels_y_ = win_h > 0 ? static_cast<float>(out_h) / static_cast<float>(win_h) : 1.f;
  area_ = GameArea(out_w, out_h);
  repaint_ = true;
  runtime_.device().screen_width = area_.w;
  runtime_.device().screen_height = area_.h;
}

Vec2 WindowRun::ToGame(float x_points, float y_points) const {
  float px = x_points * points_to_pixels_x_ - static_cast<float>(area_.x);
  float py = y_points * points_to_pixels_y_ - static_cast<float>(area_.y);
  return Vec2{px, static_cast<float>(area_.h) - py};
}

Vec2 WindowRun::TouchToGame(float nx, float ny) const {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(w_.renderer, &out_w, &out_h);
  return Vec2{nx * static_cast<float>(out_w) - static_cast<float>(area_.x),
              static_cast<float>(area_.h) - (ny * static_cast<float>(out_h) - static_cast<float>(area_.y))};
}

void WindowRun::FollowVisibility() {
  const Uint32 flags = SDL_GetWindowFlags(w_.window);
  const bool background = app_in_background_ || (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
  if (background == background_) return;
  background_ = background;
  Log(background ? "window: out of sight, the game pauses as in the background"
                 : "window: back in sight, the game resumes");
  PauseSdlMixer(background);
  runtime_.SendApplicationPause(background);
}

void WindowRun::NoteWindowedPlace() {
  const Uint32 flags = SDL_GetWindowFlags(w_.window);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
  windowed_ = PlaceOf(w_.window);
}

void WindowRun::ToggleFullscreen() {
  const bool going_full = (SDL_GetWindowFlags(w_.window) & SDL_WINDOW_FULLSCREEN) == 0;
  if (going_full) NoteWindowedPlace();
  if (SDL_SetWindowFullscreen(w_.window, going_full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log(std::string("window: cannot switch full screen: ") + SDL_GetError());
    return;
  }
  if (!going_full) {
    // Back where it was: a desktop without a window manager would leave it covering the screen.
    SDL_SetWindowSize(w_.window, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(w_.window, windowed_.x, windowed_.y);
  }
  Log(going_full ? "window: full screen" : "window: back in a window");
  RefreshArea();
}

void WindowRun::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      RefreshArea();
      NoteWindowedPlace();
      break;
    case SDL_WINDOWEVENT_MOVED: NoteWindowedPlace(); break;
    // Losing the keyboard to another window changes nothing: the game plays on beside it.
    case SDL_WINDOWEVENT_MINIMIZED: case SDL_WINDOWEVENT_HIDDEN: case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_MAXIMIZED:
      repaint_ = true;
      FollowVisibility();
      break;
    default: break;
  }
}

bool WindowRun::HandleEvents() {
  Input& input = runtime_.input();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: case SDL_APP_TERMINATING: open = false; break;
      case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
      // A phone's system sending the app to the background and bringing it back.
      case SDL_APP_WILLENTERBACKGROUND: case SDL_APP_DIDENTERFOREGROUND:
        app_in_background_ = e.type == SDL_APP_WILLENTERBACKGROUND;
        FollowVisibility();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          mouse_down_ = true;
          input.QueuePointer({PointerPhase::Down, 0, ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && mouse_down_)
          input.QueuePointer({PointerPhase::Move, 0, ToGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_down_) {
          mouse_down_ = false;
          input.QueuePointer({PointerPhase::Up, 0, ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        }
        break;
      case SDL_MOUSEWHEEL: {
        // The list under the mouse turns, whether or not a button was pressed on it first.
        const float steps = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        input.QueueWheel(steps, ToGame(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)));
        break;
      }
      case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: {
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        // Finger ids start at 1, pointer 0 being the mouse.
        input.QueuePointer({phase, static_cast<int>(e.tfinger.fingerId % 1000) + 1, TouchToGame(e.tfinger.x, e.tfinger.y)});
        break;
      }
      case SDL_KEYDOWN:
        if (IsFullscreenKey(e.key)) {
          if (!e.key.repeat) ToggleFullscreen();
        } else if (auto key = KeyOf(e.key)) {
          input.QueueKey(*key);  // Escape is the back key, which the game's frame step answers
        }
        break;
      case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
      default: break;
    }
  }
  return open;
}

void WindowRun::SavePlace() const {
  if (options_.settings_file.empty()) return;
  WindowPlace place = windowed_;
  const Uint32 flags = SDL_GetWindowFlags(w_.window);
  place.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  place.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  std::string error;
  if (!WriteWindowPlace(options_.settings_file, place, error)) Log("window: its place is not kept: " + error);
}

void WindowRun::SaveScreenshot() const {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(w_.renderer, &out_w, &out_h);
  // Read in the byte order the PNG writer keeps (R, G, B, A): in any other it would make a second
  // whole-window copy of the picture to write it (8 MB at 1080 x 1920).
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_RGBA32);
  if (shot && SDL_RenderReadPixels(w_.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
      IMG_SavePNG(shot, options_.screenshot.string().c_str()) == 0)
    Log("window: screenshot saved to " + options_.screenshot.string());
  else
    Log(std::string("window: screenshot failed: ") + SDL_GetError());
  if (shot) SDL_FreeSurface(shot);
}

// ---- pacing -------------------------------------------------------------------------------------

void WindowRun::Pace(Uint64 frame_start) const {
  if (background_) {
    // Nothing to draw and no game frames: sleep until the desktop has news, a tenth of a second at most.
    SDL_WaitEventTimeout(nullptr, 100);
    return;
  }
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start) / static_cast<double>(frequency_);
  if (spent < frame_seconds_) SDL_Delay(static_cast<Uint32>((frame_seconds_ - spent) * 1000.0));
}

int WindowRun::Run() {
  Device& device = runtime_.device();
  {
    InstallTextMeasurer(runtime_);
    DrawListRenderer painter(w_.renderer, device.assets_dir / "sprites", SharedFonts());
    RefreshArea();
    // SDL's software renderer draws into the window's own pixels, which stay as painted from one
    // frame to the next: the painter repaints there only what changed.
    SDL_RendererInfo renderer_info{};
    SDL_GetRendererInfo(w_.renderer, &renderer_info);
    const bool pixels_kept = (renderer_info.flags & SDL_RENDERER_SOFTWARE) != 0;
    painter.SetTargetKept(pixels_kept);

    bool running = true;
    // The first frames' times, in milliseconds, and the scene each one drew.
    std::vector<std::pair<double, std::string>> frame_ms;
    bool reported = false;
    auto report_frames = [&] {
      if (options_.report_frame_times <= 0 || frame_ms.empty() || reported) return;
      reported = true;
      std::string line = "frame times (ms):";
      char buffer[32];
      const std::string* scene = nullptr;
      for (const auto& [ms, drawn] : frame_ms) {
        if (!scene || *scene != drawn) line += " " + (drawn.empty() ? std::string("(no scene)") : drawn) + ":";
        scene = &drawn;
        std::snprintf(buffer, sizeof buffer, " %.1f", ms);
        line += buffer;
      }
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
      frame_ms.clear();
      frame_ms.shrink_to_fit();
    };
    auto ms_since_start = [&] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options_.started).count();
    };
    const bool measuring_start = !options_.quit_after_first_frame_of.empty();
    bool first_drawn = false, quit_scene_drawn = false;
    frequency_ = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double since_start = 0;
    frame_seconds_ = 1.0 / std::max(1, runtime_.time().targetFrameRate);
    std::string paced_scene;   // the active scene when the last frame ended
    double unpaced_until = 0;  // in since_start's seconds

    while (running) {
      const Uint64 turn_start = SDL_GetPerformanceCounter();
      if (!HandleEvents()) break;

      Uint64 now = SDL_GetPerformanceCounter();
      double dt = static_cast<double>(now - last) / static_cast<double>(frequency_);
      last = now;
      dt = std::min(dt, 1.0 / 3);  // a stall counts as at most a third of a second of game
      since_start += dt;
      PollSdlMixer();  // voices whose clips were converted on the side start now
      if (!background_) runtime_.RunFrame(dt);
      if (device.quit_requested) running = false;  // the game quit (its back key): the usual save follows

      if (!background_) {
        SDL_SetRenderDrawColor(w_.renderer, 0, 0, 0, 255);
        if (!pixels_kept || repaint_) {
          SDL_RenderClear(w_.renderer);  // the bars outside the game area stay black
          painter.ForgetTarget();
          repaint_ = false;
        } else {
          // The bars alone: the game area keeps last frame's pixels for the painter.
          int out_w = 0, out_h = 0;
          SDL_GetRendererOutputSize(w_.renderer, &out_w, &out_h);
          const int below = area_.y + area_.h, right = area_.x + area_.w;
          const SDL_Rect bars[4] = {{0, 0, out_w, area_.y},
                                    {0, below, out_w, out_h - below},
                                    {0, area_.y, area_.x, area_.h},
                                    {right, area_.y, out_w - right, area_.h}};
          SDL_RenderSetClipRect(w_.renderer, nullptr);
          SDL_SetRenderDrawBlendMode(w_.renderer, SDL_BLENDMODE_NONE);
          for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(w_.renderer, &bar);
        }
        painter.Paint(BuildDrawList(runtime_), {area_.x, area_.y});
        if (!options_.screenshot.empty() && since_start >= options_.after) {
          SaveScreenshot();
          running = false;  // then quit as a player closing the window would
        }
        SDL_RenderPresent(w_.renderer);
        if (measuring_start && !first_drawn) {
          // What the player sees first, whichever scene it is.
          first_drawn = true;
          std::printf("first frame of the run (%s) drawn %.1f ms after the start\n",
                      runtime_.scenes().activeSceneName().c_str(), ms_since_start());
          std::fflush(stdout);
        }
      }
      if (measuring_start && !quit_scene_drawn && runtime_.scenes().activeSceneName() == options_.quit_after_first_frame_of) {
        quit_scene_drawn = true;
        std::printf("first frame of %s drawn %.1f ms after the start\n", options_.quit_after_first_frame_of.c_str(),
                    ms_since_start());
        std::fflush(stdout);
      }
      if (options_.after_frame && !options_.after_frame(w_.window)) running = false;
      if (!reported && static_cast<int>(frame_ms.size()) < options_.report_frame_times) {
        frame_ms.emplace_back(static_cast<double>(SDL_GetPerformanceCounter() - turn_start) * 1000.0 /
                                  static_cast<double>(frequency_),
                              runtime_.scenes().activeSceneName());
        if (static_cast<int>(frame_ms.size()) == options_.report_frame_times) report_frames();
      }
      // A measured start ends once its game scene is drawn and the frames asked for are timed.
      if (quit_scene_drawn && (reported || options_.report_frame_times <= 0)) running = false;
      const std::string& scene = runtime_.scenes().activeSceneName();
      if (scene != paced_scene) {
        paced_scene = scene;
        if (!options_.unpaced_scene.empty() && scene == options_.unpaced_scene)
          unpaced_until = since_start + options_.unpaced_seconds;
      }
      if (options_.unpaced_scene.empty() || scene != options_.unpaced_scene || since_start >= unpaced_until) Pace(now);
    }
    report_frames();  // a run shorter than the frames asked for
  }
  runtime_.SendApplicationQuit();
  SavePlace();
  SDL_StopTextInput();
  // Nothing of SDL is reached through the device once the window is gone.
  runtime_.device().open_url_handler = nullptr;
  runtime_.device().set_clipboard_handler = nullptr;
  runtime_.device().get_clipboard_handler = nullptr;
  w_.Close();
  SettleSdlMixer();
  SDL_Quit();
  return 0;
}

}  // namespace

int RunWindow(Runtime& runtime, const WindowOptions& options) {
  WindowRun run(runtime, options);
  if (!run.Start()) return 1;
  if (options.before_first_frame) {
    if (const int status = options.before_first_frame(); status != 0) {
      run.Abandon();
      return status;
    }
  }
  run.Show();
  return run.Run();
}

}  // namespace engine::sdl
