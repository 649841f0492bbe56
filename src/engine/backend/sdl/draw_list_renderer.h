// Paints a DrawList with an SDL renderer: sprites from the sprite cache (tint, silhouette,
// see-through and additive blending, fills, nine-slice, clipping), texts, rounded rectangles.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/backend/sdl/sprite_cache.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/render/draw_list.h"

namespace engine::sdl {

class DrawListRenderer {
 public:
  DrawListRenderer(SDL_Renderer* renderer, const std::filesystem::path& sprites_dir, FontSet& fonts);

  /// Paints `list` into the renderer's current target, `offset` pixels from its top-left corner
  /// (the letterboxed game area of a window).
  void Paint(const DrawList& list, SDL_Point offset = {0, 0});
  SpriteCache& sprites() { return sprites_; }

 private:
  void PaintSprite(const DrawSprite& s);
  /// The size `s` asks the sprite cache for.
  Vec2 RequestSize(const DrawSprite& s) const;
  void PaintText(const DrawText& t);
  void PaintRect(const DrawRect& r);
  void SetClip(const PixelRect& clip);
  SDL_FRect ToSdl(Vec2 center, Vec2 size) const;

  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextRenderer text_;
  int screen_h_ = 0;
  SDL_Point offset_{0, 0};
};

}  // namespace engine::sdl
