// SVG sprites rasterised by SDL_image at the size they are drawn, and kept. Sizes are rounded up
// to a ladder of steps about 9 % apart, so a pulsing counter does not rasterise every frame. A
// large picture (the track's backdrop, the road) is rasterised in horizontal bands on several
// threads at once, so that the first frame of a scene does not wait for it on one.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine::sdl {

/// What the sprite manifest says of one picture: its natural size and 9-slice border in pixels.
struct SpriteInfo {
  Vec2 size{100, 100};
  float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
};

/// `svg` rasterised to cover at least `w` × `h` pixels (its aspect kept), as SDL_image
/// rasterises it, in `bands` horizontal bands of rows, each rasterised by a thread of its own:
/// the same picture, sooner (SDL_image steps along a long straight edge in fixed point from where
/// the edge starts, so the whole picture's long edges drift by up to about a pixel over some
/// hundred rows; a band starts them again where they truly are). One piece when the picture's root element says its size in other units than
/// pixels, states an aspect ratio or has a view box of another shape. nullptr when it cannot be
/// rasterised.
SDL_Surface* RasteriseSvgInBands(const std::string& svg, int w, int h, int bands);

class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* renderer, std::filesystem::path sprites_dir);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  /// The picture at resource path `path` rasterised to cover at least `w` × `h` pixels (its own
  /// aspect kept); nullptr when there is no such SVG (logged once).
  SDL_Texture* Get(const std::string& path, float w, float h, int* tex_w = nullptr, int* tex_h = nullptr);
  /// The picture Get(path, w, h) gives scaled to exactly `out_w` × `out_h` pixels, as the
  /// renderer scales a whole texture it copies to a rectangle of that size (nearest pixel), with
  /// each pixel then doubled across; kept with the picture while it is used, dropped some frames
  /// after. Copied (halved across) to such a rectangle under a clip, it gives the pixels inside
  /// the clip that the picture copied whole would: the renderer samples a clipped scaled copy
  /// from the clip's edge on, which halving (or not scaling, upright) keeps on whole pixels, and
  /// blends it as it blends every scaled copy. nullptr when there is no such picture or no
  /// render targets.
  SDL_Texture* Scaled(const std::string& path, float w, float h, int out_w, int out_h);
  /// Rasterises, several at a time on worker threads, the pictures of `requests` (path, w, h as
  /// for Get) that are not cached yet, so that a frame full of new pictures (the first frames of
  /// a scene) does not rasterise them one after the other.
  struct Request {
    const std::string* path;
    float w, h;
  };
  void Prepare(const std::vector<Request>& requests);
  /// What the manifest says of `path`; a silhouette "...Black" shares its picture's entry.
  const SpriteInfo* Info(const std::string& path) const;
  /// `path` is a silhouette drawn from another picture (known once it has been loaded by Get).
  bool IsSilhouette(const std::string& path) const;
  bool Exists(const std::string& path) const;
  void EndFrame();

 private:
  struct ScaledCopy {
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    std::uint64_t last_used = 0;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t last_used = 0;
    std::vector<ScaledCopy> scaled;  // the copies Scaled made of it
  };
  static void Destroy(Entry& e);
  const std::string* Source(const std::string& path);
  /// The cache key of a request, and the pixel size to rasterise it at.
  std::pair<std::string, int> Key(const std::string& path, float w, float h, int& rw, int& rh) const;
  Entry MakeEntry(const std::string& path, SDL_Surface* surface);

  SDL_Renderer* renderer_;
  std::filesystem::path dir_;
  std::unordered_map<std::string, SpriteInfo> info_;
  std::unordered_map<std::string, std::string> svg_;  // file contents by path ("" when missing)
  std::unordered_set<std::string> silhouettes_;       // "...Black" paths drawn from their picture
  std::map<std::pair<std::string, int>, Entry> textures_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
