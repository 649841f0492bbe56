/*
 * Shows and hides guide panels by switching a panel and its parent canvas together, and reports
 * steps through the guide hook. Opening also finds inactive panels; closing by name acts only on
 * an active one, so a second close does nothing.
 */
#include "guide/dialogues.h"

#include "core/subsystem_hooks.h"

namespace game {

bool ShowDialogue(std::string_view panel_name, const std::string& step, bool record) {
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive(panel_name);
  if (!panel) return false;
  panel->SetActive(true);
  engine::GameObject* canvas = panel->parent();
  if (canvas) canvas->SetActive(true);
  // The hook needs a canvas object, so a panel without a parent is shown but not recorded.
  if (record && canvas) Hooks().guide().GuideViewed(*canvas, step);
  return true;
}

bool ShowOnlyDialogue(std::string_view panel_name, std::string_view replaced, const std::string& step) {
  engine::GameObject* canvas = engine::GameObject::Find("Canvas_DIALOGUE");
  if (!canvas) {
    if (engine::GameObject* old = engine::GameObject::FindIncludingInactive(replaced)) old->SetActive(false);
    return ShowDialogue(panel_name, step, true);
  }
  engine::GameObject* panel = nullptr;
  // Walks the direct children only: the wanted panel is remembered and left as it is, the others
  // close.
  for (std::size_t i = 0; i < canvas->childCount(); ++i) {
    engine::GameObject* child = canvas->GetChild(i);
    if (child->name() == panel_name) panel = child;
    else child->SetActive(false);
  }
  if (!panel) return false;
  panel->SetActive(true);
  Hooks().guide().GuideViewed(*canvas, step);
  return true;
}

void HideDialogue(std::string_view name) {
  engine::GameObject* panel = engine::GameObject::Find(name);
  if (!panel) return;
  panel->SetActive(false);
  if (engine::GameObject* canvas = panel->parent()) canvas->SetActive(false);
}

void CloseDialogue(std::string_view name, const std::string& step) {
  engine::GameObject* panel = engine::GameObject::Find(name);
  if (!panel) return;
  panel->SetActive(false);
  if (engine::GameObject* canvas = panel->parent()) {
    canvas->SetActive(false);
    // Unlike HideDialogue this reports the step, once panel and canvas are already inactive.
    Hooks().guide().GuideViewed(*canvas, step);
  }
}

void SetActiveWithParent(engine::GameObject* object, bool active) {
  if (!object) return;
  object->SetActive(active);
  if (engine::GameObject* parent = object->parent()) parent->SetActive(active);
}

}  // namespace game
