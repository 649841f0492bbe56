// The orthographic camera. The main camera is centred on its object's position and shows
// `orthographicSize` world units above and below the centre (3.2: a 9:16 screen shows 3.6 × 6.4
// units); the width follows the screen's shape. Screen points are pixels from the bottom left.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera final : public Component {
  TW_COMPONENT(Camera)
 public:
  float orthographicSize = 3.2f;
  Color backgroundColor = Color::Black();
  float depth = 0;        // cameras paint in depth order, lowest first
  int cullingMask = ~0;   // 0: the camera paints no objects (only its background)
  bool clearsToColor = true;

  /// The first enabled camera tagged "MainCamera" (nullptr when there is none).
  static Camera* main();

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// Pixels per world unit on the current screen.
  float PixelsPerUnit() const;

  /// The mapping of a camera at `center` with `ortho_size` on the device's screen (used as well
  /// when a scene has no camera).
  static Vec3 WorldToScreen(Vec3 world, Vec2 center, float ortho_size);
  static Vec3 ScreenToWorld(Vec3 screen, Vec2 center, float ortho_size);
};

}  // namespace engine
