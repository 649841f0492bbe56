/*
 * Sizes UI rectangles from the top of the hierarchy down and keeps object transforms in step with
 * their anchors. A root canvas takes its size and scale from the device; below it, a parent's size
 * and pivot give the child a reference point and so a local position. A rectangle remembers the
 * local position it last wrote or took over, and a difference from the object's current one means
 * an outside move, which wins. The screen queries run SyncChain before they read the object's
 * transform, and the setters report real changes to UiLayout.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace engine {

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

/// The canvas whose object is `g`, when `g` is the top of a canvas tree.
Canvas* RootCanvasOn(const GameObject* g) {
  Canvas* c = g->GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

/// Size and pivot of the rectangle that `g`'s anchors refer to (nothing: a point).
void ParentFrame(const GameObject* g, Vec2& size, Vec2& pivot) {
  // Without a parent rectangle the frame is a zero-size point with a centred pivot, so
  // ReferencePoint gives (0, 0) and the anchored position equals the local position.
  size = {0, 0};
  pivot = kCentre;
  if (GameObject* p = g->parent())
    if (auto* prt = p->GetComponent<RectTransform>()) {
      size = prt->rectSize();
      pivot = prt->pivot();
    }
}

}  // namespace

// ---- RectTransform ---------------------------------------------------------------------------

Vec2 RectTransform::SizeIn(Vec2 parent_size) const { return Mul(parent_size, anchor_max_ - anchor_min_) + size_delta_; }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  // Equal values return early so that repeated calls do not disturb the layout; a layout_pass_ of
  // 0 means no pass has noted this rectangle, so there is nothing to report.
  if (SameBits(min, anchor_min_) && SameBits(max, anchor_max_)) return;
  anchor_min_ = min;
  anchor_max_ = max;
  if (layout_pass_) UiLayout::NoteChange(this, true);
}

void RectTransform::SetPivot(Vec2 pivot) {
  if (SameBits(pivot, pivot_)) return;
  pivot_ = pivot;
  if (layout_pass_) UiLayout::NoteChange(this, true);
}

void RectTransform::SetSizeDelta(Vec2 size_delta) {
  if (SameBits(size_delta, size_delta_)) return;
  size_delta_ = size_delta;
  if (layout_pass_) UiLayout::NoteChange(this, true);
}

void RectTransform::SetPlace(Vec2 anchored, Vec3 last_local) {
  if (SameBits(anchored, anchored_) && SameBits(last_local, last_local_)) return;
  anchored_ = anchored;
  last_local_ = last_local;
  if (layout_pass_) UiLayout::NoteChange(this, false);
}

Vec2 RectTransform::rectSize() const {
  // Top-down from the first rectangle of the line that has a known size: the root canvas (its
  // reference size), else the top of the unbroken run of rectangles (a point's size, nothing).
  // The root canvas is the topmost object with a Canvas on the whole line up.
  constexpr std::size_t kDeep = 32;
  const RectTransform* chain[kDeep];
  std::vector<const RectTransform*> deeper;
  std::size_t n = 0;
  bool unbroken = true;
  const RectTransform* root_canvas_rt = nullptr;  // in the chain
  const Canvas* root_canvas = nullptr;
  for (const GameObject* g = gameObject(); g; g = g->parent()) {
    const RectTransform* rt = nullptr;
    if (unbroken) {
      rt = g == gameObject() ? this : g->GetComponent<RectTransform>();
      if (rt) {
        if (n < kDeep) chain[n] = rt;
        else deeper.push_back(rt);
        ++n;
      } else {
        // Past a gap no more rectangles count, but the walk goes on, since a canvas higher up
        // still replaces the one found so far.
        unbroken = false;
      }
    }
    if (const Canvas* c = g->GetComponent<Canvas>()) {
      root_canvas = c;
      root_canvas_rt = rt;  // nullptr when above the run of rectangles
    }
  }
  auto at = [&](std::size_t i) { return i < kDeep ? chain[i] : deeper[i - kDeep]; };
  std::size_t top = n;  // the chain's elements at and below index `top - 1` get sized from `size`
  Vec2 size{0, 0};
  // The canvas gets its size from the device, not from its anchors, so sizing starts one index
  // below it. For the root canvas itself top ends at 0 and the loop does nothing.
  if (root_canvas_rt) {
    while (at(top - 1) != root_canvas_rt) --top;
    size = root_canvas->ReferenceSize();
    --top;
  }
  // In a 1080 × 1920 canvas, a child stretched over (0, 0) to (1, 1) with a size delta of (-40,
  // -40) is 1040 × 1880; a child of that with equal anchors is just its size delta.
  for (std::size_t i = top; i-- > 0;) size = at(i)->SizeIn(size);
  return size;
}

RectTransform::Rect RectTransform::rect() const {
  Vec2 size = rectSize();
  Vec2 p = RootCanvasOn(gameObject()) ? kCentre : pivot_;
  return {{-p.x * size.x, -p.y * size.y}, {(1 - p.x) * size.x, (1 - p.y) * size.y}};
}

Vec2 RectTransform::ReferencePoint(Vec2 parent_size, Vec2 parent_pivot) const {
  // The anchors span a box inside the parent's rectangle; the pivot picks its reference point.
  Vec2 parent_min{-parent_pivot.x * parent_size.x, -parent_pivot.y * parent_size.y};
  Vec2 box_min = parent_min + Mul(anchor_min_, parent_size);
  Vec2 box_max = parent_min + Mul(anchor_max_, parent_size);
  // With a 1080 × 1920 parent and centred pivots, anchors (0, 1) to (1, 1) span x from -540 to 540
  // at y 960, so the point is (0, 960) from the parent's pivot.
  return {Lerp(box_min.x, box_max.x, pivot_.x), Lerp(box_min.y, box_max.y, pivot_.y)};
}

bool RectTransform::SyncWithParent(Vec2 parent_size, Vec2 parent_pivot) {
  GameObject* g = gameObject();
  Vec2 ref = ReferencePoint(parent_size, parent_pivot);
  Vec3 local = g->localPosition();
  const bool taken_over = local != last_local_;
  Vec2 anchored = anchored_;
  if (taken_over) {
    // Moved through the transform since the last look: that is the new anchored position.
    anchored = local.xy() - ref;
  } else {
    local.x = anchored_.x + ref.x;
    local.y = anchored_.y + ref.y;
    g->SetLocalPosition(local);
  }
  // The stored local position has to match the object's, or the next sync would mistake this write
  // for an outside move.
  SetPlace(anchored, local);
  return taken_over;
}

void RectTransform::AdoptTransform() {
  Vec2 parent_size, parent_pivot;
  ParentFrame(gameObject(), parent_size, parent_pivot);
  Vec3 local = gameObject()->localPosition();
  SetPlace(local.xy() - ReferencePoint(parent_size, parent_pivot), local);
}

Vec2 RectTransform::anchoredPosition() {
  if (gameObject()->localPosition() != last_local_) AdoptTransform();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  Vec2 parent_size, parent_pivot;
  ParentFrame(gameObject(), parent_size, parent_pivot);
  Vec2 ref = ReferencePoint(parent_size, parent_pivot);
  Vec3 local = gameObject()->localPosition();
  local.x = position.x + ref.x;
  local.y = position.y + ref.y;
  gameObject()->SetLocalPosition(local);
  SetPlace(position, local);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Vec2 parent_size, parent_pivot;
  ParentFrame(gameObject(), parent_size, parent_pivot);
  Vec2 size_delta = size_delta_;
  // Solves SizeIn for the size delta: a width of 500 in a parent 1080 wide with anchors 0 to 1
  // needs 500 - 1080 = -580. The anchored position stays, so the pivot does too.
  if (axis == RectAxis::Horizontal)
    size_delta.x = size - parent_size.x * (anchor_max_.x - anchor_min_.x);
  else
    size_delta.y = size - parent_size.y * (anchor_max_.y - anchor_min_.y);
  SetSizeDelta(size_delta);
}

void RectTransform::SyncChain() {
  // The chain from the top down (a short one in place, a deep one in a vector).
  constexpr std::size_t kDeep = 32;
  RectTransform* shallow[kDeep];
  std::vector<RectTransform*> deep;
  std::size_t n = 0;
  for (GameObject* g = gameObject(); g; g = g->parent()) {
    auto* rt = g->GetComponent<RectTransform>();
    if (!rt) break;
    // At the 33rd rectangle the 32 already gathered move to the vector, so that the chain is one
    // contiguous block for the reversal.
    if (n == kDeep) deep.assign(shallow, shallow + kDeep);
    if (n >= kDeep) deep.push_back(rt);
    else shallow[n] = rt;
    ++n;
  }
  RectTransform** chain = n > kDeep ? deep.data() : shallow;
  std::reverse(chain, chain + n);
  Vec2 size, pivot_of_parent;
  for (std::size_t i = 0; i < n; ++i) {
    RectTransform* rt = chain[i];
    if (i == 0) {
      if (Canvas* c = RootCanvasOn(rt->gameObject())) {
        c->FitToScreen();
        size = c->ReferenceSize();
        pivot_of_parent = kCentre;
        continue;
      }
      ParentFrame(rt->gameObject(), size, pivot_of_parent);
    }
    rt->SyncWithParent(size, pivot_of_parent);
    // Same sum as SizeIn, carried down the chain so that no level has to walk back up through
    // rectSize.
    size = Mul(size, rt->anchor_max_ - rt->anchor_min_) + rt->size_delta_;
    pivot_of_parent = rt->pivot_;
  }
}

Vec2 RectTransform::LocalToScreen(Vec2 local) {
  SyncChain();
  return gameObject()->TransformPoint({local.x, local.y, 0}).xy();
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) {
  SyncChain();
  return gameObject()->InverseTransformPoint({screen.x, screen.y, 0}).xy();
}

PixelRect RectTransform::ScreenRect() {
  SyncChain();
  Rect r = rect();
  GameObject* g = gameObject();
  // All four corners are needed because rotation can make any of them the extreme one: a 100 × 100
  // square turned by 45 degrees has a box about 141 wide at scale 1.
  Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 p = g->TransformPoint({corners[i].x, corners[i].y, 0}).xy();
    if (i == 0 || p.x < x0) x0 = p.x;
    if (i == 0 || p.y < y0) y0 = p.y;
    if (i == 0 || p.x > x1) x1 = p.x;
    if (i == 0 || p.y > y1) y1 = p.y;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::ScreenCenter() { return LocalToScreen(rect().center()); }

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
  SyncChain();
  Vec3 scale = gameObject()->lossyScale();
  if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;  // squashed flat
  // Tested in the element's own space, so a rotated element is matched by its real shape and not
  // by its ScreenRect box; points on the edge count as inside.
  Vec2 p = gameObject()->InverseTransformPoint({screen.x, screen.y, 0}).xy();
  Rect r = rect();
  return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

void RectTransform::SetScreenPosition(Vec2 screen) {
  SyncChain();
  GameObject* g = gameObject();
  g->SetPosition({screen.x, screen.y, g->position().z});
  // Makes the new place the anchored position at once. The sync above brought the parents up to
  // date, on which the conversion from screen to local position depends.
  AdoptTransform();
}

void RectTransform::PlaceAtWorldPoint(Vec3 world) {
  Vec3 screen = Camera::main() ? Camera::main()->WorldToScreenPoint(world)
                               : Camera::WorldToScreen(world, {0, 0}, 3.2f);  // the game's view
  SetScreenPosition(screen.xy());
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

// ---- Canvas ----------------------------------------------------------------------------------

float Canvas::ScaleFactor() const {
  const Device& d = Runtime::Current().device();
  // At least 1 pixel, so the scale stays above zero for the division in ReferenceSize.
  float w = static_cast<float>(std::max(1, d.screen_width));
  float h = static_cast<float>(std::max(1, d.screen_height));
  float rx = referenceResolution.x > 0 ? w / referenceResolution.x : 1;
  float ry = referenceResolution.y > 0 ? h / referenceResolution.y : 1;
  // A 1536 × 2048 screen gives 1.42 and 1.07 for 1080 × 1920; the smaller one keeps the whole
  // reference area on the screen.
  return std::min(rx, ry);
}

Vec2 Canvas::ReferenceSize() const {
  const PixelRect view = GameView();
  float s = ScaleFactor();
  return {view.w / s, view.h / s};
}

bool Canvas::isRootCanvas() const {
  for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
    if (g->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::FitToScreen() {
  if (!isRootCanvas()) return;
  GameObject* g = gameObject();
  const Device& d = Runtime::Current().device();
  float s = ScaleFactor();
  Vec3 centre{static_cast<float>(std::max(1, d.screen_width)) / 2, static_cast<float>(std::max(1, d.screen_height)) / 2,
              g->position().z};
  if (GameObject* p = g->parent()) {
    // Under a world object: undo the parent's transform so the canvas still covers the screen.
    Vec3 ps = p->lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    g->SetRotation(0);
    g->SetPosition(centre);
    g->SetLocalScale({div(s, ps.x), div(s, ps.y), 1});
  } else {
    g->SetLocalRotation(0);
    g->SetLocalPosition(centre);
    g->SetLocalScale({s, s, 1});
  }
  if (auto* rt = g->GetComponent<RectTransform>()) {
    // With both anchors at (0, 0) the size is the size delta alone, whatever the parent. The
    // setters ignore equal values, so fitting again on an unchanged screen reports nothing.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot(kCentre);
    rt->SetSizeDelta(ReferenceSize());
    rt->SetPlace(rt->anchored_, g->localPosition());
  }
}

void Canvas::Awake() {
  // FitToScreen can store the canvas size only if the rectangle exists, so it is added first.
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  FitToScreen();
}

void Canvas::OnEnable() { EventSystem::current().Register(this); }
void Canvas::OnDisable() { EventSystem::current().Unregister(this); }

}  // namespace engine
