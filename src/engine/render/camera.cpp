#include "engine/render/camera.h"

#include <algorithm>
#include <cstdint>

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

namespace {
/// Every camera starting or stopping in the program run so far.
std::uint64_t g_camera_changes = 0;

/// The main camera found last and what the scenes were like then: while no camera started or
/// stopped and no object changed parent or tag, the same search finds the same camera (or none),
/// as long as that camera itself is still running and tagged.
struct MainCameraCache {
  bool valid = false;
  std::uint64_t cameras = 0, order = 0;
  Ref<Camera> found;
};

Camera* SearchMainCamera() {
  for (GameObject* g : GameObject::FindGameObjectsWithTag("MainCamera"))
    if (auto* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}
}  // namespace

Camera* Camera::main() {
  MainCameraCache& cache = Runtime::Current().Statics<MainCameraCache>();
  if (cache.valid && cache.cameras == g_camera_changes && cache.order == GameObject::orderChanges()) {
    if (!cache.found.handle()) return nullptr;  // there was none and none has started since
    Camera* c = cache.found.get();
    if (c && c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  }
  Camera* c = SearchMainCamera();
  cache.valid = true;
  cache.cameras = g_camera_changes;
  cache.order = GameObject::orderChanges();
  cache.found = c;
  return c;
}

void Camera::OnEnable() { ++g_camera_changes; }
void Camera::OnDisable() { ++g_camera_changes; }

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
