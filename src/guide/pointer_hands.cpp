#include "guide/pointer_hands.h"

#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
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

struct PointerHandsStatics {
  engine::Ref<PointerHands> running;
};

}  // namespace

PointerHands* PointerHands::Running() {
  PointerHands* hands = engine::Runtime::Current().Statics<PointerHandsStatics>().running.get();
  return hands && hands->gameObject()->activeInHierarchy() ? hands : nullptr;
}

void PointerHands::Awake() { engine::Runtime::Current().Statics<PointerHandsStatics>().running = this; }

engine::GameObject* NewPointerHand(engine::Vec3 at) { return engine::Instantiate("Icons/PointerHand", at); }

void PointerTo(engine::GameObject* pointer, std::string_view type, engine::Vec3 start_point, engine::Vec3 end_point) {
  PointerHands* hands = PointerHands::Running();
  if (!pointer || !hands) return;
  if (IsCreatedHand(*pointer)) pointer->SetPosition(start_point);
  else ShowMarker(*pointer, true);
  if (type == "static") hands->StartCoroutine(hands->FlickerPointer(pointer));
  else if (type == "dynamic") hands->StartCoroutine(hands->MovePointerTo(pointer, end_point));
}

engine::Routine PointerHands::FlickerPointer(engine::Ref<engine::GameObject> pointer) {
  co_await engine::WaitRealtime(2);
  if (!pointer) co_return;
  if (IsCreatedHand(*pointer)) engine::Destroy(pointer.get());
  else ShowMarker(*pointer, false);
}

engine::Routine PointerHands::MovePointerTo(engine::Ref<engine::GameObject> pointer, engine::Vec3 end_point) {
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

}  // namespace game
