// The sprite manifest (assets/sprites/manifest.json): each picture's natural size in pixels of a
// 1080 × 1920 screen, its pivot, its nine-slice border and, for a button whose edges are
// see-through, its visible body. Installing it tells the world how big a picture is in world
// units and the interface how big it is in canvas units and where it catches a press.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

class Runtime;

struct ManifestSprite {
  Vec2 pixels{100, 100};     // natural size at 1080 × 1920
  Vec2 pivot{0.5f, 0.5f};    // from the bottom left, 0..1
  float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
  /// The visible body ("body": left, top, right and bottom insets and corner radius, natural pixels).
  std::optional<UiSpriteBody> body;
};

class SpriteManifest {
 public:
  /// Reads the manifest; nullopt (and a log line) when it is missing or malformed.
  static std::optional<SpriteManifest> Load(const std::filesystem::path& sprites_dir);
  const ManifestSprite* Find(const std::string& path) const;
  float pixels_per_unit() const { return pixels_per_unit_; }
  std::size_t size() const { return sprites_.size(); }

 private:
  std::unordered_map<std::string, ManifestSprite> sprites_;
  float pixels_per_unit_ = 300;
};

/// Loads `assets_dir`/sprites/manifest.json into `runtime`'s sprite lookups (world sizes and
/// pivots, interface sizes and borders). False when there is no usable manifest.
bool InstallSpriteManifest(Runtime& runtime, const std::filesystem::path& assets_dir);

}  // namespace engine
