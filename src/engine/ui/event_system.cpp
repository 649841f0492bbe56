/*
 * Finds the UI graphic under a screen point and turns pointer events into presses, clicks and list
 * drags. A hit test walks the canvases from front to back; the parents of the graphic hit are then
 * searched for a widget and, separately, for a scroll list. Down stores both in a press keyed by
 * pointer id, which Move and Up look up again. Canvases, lists, presses and the focused field are
 * held through references that can turn empty, so they are checked before use. FrameUpdate
 * rebuilds the layouts before it handles queued wheel turns and advances the lists.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_internal.h"

namespace engine {

namespace {

/// Position of a root object among the loaded scenes, then down the hierarchy: objects earlier
/// in this order come first in the hierarchy.
std::vector<std::size_t> HierarchyKey(GameObject* g, const std::vector<Scene*>& scenes) {
  std::vector<std::size_t> key;
  // Collected from the object up to its root, then the scene rank, and reversed: {1, 0, 3} is the
  // second scene, its first root, that root's fourth child. Compared as vectors, a parent sorts
  // before its children.
  for (GameObject* at = g; at; at = at->parent()) key.push_back(at->GetSiblingIndex());
  std::size_t rank = 0;
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == g->scene()) rank = i;
  key.push_back(rank);
  std::reverse(key.begin(), key.end());
  return key;
}

/// A screen point in the element's own units, with its transform as it stands.
Vec2 LocalPoint(RectTransform* rt, Vec2 screen) {
  return rt->gameObject()->InverseTransformPoint({screen.x, screen.y, 0}).xy();
}

/// The point inside the element's rectangle, with its transform as it stands.
bool Hits(RectTransform* rt, Vec2 screen) {
  // Does not sync, unlike RectTransform::ContainsScreenPoint: the walk has already placed this
  // element and the ones above it.
  GameObject* g = rt->gameObject();
  Vec3 scale = g->lossyScale();
  if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
  Vec2 p = LocalPoint(rt, screen);
  RectTransform::Rect r = rt->rect();
  return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

// Visits parents before children and siblings in index order, so a later hit overwrites an earlier
// one. It keeps a reference to the viewport list, which has to outlive the walk.
struct RaycastWalk {
  Vec2 point;
  const std::vector<const GameObject*>& viewports;
  Graphic* hit = nullptr;  // the last one in painting order is on top

  void Visit(GameObject* g, Vec2 parent_size, Vec2 parent_pivot, bool is_root) {
    if (!g->activeInHierarchy()) return;
    for (CanvasGroup* group : g->GetComponents<CanvasGroup>())
      if (group->isActiveAndEnabled() && !group->blocksRaycasts) return;
    auto* rt = g->GetComponent<RectTransform>();
    Vec2 size{0, 0}, pivot{0.5f, 0.5f};
    if (rt) {
      // The walk also brings the positions up to date.
      if (is_root)
        rt->SyncChain();
      else
        UiLayout::Sync(rt, parent_size, parent_pivot);
      size = rt->rectSize();
      pivot = rt->pivot();
      for (auto& c : g->components()) {
        auto* graphic = ComponentCast<Graphic>(c.get());
        if (graphic && graphic->raycastTarget && graphic->isActiveAndEnabled() && Hits(rt, point) &&
            graphic->CatchesPointer(LocalPoint(rt, point), *rt))
          hit = graphic;
      }
      // Outside a viewport nothing below it can be hit.
      if (IsClipSource(g, viewports) && !Hits(rt, point)) return;
    }
    // Children are visited even when this element was missed, since they can reach beyond its
    // rectangle.
    for (std::size_t i = 0; i < g->childCount(); ++i) Visit(g->GetChild(i), size, pivot, false);
  }
};

}  // namespace

bool IsClipSource(const GameObject* g, const std::vector<const GameObject*>& viewports) {
  if (auto* mask = g->GetComponent<RectMask2D>(); mask && mask->enabled()) return true;
  return std::find(viewports.begin(), viewports.end(), g) != viewports.end();
}

EventSystem& EventSystem::current() { return Runtime::Current().Statics<EventSystem>(); }

Vec2 EventSystem::MeasureText(std::string_view utf8, float font_size, bool bold, float wrap_width) const {
  if (measureText) return measureText(utf8, font_size, bold, wrap_width);
  return EstimateTextSize(utf8, font_size, bold, wrap_width);
}

UiSpriteInfo EventSystem::LookupSprite(const std::string& sprite) const {
  return spriteInfo ? spriteInfo(sprite) : UiSpriteInfo{};
}

// ---- registries --------------------------------------------------------------------------------

void EventSystem::Register(Canvas* canvas) {
  for (auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.emplace_back(canvas);
}

void EventSystem::Unregister(Canvas* canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void EventSystem::Register(ScrollRect* scroll) {
  for (auto& s : scrolls_)
    if (s.get() == scroll) return;
  scrolls_.emplace_back(scroll);
}

void EventSystem::Unregister(ScrollRect* scroll) {
  std::erase_if(scrolls_, [&](const Ref<ScrollRect>& s) { return !s || s.get() == scroll; });
}

const std::vector<Canvas*>& EventSystem::SortedCanvases() const {
  // The same scenes and sort orders give the same order. While the scenes are the same nothing
  // has been destroyed either, so the canvases seen then are still where they were.
  bool same = sorted_.valid && sorted_.scene_changes == SceneChanges::count() &&
              sorted_.seen.size() == canvases_.size();
  // seen.canvas is a plain pointer, read only after the scene count and the handle have matched.
  // An emptied reference was stored as null, so it forces a new sort until it is removed.
  for (std::size_t i = 0; same && i < canvases_.size(); ++i) {
    const SortedCache::Seen& seen = sorted_.seen[i];
    same = seen.canvas && canvases_[i].handle() == seen.handle && seen.canvas->sortingOrder == seen.order;
  }
  if (same) return sorted_.canvases;
  sorted_.canvases = SortCanvases();
  sorted_.valid = true;
  sorted_.scene_changes = SceneChanges::count();
  sorted_.seen.clear();
  for (auto& ref : canvases_) {
    const Canvas* c = ref.get();
    sorted_.seen.push_back({ref.handle(), c, c ? c->sortingOrder : 0});
  }
  return sorted_.canvases;
}

std::vector<Canvas*> EventSystem::SortCanvases() const {
  struct Entry {
    Canvas* canvas;
    std::vector<std::size_t> key;
  };
  std::vector<Entry> entries;
  for (auto& ref : canvases_)
    if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) entries.push_back({c, {}});
  // The hierarchy only orders canvases of the same sort order: only those need their place in it
  // (a walk up the parents, each a search among its siblings).
  std::vector<Scene*> scenes;
  // A canvas that shares its sort order with another gets a key: orders 0, 5, 5 need two keys. The
  // scenes are fetched when the first tie turns up.
  for (Entry& e : entries)
    for (const Entry& other : entries)
      if (&other != &e && other.canvas->sortingOrder == e.canvas->sortingOrder) {
        if (scenes.empty()) scenes = Runtime::Current().SearchScenes();
        e.key = HierarchyKey(e.canvas->gameObject(), scenes);
        break;
      }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (auto& e : entries) out.push_back(e.canvas);
  return out;
}

std::vector<const GameObject*> EventSystem::ScrollViewports() const {
  std::vector<const GameObject*> out;
  for (auto& ref : scrolls_)
    if (ScrollRect* s = ref.get(); s && s->isActiveAndEnabled())
      if (RectTransform* v = s->viewRect()) out.push_back(v->gameObject());
  return out;
}

// ---- hit tests ---------------------------------------------------------------------------------

Graphic* EventSystem::RaycastTop(Vec2 screen) const {
  // Canvases are sorted lowest first, so the reverse walk starts with the one on top and stops at
  // the first hit; canvases behind it are not walked or synced.
  const std::vector<Canvas*>& canvases = SortedCanvases();
  std::vector<const GameObject*> viewports = ScrollViewports();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    RaycastWalk walk{screen, viewports};
    walk.Visit((*it)->gameObject(), {}, {0.5f, 0.5f}, true);
    if (walk.hit) return walk.hit;
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUi(Vec2 screen) const { return RaycastTop(screen) != nullptr; }

Selectable* EventSystem::HandlerOf(Graphic* hit) const {
  // The nearest enabled widget is returned even if it is not interactable, so a locked button
  // keeps the tap from reaching a widget above it in the hierarchy.
  for (GameObject* g = hit ? hit->gameObject() : nullptr; g; g = g->parent())
    for (Selectable* s : g->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

ScrollRect* EventSystem::ScrollOf(Graphic* hit) const {
  for (GameObject* g = hit ? hit->gameObject() : nullptr; g; g = g->parent())
    if (auto* s = g->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

Selectable* EventSystem::pressedSelectable(int pointer_id) const {
  for (auto& p : presses_)
    if (p.pointer_id == pointer_id && !p.dragging) return p.selectable.get();
  return nullptr;
}

float EventSystem::DragThresholdPixels() const {
  const Device& d = Runtime::Current().device();
  float scale = std::min(static_cast<float>(d.screen_width) / 1080.f, static_cast<float>(d.screen_height) / 1920.f);
  // On a 2160 × 3840 screen the scale is 2, so a threshold of 10 means 20 pixels; a device without
  // a size counts as scale 1.
  return dragThreshold * (scale > 0 ? scale : 1);
}

void EventSystem::SetFocused(InputField* field) {
  InputField* old = focused_.get();
  // Set before the old field is told, so that focused_ already holds the new field while
  // DeactivateInputField runs.
  focused_ = field;
  if (old && old != field) old->DeactivateInputField();
}

// ---- pointer -----------------------------------------------------------------------------------

void EventSystem::HandlePointer(const PointerEvent& e) {
  auto find = [&] {
    return std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer_id == e.pointer_id; });
  };
  switch (e.phase) {
    case PointerPhase::Down: {
      // A second Down without an Up in between replaces the old press, which keeps one press per
      // pointer id.
      if (auto old = find(); old != presses_.end()) {
        if (Selectable* held = old->selectable.get()) held->pressed_ = false;
        presses_.erase(old);
      }
      Graphic* hit = RaycastTop(e.screen);
      Selectable* selectable = HandlerOf(hit);
      ScrollRect* scroll = ScrollOf(hit);
      // A press anywhere but on the field being edited ends its editing.
      if (InputField* editing = focused_.get(); editing && editing != selectable) editing->DeactivateInputField();
      Press press;
      press.pointer_id = e.pointer_id;
      press.start = press.last = e.screen;
      press.selectable = selectable;
      press.scroll = scroll;
      // Stored even when nothing was hit, and before OnUiPress, so that code called from there
      // already finds the press.
      presses_.push_back(press);
      if (scroll) scroll->StopMovement();  // a finger on a gliding list stops it
      if (selectable && selectable->IsInteractable()) {
        selectable->pressed_ = true;
        selectable->OnUiPress(e.screen);
      }
      break;
    }
    case PointerPhase::Move: {
      auto it = find();
      if (it == presses_.end()) break;
      it->last = e.screen;
      ScrollRect* scroll = it->scroll.get();
      Selectable* selectable = it->selectable.get();
      // Measured from where the press began, so slow small moves add up; a distance of exactly the
      // threshold is still a press.
      if (!it->dragging && scroll && (e.screen - it->start).Length() > DragThresholdPixels()) {
        // The press becomes a scroll: the widget under the finger lets go and will not click.
        it->dragging = true;
        if (selectable) selectable->pressed_ = false;
        // Starting at the press point loses none of the distance: with a threshold of 10 and a
        // finger going from 100 to 112, BeginDrag gets 100 and Drag gets 112 in this same event.
        scroll->BeginDrag(it->start);
      }
      if (it->dragging) {
        if (scroll) scroll->Drag(e.screen);
      } else if (selectable) {
        // The pressed state follows the finger: sliding off releases the widget, sliding back on
        // presses it again.
        selectable->pressed_ = selectable->IsInteractable() && HandlerOf(RaycastTop(e.screen)) == selectable;
      }
      break;
    }
    case PointerPhase::Up: {
      auto it = find();
      if (it == presses_.end()) break;
      // Copied and erased before the callbacks run, since a click handler may change presses_ and
      // leave the iterator dangling.
      Press press = *it;
      presses_.erase(it);
      if (press.dragging) {
        if (ScrollRect* scroll = press.scroll.get()) scroll->EndDrag();
        break;
      }
      Selectable* selectable = press.selectable.get();
      if (!selectable) break;
      selectable->pressed_ = false;
      // A click needs the release over the same widget that took the press, and the widget still
      // interactable at that moment.
      bool over = HandlerOf(RaycastTop(e.screen)) == selectable;
      if (over && selectable->isActiveAndEnabled() && selectable->IsInteractable())
        selectable->OnUiClick(e.screen);
      break;
    }
  }
}

// Held until FrameUpdate, so the hit test runs against rebuilt layouts.
void EventSystem::QueueScrollWheel(Vec2 screen, float notches) { wheel_.push_back({screen, notches}); }

// ---- frame -------------------------------------------------------------------------------------

void EventSystem::RebuildLayouts() {
  for (Canvas* c : SortedCanvases()) {
    if (layoutEveryTime)
      UiLayout::Rebuild(c->gameObject());
    else
      UiLayout::RebuildIfChanged(c);
  }
}

void EventSystem::FrameUpdate(Runtime& runtime) {
  RebuildLayouts();
  std::vector<WheelTurn> turns;
  // Turns queued while these are handled land in the emptied wheel_ and wait for the next update.
  turns.swap(wheel_);
  for (const WheelTurn& t : turns)
    if (ScrollRect* s = ScrollOf(RaycastTop(t.screen))) s->Wheel(t.notches);
  // Unscaled time keeps lists gliding while game time is slowed or stopped.
  float dt = static_cast<float>(runtime.time().unscaledDeltaTime);
  // Iterated as a copy, because a Tick that registers or unregisters a list would invalidate
  // iterators into scrolls_.
  std::vector<Ref<ScrollRect>> scrolls = scrolls_;
  for (auto& ref : scrolls)
    if (ScrollRect* s = ref.get(); s && s->isActiveAndEnabled()) s->Tick(dt);
  std::erase_if(scrolls_, [](const Ref<ScrollRect>& s) { return !s; });
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
}

}  // namespace engine
