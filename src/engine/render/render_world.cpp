/*
 * Turns the per-process lists of enabled renderers into one sorted painting order, and answers
 * presses from that same order so the object drawn on top is also the one picked. Sprites, texts
 * and particle systems share one creation counter, which lets them be compared with each other.
 * The order is rebuilt on each call, so nothing has to be invalidated when a depth or sorting
 * order changes.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/fx/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace engine {

WorldDrawables& Drawables() { return Runtime::Current().Statics<WorldDrawables>(); }

// Needs a current Runtime, since the counter lives in its statics; copies also come through here
// and take a new number.
CreationOrder::CreationOrder() : value_(Drawables().next_creation++) {}

namespace {
template <class T>
void Collect(std::vector<WorldItem>& out, const std::vector<Ref<T>>& list, WorldItem::Kind kind) {
  for (const Ref<T>& ref : list) {
    T* c = ref.get();
    // A Ref may outlive its component, so emptied entries are skipped here rather than
    // dereferenced.
    if (!c || !c->isActiveAndEnabled()) continue;
    out.push_back({kind, c, c->sortingOrder, c->gameObject()->position().z, c->creationOrder()});
  }
}

bool IsWithin(const GameObject* object, const GameObject& ancestor) {
  for (const GameObject* g = object; g; g = g->parent())
    if (g == &ancestor) return true;
  return false;
}
}  // namespace

std::vector<WorldItem> WorldPaintingOrder(Runtime& runtime) {
  WorldDrawables& d = runtime.Statics<WorldDrawables>();
  std::vector<WorldItem> items;
  items.reserve(d.sprites.size() + d.texts.size() + d.particles.size());
  Collect(items, d.sprites, WorldItem::Kind::Sprite);
  Collect(items, d.texts, WorldItem::Kind::Text);
  Collect(items, d.particles, WorldItem::Kind::Particles);
  std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.sorting_order != b.sorting_order) return a.sorting_order < b.sorting_order;
    if (a.z != b.z) return a.z > b.z;  // further from the camera first
    // std::sort is not stable; the distinct creation numbers keep equal items from swapping
    // between frames.
    return a.creation < b.creation;
  });
  return items;
}

float WorldPickOrder(const GameObject& object) {
  std::vector<WorldItem> order = WorldPaintingOrder(Runtime::Current());
  int rank = -1;
  // The last match wins, being the one painted on top; descendants are searched only if the object
  // paints nothing itself.
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i].component->gameObject() == &object) rank = static_cast<int>(i);
  if (rank < 0)
    for (std::size_t i = 0; i < order.size(); ++i)
      if (IsWithin(order[i].component->gameObject(), object)) rank = static_cast<int>(i);
  // Painted objects rank above every unpainted one; floats count whole ranks exactly this far.
  constexpr float kPainted = 1e6f, kDepthLimit = 1e5f;
  // Rank 3 gives 1000003, while an unpainted object at z = -2 gives 2 and can never exceed 100000.
  if (rank >= 0) return kPainted + static_cast<float>(rank);
  return std::clamp(-object.position().z, -kDepthLimit, kDepthLimit);
}

}  // namespace engine
