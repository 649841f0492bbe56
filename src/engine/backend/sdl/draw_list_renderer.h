// Paints a DrawList with an SDL renderer: sprites from the sprite cache (tint, silhouette,
// see-through and additive blending, fills, nine-slice, clipping), texts, rounded rectangles.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/backend/sdl/sprite_cache.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/render/draw_list.h"

namespace engine::sdl {

class DrawListRenderer {
 public:
  DrawListRenderer(SDL_Renderer* renderer, const std::filesystem::path& sprites_dir, FontSet& fonts);
  ~DrawListRenderer();
  DrawListRenderer(const DrawListRenderer&) = delete;
  DrawListRenderer& operator=(const DrawListRenderer&) = delete;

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

  /// Paints the sprites of `list` from `first` up to `end` (the texts and shapes among them too).
  void PaintRange(const DrawList& list, std::size_t first, std::size_t end);
  /// Paints the screen around the game view in its outside colour and the view in `background`.
  void FillBackground(const DrawList& list, SDL_Color background);
  /// Draws the first `count` commands (all sprites) once into the backdrop texture.
  bool BuildBackdrop(const DrawList& list, std::size_t count, SDL_Color background);

  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextRenderer text_;
  int screen_h_ = 0;
  SDL_Point offset_{0, 0};
  // The backdrop: the frame's leading pictures (track, road, slots...) drawn once into a texture
  // while they stay exactly as they were, then copied whole each frame. In software this saves
  // blending several full-screen layers every frame.
  std::vector<DrawSprite> previous_lead_;  // last frame's leading pictures
  std::vector<DrawSprite> backdrop_of_;    // what the backdrop texture holds
  SDL_Texture* backdrop_ = nullptr;
  int backdrop_w_ = 0, backdrop_h_ = 0;
  SDL_Color backdrop_background_{0, 0, 0, 0};
  SDL_Color backdrop_outside_{0, 0, 0, 0};
};

}  // namespace engine::sdl
