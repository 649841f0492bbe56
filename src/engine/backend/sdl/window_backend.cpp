#include "engine/backend/sdl/window_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/backend/sdl/draw_list_renderer.h"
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

int RunWindow(Runtime& runtime, const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (options.offscreen || options.software) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The window's own pixels stay in memory too: no GL context behind them (Mesa's software GL
    // would otherwise load for nothing, some 90 MB and a tenth of a second).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log(std::string("window: SDL failed to start: ") + SDL_GetError());
    return 1;
  }
  Window w;
  w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) {
    Log(std::string("window: cannot open a window: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w.renderer) {
    Log(std::string("window: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w.renderer) {
    Log(std::string("window: no renderer at all: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w.renderer, &info);
  bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // The loop also waits out the rest of each frame itself: a renderer may say it waits for the
  // screen and not do it (SDL's software renderer draws as fast as it can), and a faster screen
  // would run the game above its 60 frames a second.
  Log(std::string("window: renderer ") + info.name + (vsync ? " with vsync" : "") + ", paced to " +
      std::to_string(std::max(1, runtime.time().targetFrameRate)) + " frames a second");
  SDL_StartTextInput();

  Device& device = runtime.device();
  device.open_url_handler = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  {
    InstallTextMeasurer(runtime);
    DrawListRenderer painter(w.renderer, device.assets_dir / "sprites", SharedFonts());

    SDL_Rect area{0, 0, 1, 1};
    float points_to_pixels_x = 1, points_to_pixels_y = 1;
    auto refresh_area = [&] {
      int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
      SDL_GetRendererOutputSize(w.renderer, &out_w, &out_h);
      SDL_GetWindowSize(w.window, &win_w, &win_h);
      points_to_pixels_x = win_w > 0 ? static_cast<float>(out_w) / static_cast<float>(win_w) : 1.f;
      points_to_pixels_y = win_h > 0 ? static_cast<float>(out_h) / static_cast<float>(win_h) : 1.f;
      area = GameArea(out_w, out_h);
      device.screen_width = area.w;
      device.screen_height = area.h;
    };
    refresh_area();
    // Window points → game pixels, bottom-left origin.
    auto to_game = [&](float x_points, float y_points) {
      float px = x_points * points_to_pixels_x - static_cast<float>(area.x);
      float py = y_points * points_to_pixels_y - static_cast<float>(area.y);
      return Vec2{px, static_cast<float>(area.h) - py};
    };
    auto touch_to_game = [&](float nx, float ny) {
      int out_w = 0, out_h = 0;
      SDL_GetRendererOutputSize(w.renderer, &out_w, &out_h);
      return Vec2{nx * static_cast<float>(out_w) - static_cast<float>(area.x),
                  static_cast<float>(area.h) - (ny * static_cast<float>(out_h) - static_cast<float>(area.y))};
    };

    Input& input = runtime.input();
    bool mouse_down = false, paused = false, running = true;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double since_start = 0;
    const double frame_seconds = 1.0 / std::max(1, runtime.time().targetFrameRate);
    auto set_paused = [&](bool p) {
      if (p == paused) return;
      paused = p;
      runtime.SendApplicationPause(p);
    };

    while (running) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (e.type) {
          case SDL_QUIT: running = false; break;
          case SDL_WINDOWEVENT:
            switch (e.window.event) {
              case SDL_WINDOWEVENT_SIZE_CHANGED: refresh_area(); break;
              case SDL_WINDOWEVENT_FOCUS_LOST: case SDL_WINDOWEVENT_MINIMIZED: set_paused(true); break;
              case SDL_WINDOWEVENT_FOCUS_GAINED: case SDL_WINDOWEVENT_RESTORED: set_paused(false); break;
              default: break;
            }
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
              mouse_down = true;
              input.QueuePointer({PointerPhase::Down, 0, to_game(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            }
            break;
          case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouse_down)
              input.QueuePointer({PointerPhase::Move, 0, to_game(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_down) {
              mouse_down = false;
              input.QueuePointer({PointerPhase::Up, 0, to_game(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            }
            break;
          case SDL_MOUSEWHEEL: input.QueueWheel(static_cast<float>(e.wheel.y)); break;
          case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: {
            PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
            // Finger ids start at 1, pointer 0 being the mouse.
            input.QueuePointer({phase, static_cast<int>(e.tfinger.fingerId % 1000) + 1, touch_to_game(e.tfinger.x, e.tfinger.y)});
            break;
          }
          case SDL_KEYDOWN:
            if (auto key = KeyOf(e.key)) input.QueueKey(*key);
            break;
          case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
          default: break;
        }
      }
      if (!running) break;

      Uint64 now = SDL_GetPerformanceCounter();
      double dt = static_cast<double>(now - last) / static_cast<double>(frequency);
      last = now;
      dt = std::min(dt, 1.0 / 3);  // a stall counts as at most a third of a second of game
      since_start += dt;
      if (!paused) runtime.RunFrame(dt);
      if (device.quit_requested) running = false;

      SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
      SDL_RenderClear(w.renderer);  // the bars outside the game area stay black
      painter.Paint(BuildDrawList(runtime), {area.x, area.y});

      if (!options.screenshot.empty() && since_start >= options.after) {
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(w.renderer, &out_w, &out_h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shot && SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, options.screenshot.string().c_str()) == 0)
          Log("window: screenshot saved to " + options.screenshot.string());
        else
          Log(std::string("window: screenshot failed: ") + SDL_GetError());
        if (shot) SDL_FreeSurface(shot);
        running = false;  // then quit as a player closing the window would
      }
      SDL_RenderPresent(w.renderer);
      if (!options.quit_after_first_frame_of.empty() &&
          runtime.scenes().activeSceneName() == options.quit_after_first_frame_of) {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - options.started);
        std::printf("first frame of %s drawn %.1f ms after the start\n", options.quit_after_first_frame_of.c_str(),
                    ms.count());
        std::fflush(stdout);
        running = false;
      }
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
      if (spent < frame_seconds) SDL_Delay(static_cast<Uint32>((frame_seconds - spent) * 1000.0));
    }
  }
  runtime.SendApplicationQuit();
  SDL_StopTextInput();
  SDL_DestroyRenderer(w.renderer);
  w.renderer = nullptr;
  SDL_DestroyWindow(w.window);
  w.window = nullptr;
  SDL_Quit();
  return 0;
}

}  // namespace engine::sdl
