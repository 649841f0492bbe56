/*
 * Creates interface objects and searches hierarchies for text. Both text searches go depth first,
 * stop at the first match and skip inactive branches, but only ShownUiText considers input fields.
 */
#include "engine/ui/ui.h"

namespace engine {

GameObject* CreateUiObject(std::string name, GameObject* parent) {
  GameObject* g = GameObject::Create(std::move(name), parent);
  g->AddComponent<RectTransform>();
  return g;
}

RectTransform* EnsureRectTransform(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

bool IsUiElement(const GameObject* object) {
  auto* rt = object ? object->GetComponent<RectTransform>() : nullptr;
  return rt && rt->canvas() != nullptr;
}

namespace {

/// The text shown by this object alone.
const std::string* OwnText(GameObject* g) {
  // An enabled field wins even when empty: the pointer is not null, so the search ends here
  // instead of going on to a Text.
  if (auto* field = g->GetComponent<InputField>(); field && field->enabled()) return &field->text();
  for (Text* t : g->GetComponents<Text>())
    if (t->enabled()) return &t->text;
  return nullptr;
}

const std::string* FirstShownText(GameObject* g) {
  if (!g->activeInHierarchy()) return nullptr;
  // The object's own text comes before its children's, and the result points into the component;
  // ShownUiText copies it before returning.
  if (const std::string* own = OwnText(g)) return own;
  for (std::size_t i = 0; i < g->childCount(); ++i)
    if (const std::string* found = FirstShownText(g->GetChild(i))) return found;
  return nullptr;
}

}  // namespace

Text* FindTextInChildren(GameObject* object) {
  if (!object || !object->activeInHierarchy()) return nullptr;
  // Inactive objects were turned away above, so only the component's own flag is left to test.
  for (Text* t : object->GetComponents<Text>())
    if (t->enabled()) return t;
  for (std::size_t i = 0; i < object->childCount(); ++i)
    if (Text* t = FindTextInChildren(object->GetChild(i))) return t;
  return nullptr;
}

std::optional<std::string> ShownUiText(GameObject* object) {
  if (!object) return std::nullopt;
  if (const std::string* s = FirstShownText(object)) return *s;
  return std::nullopt;
}

}  // namespace engine
