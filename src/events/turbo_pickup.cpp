/*
 * Runs a pickup's short life: a timed routine shows the hint and later destroys the object, unless
 * a tap cashes it in first.
 */
#include "events/turbo_pickup.h"

#include "core/subsystem_hooks.h"
#include "engine/core/game_object.h"
#include "ui/touch_on_ui.h"

namespace game {

void TurboUp::Start() { StartCoroutine(Expire()); }

engine::Routine TurboUp::Expire() {
  co_await engine::WaitRealtime(kHintAfter);
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(true);
  // Counted from the hint, so 5 + 5 = 10 s in all.
  co_await engine::WaitRealtime(kGoneAfter);
  engine::Destroy(gameObject());
}

void TurboUp::OnPointerUp() {
  if (taken_ || CheckTouchOnUI()) return;
  // Set before the reward, so a repeated tap cannot pay twice.
  taken_ = true;
  Hooks().turbo().ApplyTurboTime(turbo_seconds);
  if (engine::GameObject* offer = engine::GameObject::FindIncludingInactive("Panel_Video")) offer->SetActive(true);
  engine::Destroy(gameObject());
}

}  // namespace game
