// The drawables of one process's world and the order they are painted in. Renderers enter the
// lists when they become enabled on an active object and leave them when they stop being so,
// so the frame only visits what can be seen.
//
// Painting order: sortingOrder (lowest first), then depth (larger z is further from the camera
// and painted first), then creation order (made later, painted later).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Runtime;
class Component;
class GameObject;
class SpriteRenderer;
class TextMesh;
class ParticleSystem;

struct WorldDrawables {
  std::vector<Ref<SpriteRenderer>> sprites;
  std::vector<Ref<TextMesh>> texts;
  std::vector<Ref<ParticleSystem>> particles;
  std::uint64_t next_creation = 1;
};
/// The current process's drawables.
WorldDrawables& Drawables();

template <class T>
void AddDrawable(std::vector<Ref<T>>& list, T* item) {
  list.push_back(Ref<T>(item));
}
template <class T>
void RemoveDrawable(std::vector<Ref<T>>& list, const T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == item; }),
             list.end());
}

/// One drawable of the world at its place in the painting order.
struct WorldItem {
  enum class Kind : std::uint8_t { Sprite, Text, Particles };
  Kind kind;
  Component* component;
  int sorting_order;
  float z;
  std::uint64_t creation;
};

/// Every enabled drawable of the world, in painting order (first is furthest back).
std::vector<WorldItem> WorldPaintingOrder(Runtime& runtime);

/// The input module's "which collider is on top" answer for a pressed object: objects painted by
/// a renderer (their own, else the topmost of their children's) rank by painting order above
/// every object that has none; those rank by depth (nearer the camera on top).
float WorldPickOrder(const GameObject& object);

}  // namespace engine
