// The orthographic camera. The main camera is centred on its object's position and shows
// `orthographicSize` world units above and below the centre across the game view (3.2: the
// 9:16 view shows 3.6 × 6.4 units). Screen points are pixels from the bottom left.
//
// The game view is the largest 9:16 rectangle centred on the screen: a taller phone gets black
// bars above and below it, a squarer screen (a tablet) bars at the sides. The world is drawn
// inside it only; whatever lies outside shows the background of the camera behind it (black).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

/// The game view on the device's current screen, pixels from the bottom left (the whole screen
/// when it is 9:16).
PixelRect GameView();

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
  /// Pixels per world unit on the current screen (the game view's height over 2 × size).
  float PixelsPerUnit() const;

  /// The mapping of a camera at `center` with `ortho_size` on the device's screen (used as well
  /// when a scene has no camera).
  static Vec3 WorldToScreen(Vec3 world, Vec2 center, float ortho_size);
  static Vec3 ScreenToWorld(Vec3 screen, Vec2 center, float ortho_size);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
