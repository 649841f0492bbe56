#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
Vec2 ScreenSize() {
  const Device& d = Runtime::Current().device();
  return {static_cast<float>(std::max(1, d.screen_width)), static_cast<float>(std::max(1, d.screen_height))};
}

/// Height in pixels of the game view, which the camera's world height spans.
float ViewHeight() {
  Vec2 screen = ScreenSize();
  return std::min(screen.y, screen.x * 16.f / 9.f);
}
}  // namespace

PixelRect GameView() {
  Vec2 screen = ScreenSize();
  float h = ViewHeight();
  float w = std::min(screen.x, h * 9.f / 16.f);
  return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

Camera* Camera::main() {
  for (GameObject* g : GameObject::FindGameObjectsWithTag("MainCamera"))
    if (auto* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 center, float ortho_size) {
  Vec2 screen = ScreenSize();
  float ppu = ViewHeight() / (2 * ortho_size);
  return {(world.x - center.x) * ppu + screen.x / 2, (world.y - center.y) * ppu + screen.y / 2, world.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen_point, Vec2 center, float ortho_size) {
  Vec2 screen = ScreenSize();
  float upp = (2 * ortho_size) / ViewHeight();
  return {(screen_point.x - screen.x / 2) * upp + center.x, (screen_point.y - screen.y / 2) * upp + center.y,
          screen_point.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return WorldToScreen(world, gameObject()->position().xy(), orthographicSize);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ScreenToWorld(screen, gameObject()->position().xy(), orthographicSize);
}

float Camera::PixelsPerUnit() const { return ViewHeight() / (2 * orthographicSize); }

}  // namespace engine
