// Materials: how a sprite, a text or a particle is blended. A material is a small value (a name,
// a blend mode and a tint); renderers hold their own copy, so changing one renderer's material
// never changes another's. Loaded by resource path through Resources ("Materials/Transparency")
// or made for a shader name ("Sprites/Default").
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Resources;

struct Material {
  /// The shader name or resource path it was made from.
  std::string name = "Sprites/Default";
  BlendMode blend = BlendMode::Normal;
  /// Multiplied into the colour of whatever it draws (the see-through material lowers the alpha).
  Color color = Color::White();

  bool operator==(const Material&) const = default;

  /// The opaque sprite material ("Sprites/Default").
  static Material Default() { return {}; }
  /// A new material of the shader `shader`: "Sprites/Default" blends normally; shader names
  /// containing "Additive" or "glow" add light.
  static Material WithShader(std::string shader);
  /// The material at a resource path of the current process, or nullptr (and a log line) when
  /// there is none.
  static std::shared_ptr<const Material> Load(const std::string& path);
};

/// Alpha of the see-through material: the board moto's parts while its running copy laps.
inline constexpr float kSeeThroughAlpha = 0.45f;

/// The materials every process knows without a scene supplying them: "Sprites/Default",
/// "Materials/Transparency" (see-through) and every "Materials/..." whose name contains "glow"
/// (added light: "Materials/avispa_glow_material"). nullptr for any other path.
std::shared_ptr<Material> BuiltInMaterial(const std::string& path);

/// Installs BuiltInMaterial as the material loader of `resources` (the render module does this
/// for every process; a scene may still Add materials of its own).
void InstallMaterialLoader(Resources& resources);

}  // namespace engine
