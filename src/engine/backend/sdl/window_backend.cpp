#include "engine/backend/sdl/window_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/sdl_mixer.h"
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
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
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

}  // namespace

bool DisplayAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

namespace {

/// One run of the game in a window, in three parts: the start (SDL, the window and its
/// renderer), the event loop (the player's input, one game frame, its painting) and the pacing
/// that holds the loop to the game's frame rate.
class WindowRun {
 public:
  WindowRun(Runtime& runtime, const WindowOptions& options) : runtime_(runtime), options_(options) {}

  /// Starts SDL and opens the window with a renderer; logs and returns false when it cannot.
  bool Start();
  /// Runs frames until the player closes the window or the game quits, then sends the
  /// application's quit and closes everything; returns the process exit status.
  int Run();

 private:
  /// Hands the player's pending input to the game; false once the window is closed.
  bool HandleEvents();
  /// Waits out the rest of the frame that began at `frame_start` (performance counter ticks).
  void Pace(Uint64 frame_start) const;
  void RefreshArea();
  /// Window points → game pixels, bottom-left origin.
  Vec2 ToGame(float x_points, float y_points) const;
  Vec2 TouchToGame(float nx, float ny) const;
  void SetPaused(bool p);
  void SaveScreenshot() const;

  Runtime& runtime_;
  const WindowOptions& options_;
  Window w_;
  SDL_Rect area_{0, 0, 1, 1};
  float points_to_pixels_x_ = 1, points_to_pixels_y_ = 1;
  bool mouse_down_ = false, paused_ = false;
  Uint64 frequency_ = 1;
  double frame_seconds_ = 1.0 / 60;
};

bool WindowRun::Start() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (options_.offscreen || options_.software) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The window's own pixels stay in memory too: no GL context behind them (Mesa's software GL
    // would otherwise load for nothing, some 90 MB and a tenth of a second).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log(std::string("window: SDL failed to start: ") + SDL_GetError());
    return false;
  }
  w_.window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w_.window) {
    Log(std::string("window: cannot open a window: ") + SDL_GetError());
    SDL_Quit();
    return false;
  }
  w_.renderer = SDL_CreateRenderer(w_.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w_.renderer) {
    Log(std::string("window: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    w_.renderer = SDL_CreateRenderer(w_.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w_.renderer) {
    Log(std::string("window: no renderer at all: ") + SDL_GetError());
    SDL_DestroyWindow(w_.window);
    w_.window = nullptr;
    SDL_Quit();
    return false;
  }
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
  return true;
}

void WindowRun::RefreshArea() {
  int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
  SDL_GetRendererOutputSize(w_.renderer, &out_w, &out_h);
  SDL_GetWindowSize(w_.window, &win_w, &win_h);
  points_to_pixels_x_ = win_w > 0 ? static_cast<float>(out_w) / static_cast<float>(win_w) : 1.f;
  points_to_pixels_y_ = win_h > 0 ? static_cast<float>(out_h) / static_cast<float>(win_h) : 1.f;
  area_ = GameArea(out_w, out_h);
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

void WindowRun::SetPaused(bool p) {
  if (p == paused_) return;
  paused_ = p;
  runtime_.SendApplicationPause(p);
}

bool WindowRun::HandleEvents() {
  Input& input = runtime_.input();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: RefreshArea(); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: case SDL_WINDOWEVENT_RESTORED: SetPaused(false); break;
          default: break;
        }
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
      case SDL_MOUSEWHEEL: input.QueueWheel(static_cast<float>(e.wheel.y)); break;
      case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: {
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        // Finger ids start at 1, pointer 0 being the mouse.
        input.QueuePointer({phase, static_cast<int>(e.tfinger.fingerId % 1000) + 1, TouchToGame(e.tfinger.x, e.tfinger.y)});
        break;
      }
      case SDL_KEYDOWN:
        if (auto key = KeyOf(e.key)) input.QueueKey(*key);
        break;
      case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
      default: break;
    }
  }
  return open;
}

void WindowRun::SaveScreenshot() const {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(w_.renderer, &out_w, &out_h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot && SDL_RenderReadPixels(w_.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
      IMG_SavePNG(shot, options_.screenshot.string().c_str()) == 0)
    Log("window: screenshot saved to " + options_.screenshot.string());
  else
    Log(std::string("window: screenshot failed: ") + SDL_GetError());
  if (shot) SDL_FreeSurface(shot);
}

void WindowRun::Pace(Uint64 frame_start) const {
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start) / static_cast<double>(frequency_);
  if (spent < frame_seconds_) SDL_Delay(static_cast<Uint32>((frame_seconds_ - spent) * 1000.0));
}

int WindowRun::Run() {
  Device& device = runtime_.device();
  {
    InstallTextMeasurer(runtime_);
    DrawListRenderer painter(w_.renderer, device.assets_dir / "sprites", SharedFonts());
    RefreshArea();

    bool running = true;
    std::vector<double> frame_ms;
    bool reported = false;
    auto report_frames = [&] {
      if (options_.report_frame_times <= 0 || frame_ms.empty() || reported) return;
      reported = true;
      std::string line = "frame times (ms):";
      char buffer[32];
      for (double ms : frame_ms) {
        std::snprintf(buffer, sizeof buffer, " %.1f", ms);
        line += buffer;
      }
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
      frame_ms.clear();
      frame_ms.shrink_to_fit();
    };
    frequency_ = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double since_start = 0;
    frame_seconds_ = 1.0 / std::max(1, runtime_.time().targetFrameRate);

    while (running) {
      if (!HandleEvents()) break;

      Uint64 now = SDL_GetPerformanceCounter();
      double dt = static_cast<double>(now - last) / static_cast<double>(frequency_);
      last = now;
      dt = std::min(dt, 1.0 / 3);  // a stall counts as at most a third of a second of game
      since_start += dt;
      PollSdlMixer();  // voices whose clips were converted on the side start now
      if (!paused_) runtime_.RunFrame(dt);
      if (device.quit_requested) running = false;

      SDL_SetRenderDrawColor(w_.renderer, 0, 0, 0, 255);
      SDL_RenderClear(w_.renderer);  // the bars outside the game area stay black
      painter.Paint(BuildDrawList(runtime_), {area_.x, area_.y});

      if (!options_.screenshot.empty() && since_start >= options_.after) {
        SaveScreenshot();
        running = false;  // then quit as a player closing the window would
      }
      SDL_RenderPresent(w_.renderer);
      if (!options_.quit_after_first_frame_of.empty() &&
          runtime_.scenes().activeSceneName() == options_.quit_after_first_frame_of) {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options_.started);
        std::printf("first frame of %s drawn %.1f ms after the start\n", options_.quit_after_first_frame_of.c_str(),
                    ms.count());
        std::fflush(stdout);
        running = false;
      }
      if (!reported && static_cast<int>(frame_ms.size()) < options_.report_frame_times) {
        frame_ms.push_back(static_cast<double>(SDL_GetPerformanceCounter() - now) * 1000.0 / static_cast<double>(frequency_));
        if (static_cast<int>(frame_ms.size()) == options_.report_frame_times) report_frames();
      }
      if (options_.unpaced_scene.empty() || runtime_.scenes().activeSceneName() != options_.unpaced_scene) Pace(now);
    }
    report_frames();  // a run shorter than the frames asked for
  }
  runtime_.SendApplicationQuit();
  SDL_StopTextInput();
  SDL_DestroyRenderer(w_.renderer);
  w_.renderer = nullptr;
  SDL_DestroyWindow(w_.window);
  w_.window = nullptr;
  SDL_Quit();
  return 0;
}

}  // namespace

int RunWindow(Runtime& runtime, const WindowOptions& options) {
  WindowRun run(runtime, options);
  if (!run.Start()) return 1;
  return run.Run();
}

}  // namespace engine::sdl
