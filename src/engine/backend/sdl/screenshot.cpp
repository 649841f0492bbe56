/*
 * Paints a draw list with a software renderer into a memory surface, then encodes that surface as
 * PNG. SaveScreenshot builds the list from the runtime and leaves drawing and saving to
 * SaveDrawList. Each false return comes with a reason in error; success leaves it untouched.
 */
#include "engine/backend/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_builder.h"

namespace engine::sdl {

bool SaveDrawList(const DrawList& list, const std::filesystem::path& sprites_dir, const std::filesystem::path& png,
                  std::string& error) {
  if (list.screen_width <= 0 || list.screen_height <= 0) {
    error = "the screen has no size";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, list.screen_width, list.screen_height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = std::string("cannot make a software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return false;
  }
  {
    // The block ends the painter while the renderer it was given still exists.
    DrawListRenderer painter(renderer, sprites_dir, SharedFonts());
    painter.Paint(list);
    SDL_RenderPresent(renderer);
  }
  // The surface is owned here, not by the renderer, so its pixels remain for the PNG.
  SDL_DestroyRenderer(renderer);
  std::error_code ec;
  // A bare name such as shot.png has no parent path and skips this test.
  if (png.has_parent_path() && !std::filesystem::is_directory(png.parent_path(), ec)) {
    // A mistyped path never makes folders of its own.
    error = "there is no folder " + png.parent_path().string() + " to save " + png.filename().string() + " in";
    SDL_FreeSurface(surface);
    return false;
  }
  bool ok = IMG_SavePNG(surface, png.string().c_str()) == 0;
  if (!ok) error = std::string("cannot write ") + png.string() + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

bool SaveScreenshot(Runtime& runtime, const std::filesystem::path& png, std::string& error) {
  DrawList list = BuildDrawList(runtime);
  return SaveDrawList(list, runtime.device().assets_dir / "sprites", png, error);
}

}  // namespace engine::sdl
