/*
 * Makes materials from shader names or resource paths; Load asks the current process's Resources,
 * whose material loader is BuiltInMaterial once InstallMaterialLoader has run.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
}  // namespace

Material Material::WithShader(std::string shader) {
  Material m;
  // The match is case-sensitive and works anywhere in the name; anything else, an empty name
  // included, blends normally.
  m.blend = Contains(shader, "Additive") || Contains(shader, "glow") ? BlendMode::Additive : BlendMode::Normal;
  m.name = std::move(shader);
  return m;
}

std::shared_ptr<const Material> Material::Load(const std::string& path) {
  auto found = Runtime::Current().resources().Load<Material>(path);
  if (!found) Log("material not found: " + path);
  return found;
}

std::shared_ptr<Material> BuiltInMaterial(const std::string& path) {
  if (path == "Sprites/Default") return std::make_shared<Material>(Material::Default());
  if (path == "Materials/Transparency") {
    auto m = std::make_shared<Material>();
    m->name = path;
    m->blend = BlendMode::SeeThrough;
    // The tint multiplies the renderer's own colour, so a sprite at alpha 0.8 is drawn at 0.8 ×
    // 0.45 = 0.36.
    m->color = {1, 1, 1, kSeeThroughAlpha};
    return m;
  }
  // rfind starting at 0 is a prefix test, so "glow" counts only for paths beginning with
  // "Materials/".
  if (path.rfind("Materials/", 0) == 0 && Contains(path, "glow")) {
    auto m = std::make_shared<Material>();
    m->name = path;
    m->blend = BlendMode::Additive;
    return m;
  }
  return nullptr;
}

void InstallMaterialLoader(Resources& resources) { resources.SetLoader<Material>(BuiltInMaterial); }

}  // namespace engine
