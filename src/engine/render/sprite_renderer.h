// SpriteRenderer: a picture in the world, drawn through the main camera. Its size comes from
// the picture (the game's sprite lookup: resource path → world size and pivot) unless `size`
// says otherwise; the object's position is the picture's pivot, its rotation and scale turn
// and stretch the picture (a negative scale mirrors it).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/transient.h"

namespace engine {

/// What the world needs to know of a picture.
struct SpriteInfo {
  Vec2 size{1, 1};          ///< world units at scale 1
  Vec2 pivot{0.5f, 0.5f};   ///< 0..1 from the bottom left: the point that sits on the position
};

/// Resource path → picture facts; nullopt for a path it does not know (drawn 1 × 1, centred).
using SpriteLookup = std::function<std::optional<SpriteInfo>(const std::string& path)>;
/// Sets the current process's lookup (the scene builders set it once at start).
void SetSpriteLookup(SpriteLookup lookup);
/// The facts of `path` through the current process's lookup (1 × 1, centred, when unknown).
SpriteInfo LookupSprite(const std::string& path);

class SpriteRenderer final : public Component {
  TW_COMPONENT(SpriteRenderer)
 public:
  std::string sprite;             ///< resource path of the picture ("" draws nothing)
  Color color = Color::White();   ///< tint and opacity
  bool flipX = false, flipY = false;
  int sortingOrder = 0;           ///< larger is painted later (on top)
  Vec2 size{0, 0};                ///< world units before scale; 0 × 0: the picture's own size
  Material material = Material::Default();
  bool silhouette = false;        ///< drawn black, keeping the picture's alpha

  /// Takes a copy of the material at `path` ("Materials/Transparency"); keeps the current one
  /// and logs when there is none. Returns whether it changed.
  bool SetMaterial(const std::string& path);

  /// World size before the object's scale (from `size`, else the sprite lookup).
  Vec2 DrawSize() const;
  /// Pivot of the picture (0..1 from the bottom left).
  Vec2 Pivot() const;
  std::uint64_t creationOrder() const { return order_.value(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  CreationOrder order_;
};

}  // namespace engine
