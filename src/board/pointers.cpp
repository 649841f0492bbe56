// The game manager's pointer hands and its test for touches on the interface: the hints and
// guide steps show a hand in place for 2 s or moving from one point to another, and player
// actions push the next idle hint back.
#include "core/management_app.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

/// A created pointer hand (an instance of "Icons/PointerHand"), not a fixed interface marker.
bool IsCreatedHand(const engine::GameObject& pointer) { return pointer.name().rfind("Pointer", 0) == 0; }

/// Shows or hides a fixed marker ("UIPointerHand_Shop", ...): its image and its animator.
void ShowMarker(engine::GameObject& marker, bool on) {
  if (auto* image = marker.GetComponent<engine::Image>()) image->set_enabled(on);
  if (auto* animator = marker.GetComponent<engine::Animator>()) animator->set_enabled(on);
}

}  // namespace

bool ManagementApp::CheckTouchOnUI() const {
  const engine::Input& input = engine::GameInput();
  return input.touchCount() > 0 && input.IsPointerOverUI();
}

void ManagementApp::PointerTo(engine::GameObject* pointer, std::string_view type, engine::Vec3 start_point,
                              engine::Vec3 end_point) {
  if (!pointer) return;
  if (IsCreatedHand(*pointer)) pointer->SetPosition(start_point);
  else ShowMarker(*pointer, true);
  if (type == "static") StartCoroutine(FlickerPointer(pointer));
  else if (type == "dynamic") StartCoroutine(MovePointerTo(pointer, end_point));
}

engine::Routine ManagementApp::FlickerPointer(engine::Ref<engine::GameObject> pointer) {
  co_await engine::WaitRealtime(2);
  if (!pointer) co_return;
  if (IsCreatedHand(*pointer)) engine::Destroy(pointer.get());
  else ShowMarker(*pointer, false);
}

engine::Routine ManagementApp::MovePointerTo(engine::Ref<engine::GameObject> pointer, engine::Vec3 end_point) {
  while (pointer) {
    if (pointer->position() == end_point) {
      engine::Destroy(pointer.get());
      co_return;
    }
    // Two world units a second of game time: the hand waits while the guide freezes the game.
    const float step = 2.0f * static_cast<float>(engine::GameTime().deltaTime);
    pointer->SetPosition(engine::MoveTowards(pointer->position(), end_point, step));
    co_await engine::NextFrame();
  }
}

void ManagementApp::DelayPointer() {
  const int now = static_cast<int>(engine::GameTime().time);
  if (GuideFlag("GuideInsects") == 1 || GuideFlag("GuideMenu") == 1) next_pointer = now + next_pointer_secs;
  else next_pointer = now + 2;
}

}  // namespace game
