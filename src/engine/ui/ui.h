// The interface model in one include, and the small helpers game code and the scenario runner
// use to reach it by object name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {

/// A new UI element (an object with a RectTransform) under `parent` (nullptr: a root, for a canvas).
GameObject* CreateUiObject(std::string name, GameObject* parent);
/// The object's RectTransform, added when missing.
RectTransform* EnsureRectTransform(GameObject* object);
/// Whether the object is part of a canvas (and so has a screen rectangle).
bool IsUiElement(const GameObject* object);

/// Component T of the first active object named `name` ("Parent/Child" paths allowed).
template <class T>
T* FindUi(std::string_view name) {
  GameObject* g = GameObject::Find(name);
  return g ? g->GetComponent<T>() : nullptr;
}

/// The first enabled Text of an active object or of its active children (depth first).
Text* FindTextInChildren(GameObject* object);
/// What an object shows as text: its own input field's content or Text, else the first input
/// field or Text below it, in hierarchy order. Nothing when it shows none.
std::optional<std::string> ShownUiText(GameObject* object);

}  // namespace engine
