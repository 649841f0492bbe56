/*
 * Fills in the scene's banner, shows it and starts a real-time countdown that deactivates it
 * again.
 */
#include "events/event_banner.h"

#include "engine/core/game_object.h"
#include "engine/fx/animation.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"

namespace game {

namespace {
constexpr const char* kBannerName = "Panel_EventBanner";
}  // namespace

void EventBanner::Show(const std::string& key, const std::string& icon_sprite) {
  // The search includes inactive objects because HideLater leaves the banner deactivated between
  // messages.
  engine::GameObject* banner = engine::GameObject::FindIncludingInactive(kBannerName);
  auto* script = banner ? banner->GetComponent<EventBanner>() : nullptr;
  if (!script) return;
  if (LocalizedText* label = script->text.get()) label->SetFormat(key, true);
  if (engine::Image* picture = script->icon.get()) picture->sprite = icon_sprite;
  // Without the stop, a line shown 2 s after another would vanish 0.8 s later, when the first
  // countdown ends.
  if (banner->activeSelf()) {
    // Showing already: the new line starts its time and its slide again.
    script->StopAllCoroutines();
    if (auto* slide = banner->GetComponent<engine::Animation>()) {
      slide->Stop();
      slide->Play();
    }
  } else {
    banner->SetActive(true);
  }
  // Comes after StopAllCoroutines, which would otherwise cancel this new countdown too.
  script->StartCoroutine(script->HideLater());
}

engine::Routine EventBanner::HideLater() {
  co_await engine::WaitRealtime(kShownSeconds);
  gameObject()->SetActive(false);
}

}  // namespace game
