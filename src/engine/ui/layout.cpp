#include "engine/ui/layout.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

/// Horizontal and vertical share of an alignment: 0 left/top, 0.5 centre, 1 right/bottom.
void AlignmentShares(TextAlign a, float& x, float& y) {
  int i = static_cast<int>(a);
  x = static_cast<float>(i % 3) * 0.5f;
  y = static_cast<float>(i / 3) * 0.5f;
}

/// Whether `c` is one of the children a group arranges: active, with a rectangle, not opted
/// out. Gives its rectangle.
RectTransform* LaidOutChild(const GameObject* c) {
  if (!c->activeSelf()) return nullptr;
  auto* rt = c->GetComponent<RectTransform>();
  if (!rt) return nullptr;
  if (auto* e = c->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) return nullptr;
  return rt;
}

float ChildHeight(const VerticalLayoutGroup& group, RectTransform* child, Vec2 group_size) {
  if (group.childControlHeight)
    if (auto* e = child->gameObject()->GetComponent<LayoutElement>(); e && e->enabled() && e->preferredHeight >= 0)
      return e->preferredHeight;
  return child->SizeIn(group_size).y;
}

/// The size of a group's own rectangle, as rectSize gives it.
Vec2 GroupSize(const VerticalLayoutGroup& group) {
  auto* rt = group.gameObject()->GetComponent<RectTransform>();
  return rt ? rt->rectSize() : Vec2{0, 0};
}

float PreferredHeightIn(const VerticalLayoutGroup& group, Vec2 group_size) {
  const GameObject* g = group.gameObject();
  float h = group.padding.top + group.padding.bottom;
  std::size_t count = 0;
  for (std::size_t i = 0; i < g->childCount(); ++i)
    if (RectTransform* c = LaidOutChild(g->GetChild(i))) {
      h += ChildHeight(group, c, group_size);
      ++count;
    }
  if (count > 1) h += group.spacing * static_cast<float>(count - 1);
  return h;
}

void SetLayoutIn(const VerticalLayoutGroup& group, Vec2 size) {
  const GameObject* g = group.gameObject();
  float align_x, align_y;
  AlignmentShares(group.childAlignment, align_x, align_y);
  float spare = size.y - PreferredHeightIn(group, size);
  float y = group.padding.top + (spare > 0 ? spare * align_y : 0);  // down from the top edge
  float available = size.x - group.padding.left - group.padding.right;
  for (std::size_t i = 0; i < g->childCount(); ++i) {
    RectTransform* c = LaidOutChild(g->GetChild(i));
    if (!c) continue;
    float h = ChildHeight(group, c, size);
    float w = group.childControlWidth ? available : c->SizeIn(size).x;
    float x = group.padding.left + (available - w) * align_x;
    // Anchored at the group's top-left corner, so the position reads from that corner.
    c->SetAnchors({0, 1}, {0, 1});
    c->SetSizeDelta({w, h});
    c->SetAnchoredPosition({x + w * c->pivot().x, -(y + h * (1 - c->pivot().y))});
    y += h + group.spacing;
  }
}

}  // namespace

// ---- VerticalLayoutGroup -----------------------------------------------------------------------

float VerticalLayoutGroup::PreferredHeight() const { return PreferredHeightIn(*this, GroupSize(*this)); }

float VerticalLayoutGroup::PreferredWidth() const {
  const Vec2 size = GroupSize(*this);
  const GameObject* g = gameObject();
  float w = 0;
  for (std::size_t i = 0; i < g->childCount(); ++i)
    if (RectTransform* c = LaidOutChild(g->GetChild(i))) w = std::max(w, c->SizeIn(size).x);
  return padding.left + padding.right + w;
}

void VerticalLayoutGroup::SetLayout() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  SetLayoutIn(*this, rt->rectSize());
}

// ---- ContentSizeFitter -------------------------------------------------------------------------

void ContentSizeFitter::SetLayout() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  auto* group = gameObject()->GetComponent<VerticalLayoutGroup>();
  if (!rt || !group || !group->enabled()) return;
  if (verticalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, group->PreferredHeight());
  if (horizontalFit == FitMode::PreferredSize)
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, group->PreferredWidth());
}

// ---- what a canvas's layout pass depends on ----------------------------------------------------
//
// A pass over a canvas reads: the shape of its tree (objects, their active flags, components and
// their enabled flags), the screen, the canvas's own settings and transform, and, for every
// rectangle it visits, the anchors, pivot and size and the local position; the layout groups,
// elements and fitters read their settings. What it writes is a function of these alone, and a
// second pass over what the first left writes the same again, except where the first took over a
// position set through the transform (the next pass rewrites it from the anchored position) or a
// fitter's size feeds back into its own content. So the record below keeps what the last pass
// saw and left; a canvas is passed over again whole when anything of it differs, or when that
// pass was not yet a settled one, and only its moved rectangles are synced when nothing but
// positions moved.
//
// Looking at every rectangle of every canvas each frame would cost more than the rest of the
// interface while nearly nothing changes, so the rectangles tell their canvas's record what
// changed: a rectangle noted by a pass keeps the pass's number and its place in the list, its
// setters note a change of anchors, pivot or size (the record then looks at every rectangle as
// before), and a change of its anchored position, of the position it last wrote or took over, or
// of its object's local position (GameObject::WatchLocalPosition) marks it alone. A frame then
// looks only at the marked rectangles, and a canvas with none and no other change is done at
// once. Debug builds still look at every rectangle and stop the program when one differs from
// what the pass left without a note: a change that forgot to tell.

struct WatchedRect {
  RectTransform* rt;
  // As the pass left them (anchors, pivot and size lie together in the class).
  Vec2 anchor_min, anchor_max, pivot, size_delta;
  Vec3 local;
  Vec2 anchored;  // anchored_ and last_local_ lie together in the class too
  Vec3 last_local;
  // The frame the pass synced it against.
  Vec2 parent_size, parent_pivot;
  bool placed_by_group;  // its parent's layout group sets its anchors, size and position (or it is
                         // the top of the pass): any move of it needs the whole pass
  bool resync;           // the pass took over its position: the next one writes it again
  bool marked;           // in the record's list of rectangles to look at
};

struct WatchedGroup {
  const VerticalLayoutGroup* group;
  RectOffset padding;
  float spacing;
  TextAlign alignment;
  bool control_width, control_height;
};

struct WatchedElement {
  const LayoutElement* element;
  bool ignore;
  float preferred_height;
};

struct WatchedFitter {
  const ContentSizeFitter* fitter;
  ContentSizeFitter::FitMode horizontal, vertical;
};

struct CanvasLayoutRecord {
  bool valid = false;
  bool settled = false;  // the last whole pass changed nothing that the one before had left
  std::uint64_t tree_changes = 0;  // of the canvas's tree (GameObject::treeChanges)
  int screen_width = 0, screen_height = 0;
  Vec2 reference_resolution;
  Vec3 canvas_position, canvas_scale;
  float canvas_rotation = 0;
  std::vector<WatchedRect> rects;
  std::vector<WatchedGroup> groups;
  std::vector<WatchedElement> elements;
  std::vector<WatchedFitter> fitters;
  std::uint64_t pass = 0;         // number of the last whole pass (RectTransform::layout_pass_)
  bool laying_out = false;        // in a pass: its own writes are no changes to note
  bool settings_changed = false;  // a rectangle's anchors, pivot or size was set since the last look
  std::vector<std::uint32_t> marked;  // the rectangles whose position may differ from what was left
};

CanvasLayoutSlot::CanvasLayoutSlot() = default;
CanvasLayoutSlot::CanvasLayoutSlot(const CanvasLayoutSlot&) {}
CanvasLayoutSlot& CanvasLayoutSlot::operator=(const CanvasLayoutSlot&) {
  record_.reset();
  return *this;
}
CanvasLayoutSlot::~CanvasLayoutSlot() = default;
CanvasLayoutRecord& CanvasLayoutSlot::get() {
  if (!record_) record_ = std::make_unique<CanvasLayoutRecord>();
  return *record_;
}

namespace {

/// The same bits (whole 32-bit words: floats and their neighbours); written out so that it
/// compiles to a few compares.
inline bool SameBits(const void* a, const void* b, std::size_t n) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  std::uint32_t diff = 0;
  for (std::size_t i = 0; i + 4 <= n; i += 4) {
    std::uint32_t x, y;
    std::memcpy(&x, pa + i, 4);
    std::memcpy(&y, pb + i, 4);
    diff |= x ^ y;
  }
  return diff == 0;
}

bool SameGroup(const WatchedGroup& w) {
  const VerticalLayoutGroup& g = *w.group;
  return SameBits(&g.padding, &w.padding, sizeof(RectOffset)) && SameBits(&g.spacing, &w.spacing, sizeof(float)) &&
         g.childAlignment == w.alignment && g.childControlWidth == w.control_width &&
         g.childControlHeight == w.control_height;
}

bool SameElement(const WatchedElement& w) {
  return w.element->ignoreLayout == w.ignore && SameBits(&w.element->preferredHeight, &w.preferred_height, sizeof(float));
}

bool SameFitter(const WatchedFitter& w) {
  return w.fitter->horizontalFit == w.horizontal && w.fitter->verticalFit == w.vertical;
}

/// Numbers the whole passes of every canvas of the process (0: none).
std::atomic<std::uint64_t> last_pass{0};

}  // namespace

class UiLayoutRecorder {
 public:
  static WatchedRect Watch(RectTransform* rt, Vec2 parent_size, Vec2 parent_pivot, bool placed_by_group, bool resync,
                           CanvasLayoutRecord& record) {
    WatchedRect w{};
    w.rt = rt;
    w.parent_size = parent_size;
    w.parent_pivot = parent_pivot;
    w.placed_by_group = placed_by_group;
    w.resync = resync;
    Refresh(w);
    rt->layout_pass_ = record.pass;
    rt->layout_index_ = static_cast<std::uint32_t>(record.rects.size());
    rt->gameObject()->WatchLocalPosition();
    return w;
  }
  static void Refresh(WatchedRect& w) {
    const RectTransform& rt = *w.rt;
    w.anchor_min = rt.anchor_min_;
    w.anchor_max = rt.anchor_max_;
    w.pivot = rt.pivot_;
    w.size_delta = rt.size_delta_;
    w.local = rt.gameObject()->localPosition();
    w.last_local = rt.last_local_;
    w.anchored = rt.anchored_;
  }
  static bool SameRectSettings(const WatchedRect& w) {
    const RectTransform& rt = *w.rt;
    return SameBits(&rt.anchor_min_, &w.anchor_min, sizeof(Vec2)) &
           SameBits(&rt.anchor_max_, &w.anchor_max, sizeof(Vec2)) & SameBits(&rt.pivot_, &w.pivot, sizeof(Vec2)) &
           SameBits(&rt.size_delta_, &w.size_delta, sizeof(Vec2));
  }
  /// Whether the rectangle's position differs from what the pass left.
  static bool Moved(const WatchedRect& w) {
    const RectTransform& rt = *w.rt;
    const Vec3 local = rt.gameObject()->localPosition();
    return !(SameBits(&local, &w.local, sizeof(Vec3)) & SameBits(&rt.anchored_, &w.anchored, sizeof(Vec2)) &
             SameBits(&rt.last_local_, &w.last_local, sizeof(Vec3)));
  }
};

namespace {

/// Looks at one rectangle as the pass left it: `whole` when the canvas must be passed over
/// whole, `moved` when the rectangle needs a sync of its own.
void LookAt(const WatchedRect& w, bool& whole, bool& moved) {
  if (!UiLayoutRecorder::SameRectSettings(w)) {
    whole = true;
  } else if (w.resync || UiLayoutRecorder::Moved(w)) {
    if (w.placed_by_group)
      whole = true;  // its group puts it back
    else
      moved = true;
  }
}

/// Forgets the notes of changes (what they named has been looked at), then marks the
/// rectangles whose position the next pass writes again.
void ClearNotes(CanvasLayoutRecord& record, const std::vector<std::uint32_t>& resyncs) {
  for (std::uint32_t i : record.marked) record.rects[i].marked = false;
  record.marked.clear();
  record.settings_changed = false;
  for (std::uint32_t i : resyncs) {
    record.rects[i].marked = true;
    record.marked.push_back(i);
  }
}

#ifndef NDEBUG
/// Stops the program when a rectangle that no note names differs from what the pass left.
void CheckNotes(const CanvasLayoutRecord& record) {
  if (record.settings_changed) return;  // every rectangle is looked at
  for (const WatchedRect& w : record.rects) {
    bool whole = false, moved = false;
    LookAt(w, whole, moved);
    if ((whole || moved) && !w.marked) {
      std::fprintf(stderr, "%s: layout change without a note (%s)\n", w.rt->gameObject()->name().c_str(),
                   UiLayoutRecorder::SameRectSettings(w) ? "position" : "anchors, pivot or size");
      std::abort();
    }
  }
}
#endif

}  // namespace

void UiLayout::NoteChange(RectTransform* rt, bool settings) {
  GameObject* root = rt->gameObject();
  while (root->parent()) root = root->parent();
  for (auto& c : root->components()) {
    auto* canvas = ComponentCast<Canvas>(c.get());
    CanvasLayoutRecord* record = canvas ? canvas->layout_.find() : nullptr;
    if (!record || record->laying_out || record->pass != rt->layout_pass_) continue;
    const std::uint32_t i = rt->layout_index_;
    if (i >= record->rects.size() || record->rects[i].rt != rt) continue;  // a copy of a noted one
    if (settings) {
      record->settings_changed = true;
    } else if (!record->rects[i].marked) {
      record->rects[i].marked = true;
      record->marked.push_back(i);
    }
  }
}

void UiLayout::NoteMoved(GameObject& g) {
  if (auto* rt = g.GetComponent<RectTransform>(); rt && rt->layout_pass_) NoteChange(rt, false);
}

// ---- the layout pass ---------------------------------------------------------------------------

void UiLayout::FitSizes(GameObject* g) {
  if (!g->activeInHierarchy()) return;
  for (std::size_t i = 0; i < g->childCount(); ++i) FitSizes(g->GetChild(i));
  for (auto& c : g->components())
    if (auto* fitter = ComponentCast<ContentSizeFitter>(c.get()); fitter && fitter->enabled()) fitter->SetLayout();
}

void UiLayout::Place(GameObject* g, Vec2 parent_size, Vec2 parent_pivot, bool is_root, CanvasLayoutRecord* record,
                     bool placed_by_group) {
  if (!g->activeInHierarchy()) return;
  auto* rt = g->GetComponent<RectTransform>();
  Vec2 size{0, 0}, pivot{0.5f, 0.5f};
  bool has_group = false;
  if (rt) {
    auto* canvas = g->GetComponent<Canvas>();
    bool resync = false;
    if (canvas && canvas->isRootCanvas()) {
      canvas->FitToScreen();
      size = canvas->ReferenceSize();
    } else if (is_root) {
      rt->SyncChain();
      size = rt->rectSize();
    } else {
      resync = rt->SyncWithParent(parent_size, parent_pivot);
      size = rt->SizeIn(parent_size);
    }
    pivot = rt->pivot();
    for (auto& c : g->components())
      if (auto* group = ComponentCast<VerticalLayoutGroup>(c.get()); group && group->enabled()) {
        SetLayoutIn(*group, size);
        has_group = true;
      }
    if (record) {
      record->rects.push_back(
          UiLayoutRecorder::Watch(rt, parent_size, parent_pivot, placed_by_group || is_root || canvas, resync, *record));
      for (auto& c : g->components()) {
        if (auto* group = ComponentCast<VerticalLayoutGroup>(c.get()))
          record->groups.push_back({group, group->padding, group->spacing, group->childAlignment,
                                    group->childControlWidth, group->childControlHeight});
        else if (auto* element = ComponentCast<LayoutElement>(c.get()))
          record->elements.push_back({element, element->ignoreLayout, element->preferredHeight});
        else if (auto* fitter = ComponentCast<ContentSizeFitter>(c.get()))
          record->fitters.push_back({fitter, fitter->horizontalFit, fitter->verticalFit});
      }
    }
  }
  for (std::size_t i = 0; i < g->childCount(); ++i) Place(g->GetChild(i), size, pivot, false, record, has_group);
}

void UiLayout::Sync(RectTransform* rt, Vec2 parent_size, Vec2 parent_pivot) {
  rt->SyncWithParent(parent_size, parent_pivot);
}

void UiLayout::Rebuild(GameObject* root) {
  if (!root) return;
  FitSizes(root);
  Place(root, {}, {0.5f, 0.5f}, true, nullptr, false);
}

namespace {

/// Whether the canvas as a whole (its tree's shape, the screen, its settings and transform, the
/// layout groups', elements' and fitters' settings) is as its last settled pass left it.
bool SameCanvas(const CanvasLayoutRecord& record, const Canvas& canvas) {
  const GameObject* root = canvas.gameObject();
  const Device& device = Runtime::Current().device();
  if (!record.valid || !record.settled || record.tree_changes != root->treeChanges() ||
      record.screen_width != device.screen_width || record.screen_height != device.screen_height ||
      root->parent() != nullptr ||  // fitted through a world object's transform
      !SameBits(&record.reference_resolution, &canvas.referenceResolution, sizeof(Vec2)))
    return false;
  const Vec3 position = root->localPosition(), scale = root->localScale();
  const float rotation = root->localRotation();
  if (!SameBits(&position, &record.canvas_position, sizeof(Vec3)) ||
      !SameBits(&scale, &record.canvas_scale, sizeof(Vec3)) ||
      !SameBits(&rotation, &record.canvas_rotation, sizeof(float)))
    return false;
  for (const WatchedGroup& w : record.groups)
    if (!SameGroup(w)) return false;
  for (const WatchedElement& w : record.elements)
    if (!SameElement(w)) return false;
  for (const WatchedFitter& w : record.fitters)
    if (!SameFitter(w)) return false;
  return true;
}

}  // namespace

bool UiLayout::RebuildIfChanged(Canvas* canvas) {
  // The usual frame: nothing noted and nothing else changed.
  if (const CanvasLayoutRecord* record = canvas->layout_.find();
      record && record->marked.empty() && !record->settings_changed && SameCanvas(*record, *canvas)) {
#ifndef NDEBUG
    CheckNotes(*record);
#endif
    return false;
  }
  return LayOutChanges(canvas);
}

bool UiLayout::LayOutChanges(Canvas* canvas) {
  GameObject* root = canvas->gameObject();
  CanvasLayoutRecord& record = canvas->layout_.get();
  const Device& device = Runtime::Current().device();
  bool whole = !SameCanvas(record, *canvas);
  bool moved = false;
  if (!whole) {
#ifndef NDEBUG
    CheckNotes(record);
#endif
    // A changed setting: every rectangle is looked at; else only the marked ones can differ.
    if (record.settings_changed) {
      for (const WatchedRect& w : record.rects)
        if (LookAt(w, whole, moved), whole) break;
    } else {
      for (std::uint32_t i : record.marked)
        if (LookAt(record.rects[i], whole, moved), whole) break;
    }
  }

  if (!whole) {
    if (!moved && record.marked.empty() && !record.settings_changed) return false;  // nothing to sync
    std::vector<std::uint32_t> resyncs;
    if (moved) {
      // Only positions moved: each moved rectangle is synced as the whole pass would sync it.
      auto sync = [&](std::uint32_t i) {
        WatchedRect& w = record.rects[i];
        if (!w.resync && !UiLayoutRecorder::Moved(w)) return;
        w.resync = w.rt->SyncWithParent(w.parent_size, w.parent_pivot);
        UiLayoutRecorder::Refresh(w);
        if (w.resync) resyncs.push_back(i);
      };
      record.laying_out = true;
      if (record.settings_changed)
        for (std::uint32_t i = 0; i < record.rects.size(); ++i) sync(i);
      else
        for (std::uint32_t i : record.marked) sync(i);
      record.laying_out = false;
    }
    ClearNotes(record, resyncs);
    return moved;
  }

  // The whole pass, and whether it settled: it left everything as it found it. What moved since
  // the last pass (an animation, a script) is taken as found, so a rectangle that moves every
  // frame does not keep the canvas from settling.
  std::vector<WatchedRect> before;
  before.swap(record.rects);
  record.groups.clear();
  record.elements.clear();
  record.fitters.clear();
  record.marked.clear();
  static const bool hooked = (GameObject::localPositionHook = &UiLayout::NoteMoved, true);  // before any watch
  (void)hooked;
  record.laying_out = true;
  record.pass = ++last_pass;
  const bool had_record = record.valid && record.tree_changes == root->treeChanges();
  if (had_record)
    for (WatchedRect& w : before) UiLayoutRecorder::Refresh(w);
  FitSizes(root);
  Place(root, {}, {0.5f, 0.5f}, true, &record, false);
  record.laying_out = false;
  record.valid = true;
  record.tree_changes = root->treeChanges();
  record.screen_width = device.screen_width;
  record.screen_height = device.screen_height;
  record.reference_resolution = canvas->referenceResolution;
  record.canvas_position = root->localPosition();
  record.canvas_scale = root->localScale();
  record.canvas_rotation = root->localRotation();
  bool settled = had_record && before.size() == record.rects.size();
  for (std::size_t i = 0; settled && i < before.size(); ++i) {
    const WatchedRect& a = before[i];
    const WatchedRect& b = record.rects[i];
    // Where the pass only took over a position moved since (its anchored position now follows
    // the local one), a second pass would do nothing more: that settles too.
    settled = a.rt == b.rt && SameBits(&a.anchor_min, &b.anchor_min, sizeof(Vec2) * 4) &&
              SameBits(&a.local, &b.local, sizeof(Vec3));
  }
  record.settled = settled;
  std::vector<std::uint32_t> resyncs;
  for (std::uint32_t i = 0; i < record.rects.size(); ++i)
    if (record.rects[i].resync) resyncs.push_back(i);
  ClearNotes(record, resyncs);
  return true;
}

bool UiLayout::Settled(Canvas* canvas) {
  const CanvasLayoutRecord& record = canvas->layout_.get();
  return record.valid && record.settled;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (root) UiLayout::Rebuild(root->gameObject());
}

}  // namespace engine
