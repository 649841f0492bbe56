/*
 * Hides the active dialogue canvas when a panel opens and remembers it in canvas_, so that closing
 * shows again only what this panel hid.
 */
#include "events/rewards/dialogue_aside.h"

#include "guide/dialogues.h"

namespace game {

void DialogueAside::PanelOpened(engine::Ref<engine::GameObject>& own, std::string_view own_name) {
  if (!own && !own_name.empty()) own = engine::GameObject::FindIncludingInactive(own_name);
  // Done before the canvas search, so that a lesson closed for good does not leave its canvas
  // remembered for PanelClosed.
  if (engine::GameObject* lesson = own.get(); lesson && lesson->activeInHierarchy()) SetActiveWithParent(lesson, false);
  PanelOpened();
}

void DialogueAside::PanelOpened() {
  engine::GameObject* canvas = engine::GameObject::Find("Canvas_DIALOGUE");
  if (!canvas) return;
  canvas->SetActive(false);
  canvas_ = canvas;
}

void DialogueAside::PanelClosed() {
  if (engine::GameObject* canvas = canvas_.get()) canvas->SetActive(true);
  canvas_ = {};
}

}  // namespace game
