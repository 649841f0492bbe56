// Paints a DrawList with an SDL renderer: sprites from the sprite cache (tint, silhouette,
// see-through and additive blending, fills, nine-slice, clipping), texts, rounded rectangles.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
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
  /// Whether the renderer's own target (not a texture) keeps the pixels painted into it from one
  /// Paint to the next, nothing else painting over the game area (a software renderer's surface):
  /// then a frame repaints what changed right there, instead of in a frame texture of its own
  /// that it copies whole to the target. Off at first.
  void SetTargetKept(bool kept);
  /// Something else painted over the game area of the kept target, or the target was made anew:
  /// the next frame is painted whole.
  void ForgetTarget();

 private:
  void PaintSprite(const DrawSprite& s);
  /// The size `s` asks the sprite cache for.
  Vec2 RequestSize(const DrawSprite& s) const;
  void PaintText(const DrawText& t);
  void PaintRect(const DrawRect& r);
  /// Clips what follows to `clip` (and to the region being repainted, if any); false when the
  /// two do not meet, so that nothing of the command can show.
  bool SetClip(const PixelRect& clip);
  SDL_FRect ToSdl(Vec2 center, Vec2 size) const;

  /// Copies `tex` (the picture of `s`, asked for at `request`) turned a whole number of quarter
  /// turns or flipped, to `dst`, from a copy turned once and kept; false when it cannot.
  bool PaintTurned(const DrawSprite& s, SDL_Texture* tex, Vec2 request, const SDL_FRect& dst, int flip);
  /// Paints the commands of `list` from `first` up to `end` (sprites, texts and shapes) that
  /// `skip` does not mark (nullptr: every one).
  void PaintRange(const DrawList& list, std::size_t first, std::size_t end, const std::vector<bool>* skip = nullptr);
  /// Paints the screen around the game view in its outside colour and the view in `background`.
  void FillBackground(const DrawList& list, SDL_Color background);
  /// Draws the commands `members` marks once into the backdrop texture.
  bool BuildBackdrop(const DrawList& list, const std::vector<bool>& members, SDL_Color background);
  /// Brings the frame texture to the backdrop with the commands `in_backdrop` leaves out painted
  /// over it, repainting only the pixels those commands changed since the last frame (`rects`:
  /// each command's pixels, top-left origin), then copies it to `area`; false when there is no
  /// frame texture to keep.
  bool PaintOverBackdrop(const DrawList& list, const std::vector<bool>& in_backdrop, const std::vector<SDL_Rect>& rects,
                         const SDL_Rect& area);

  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextRenderer text_;
  int screen_h_ = 0;
  SDL_Point offset_{0, 0};
  // The backdrop: the frame's pictures that stay exactly as they were (track, road, slots, the
  // motos standing on them and their see-through copies...) drawn once into a texture, then
  // copied whole each frame, with what moves painted over it. A picture goes into it only when
  // nothing painted before it that is not in it touches it, so the frame looks exactly as
  // painted in order. In software this saves blending several full-screen layers and a hundred
  // pictures every frame.
  std::vector<DrawCommand> previous_;         // last frame's commands
  std::vector<std::int32_t> previous_rest_;  // and the frames each had stood still then (below 0: waits)
  std::vector<std::uint8_t> previous_strikes_;  // and how often something moving came to touch each
  std::vector<DrawCommand> backdrop_of_;      // what the backdrop texture holds, in painting order
  SDL_Texture* backdrop_ = nullptr;
  int backdrop_w_ = 0, backdrop_h_ = 0;
  SDL_Color backdrop_background_{0, 0, 0, 0};
  SDL_Color backdrop_outside_{0, 0, 0, 0};
  std::uint64_t backdrop_serial_ = 0;         // counts the builds of the backdrop
  // The frame: the backdrop with the rest painted over it, kept from one frame to the next, so
  // that a frame repaints only the rectangles where something over the backdrop moved, came or
  // went (each from the backdrop up, clipped to it), and copies the whole frame to the screen.
  // With a target that keeps its pixels, the frame is kept in the target.
  bool target_kept_ = false;
  SDL_Texture* frame_ = nullptr;
  bool frame_in_target_ = false;              // the frame is kept in the target, not in frame_
  SDL_Rect frame_place_{0, 0, 0, 0};          // the game area in what keeps the frame
  int frame_w_ = 0, frame_h_ = 0;             // the size of what keeps the frame
  bool frame_ready_ = false;                  // the frame holds what frame_of_ says
  std::uint64_t frame_serial_ = 0;            // over the backdrop of this build
  std::vector<DrawCommand> frame_of_;         // the commands painted over the backdrop in it, in order
  std::vector<std::size_t> frame_hashes_;     // and their hashes
  std::vector<SDL_Rect> frame_rects_;         // and the pixels each can touch
  const SDL_Rect* region_ = nullptr;          // while repainting part of the frame: that part
  // Pictures turned by quarter turns or flipped (the running motos on the straights): the
  // renderer scales, turns and copies such a picture into pictures of its own each time, then
  // copies that; kept here as it made it, it is copied at once.
  struct TurnedCopy {
    SDL_Texture* texture = nullptr;  // the picture turned
    SDL_Rect part{0, 0, 0, 0};       // the part of it that is not transparent (empty: none)
    SDL_Point from{0, 0};            // where that part starts from the corner of the whole pixels of the drawn rectangle
    std::uint64_t last_used = 0;
  };
  using TurnedKey = std::tuple<std::string, float, float, float, float, float, int>;  // picture, asked size, drawn size, turn, flip
  std::map<TurnedKey, TurnedCopy> turned_;
  std::uint64_t frames_ = 0;
};

}  // namespace engine::sdl
