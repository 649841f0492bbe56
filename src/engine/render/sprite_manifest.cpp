/*
 * Reads the sprite manifest and serves it to two consumers: the world's sprite lookup, in world
 * units, and the interface's event system, in natural pixels. Load parses the whole file into a
 * map, and Find resolves a path against it. InstallSpriteManifest shares one immutable manifest
 * between both callbacks, and leaves them untouched when loading fails.
 */
#include "engine/render/sprite_manifest.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"

namespace engine {

std::optional<SpriteManifest> SpriteManifest::Load(const std::filesystem::path& sprites_dir) {
  std::ifstream in(sprites_dir / "manifest.json");
  if (!in) {
    Log("sprites: no manifest in " + sprites_dir.string());
    return std::nullopt;
  }
  try {
    nlohmann::json m = nlohmann::json::parse(in);
    SpriteManifest manifest;
    // Without this key the scale stays at 300 pixels per unit.
    if (m.contains("px_per_world_unit")) manifest.pixels_per_unit_ = m["px_per_world_unit"].get<float>();
    // at() throws when "sprites" or a size is missing, and the handler below then rejects the
    // whole manifest rather than keeping a partial one.
    for (auto& [path, v] : m.at("sprites").items()) {
      ManifestSprite s;
      s.pixels = {v.at("size")[0].get<float>(), v.at("size")[1].get<float>()};
      // Flipped to count from the bottom: 0.25 in the file becomes 0.75.
      if (v.contains("pivot")) s.pivot = {v["pivot"][0].get<float>(), 1 - v["pivot"][1].get<float>()};  // file: from the top
      if (v.contains("border")) {
        s.border_left = v["border"][0].get<float>();
        s.border_top = v["border"][1].get<float>();
        s.border_right = v["border"][2].get<float>();
        s.border_bottom = v["border"][3].get<float>();
      }
      if (v.contains("body")) {
        const auto& b = v["body"];
        s.body = UiSpriteBody{b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>(),
                              b.at(4).get<float>()};
      }
      manifest.sprites_[path] = s;
    }
    return manifest;
  } catch (const std::exception& e) {
    Log(std::string("sprites: the manifest is not valid: ") + e.what());
    return std::nullopt;
  }
}

const ManifestSprite* SpriteManifest::Find(const std::string& path) const {
  // An exact entry wins over the "Black" fallback, so a silhouette may have its own facts;
  // otherwise "motoBlack" takes those of "moto". The bare name "Black" is not shortened.
  auto it = sprites_.find(path);
  if (it != sprites_.end()) return &it->second;
  // A silhouette is its picture drawn black.
  if (path.size() > 5 && path.compare(path.size() - 5, 5, "Black") == 0) return Find(path.substr(0, path.size() - 5));
  return nullptr;
}

bool InstallSpriteManifest(Runtime& runtime, const std::filesystem::path& assets_dir) {
  auto loaded = SpriteManifest::Load(assets_dir / "sprites");
  if (!loaded) return false;
  auto manifest = std::make_shared<const SpriteManifest>(std::move(*loaded));
  // This goes to the current process's lookup, while the interface callback goes to `runtime`, so
  // `runtime` must be the current one here. Each lambda holds a shared_ptr, keeping the manifest
  // alive as long as either callback.
  SetSpriteLookup([manifest](const std::string& path) -> std::optional<SpriteInfo> {
    const ManifestSprite* s = manifest->Find(path);
    if (!s) return std::nullopt;
    // At 300 pixels per unit, a 600 × 150 picture measures 2 × 0.5 world units.
    return SpriteInfo{s->pixels / manifest->pixels_per_unit(), s->pivot};
  });
  runtime.Statics<EventSystem>().spriteInfo = [manifest](const std::string& path) {
    const ManifestSprite* s = manifest->Find(path);
    if (!s) return UiSpriteInfo{};
    return UiSpriteInfo{s->pixels, s->border_left, s->border_top, s->border_right, s->border_bottom, s->body};
  };
  return true;
}

}  // namespace engine
