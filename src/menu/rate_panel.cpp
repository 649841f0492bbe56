/*
 * Shows the banner advert and takes an active dialogue canvas off the screen until the panel is
 * disabled.
 */
#include "menu/rate_panel.h"

#include "core/store_links.h"
#include "core/subsystem_hooks.h"

namespace game {

void RatePanel::OnEnable() {
  Hooks().ads().ShowBanner();
  if (engine::GameObject* canvas = engine::GameObject::Find("Canvas_DIALOGUE")) {
    canvas->SetActive(false);
    hidden_dialogue_canvas_ = canvas;
  }
}

void RatePanel::OnDisable() {
  if (engine::GameObject* canvas = hidden_dialogue_canvas_.get()) canvas->SetActive(true);
  hidden_dialogue_canvas_ = nullptr;
}

void RatePanel::Rate() {
  RateUs();
  // Deactivating the panel leads to OnDisable, which brings the covered canvas back.
  gameObject()->SetActive(false);
}

}  // namespace game
