/*
 * Connects sprite renderers to the process's picture lookup and to its list of drawables, which
 * they join on enable and leave on disable.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/runtime.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {
struct SpriteCatalog {
  SpriteLookup lookup;
};
}  // namespace

void SetSpriteLookup(SpriteLookup lookup) { Runtime::Current().Statics<SpriteCatalog>().lookup = std::move(lookup); }

SpriteInfo LookupSprite(const std::string& path) {
  auto& catalog = Runtime::Current().Statics<SpriteCatalog>();
  // An unset lookup and an unknown path both end in the default 1 × 1, centred facts.
  if (catalog.lookup)
    if (auto info = catalog.lookup(path)) return *info;
  return {};
}

bool SpriteRenderer::SetMaterial(const std::string& path) {
  auto found = Material::Load(path);
  if (!found) return false;
  // Copied by value, so later edits to this renderer's material do not reach the loaded one.
  material = *found;
  return true;
}

Vec2 SpriteRenderer::DrawSize() const {
  // Both sides must be non-zero to override; a size of 2 × 0 still uses the picture's own.
  if (size.x != 0 && size.y != 0) return size;
  return LookupSprite(sprite).size;
}

Vec2 SpriteRenderer::Pivot() const { return LookupSprite(sprite).pivot; }

void SpriteRenderer::OnEnable() { AddDrawable(Drawables().sprites, this); }
void SpriteRenderer::OnDisable() { RemoveDrawable(Drawables().sprites, static_cast<const SpriteRenderer*>(this)); }

}  // namespace engine
