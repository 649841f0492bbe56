/*
 * Scrolls a content rectangle vertically inside a viewport by drag, wheel, glide and normalized
 * position. Each of these works out a new anchored y for the content and writes it through
 * SetContentY; under Clamped movement, the first three correct it with OffsetFor beforehand. Spans
 * are measured in the viewport's units but the content moves in its parent's, so
 * ViewPerContentUnit converts between them. BeginDrag must come before Drag, and Tick turns the
 * dragged motion into the glide's speed.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::OnEnable() { EventSystem::current().Register(this); }

void ScrollRect::OnDisable() {
  EventSystem::current().Unregister(this);
  dragging_ = false;
  velocity_ = 0;
}

bool ScrollRect::Bounds(Span& view, Span& content_span) {
  RectTransform* v = viewRect();
  RectTransform* c = content.get();
  if (!v || !c) return false;
  RectTransform::Rect vr = v->rect();
  view = {vr.min.y, vr.max.y};
  // The content's corners seen from the viewport.
  RectTransform::Rect cr = c->rect();
  float lo = 0, hi = 0;
  Vec2 corners[4] = {cr.min, {cr.max.x, cr.min.y}, cr.max, {cr.min.x, cr.max.y}};
  // All four corners are taken because a rotation can make any of them the lowest or highest.
  for (int i = 0; i < 4; ++i) {
    float y = v->ScreenToLocal(c->LocalToScreen(corners[i])).y;
    if (i == 0 || y < lo) lo = y;
    if (i == 0 || y > hi) hi = y;
  }
  content_span = {lo, hi};
  return true;
}

float ScrollRect::ViewPerContentUnit() {
  // Content moves in its parent's units; bounds are measured in the viewport's.
  RectTransform* v = viewRect();
  GameObject* cp = content ? content->gameObject()->parent() : nullptr;
  if (!v || !cp) return 1;
  float vs = v->gameObject()->lossyScale().y, cs = cp->lossyScale().y;
  // With the parent's scale 2 and the viewport's 1 this gives 2: moving the content by 10 shifts
  // it 20 in the viewport.
  return vs != 0 ? cs / vs : 1;
}

// Returns what to add to a move of `delta` to keep the content at the viewport's edges. With a
// view of 0..100, content of -200..100 and factor 1, a delta of -30 leaves a top gap of 30, so 30
// comes back and cancels the move.
float ScrollRect::OffsetFor(float delta) {
  Span view, c;
  if (!Bounds(view, c)) return 0;
  float k = ViewPerContentUnit();
  c.min += delta * k;
  c.max += delta * k;
  float view_size = view.max - view.min, content_size = c.max - c.min;
  if (content_size < view_size) {
    // A short content counts as tall as the viewport, placed by its pivot.
    float excess = view_size - content_size, p = content->pivot().y;
    // With pivot y 1 the whole excess goes below, which keeps a short content's top in place.
    c.min -= excess * p;
    c.max += excess * (1 - p);
  }
  float offset = 0;
  if (float top_gap = view.max - c.max; top_gap > 0.001f)
    offset = top_gap;  // the content's top came below the viewport's top
  else if (float bottom_gap = view.min - c.min; bottom_gap < -0.001f)
    offset = bottom_gap;  // its bottom came above the viewport's bottom
  return k != 0 ? offset / k : offset;
}

float ScrollRect::ContentY() { return content ? content->anchoredPosition().y : 0; }

void ScrollRect::SetContentY(float y) {
  if (!content) return;
  Vec2 p = content->anchoredPosition();
  if (p.y != y) content->SetAnchoredPosition({p.x, y});
}

float ScrollRect::verticalNormalizedPosition() {
  if (content) LayoutRebuilder::ForceRebuildLayoutImmediate(content.get());
  Span view, c;
  if (!Bounds(view, c)) return 1;
  float hidden = (c.max - c.min) - (view.max - view.min);
  if (hidden <= 0.001f) return 1;
  // 1 is the top, 0 the bottom: view 0..100 over content -150..150 hides 200 and gives 0.75.
  return (view.min - c.min) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  if (!content) return;
  // Layout runs first because the content's height may depend on entries changed since the last
  // pass.
  LayoutRebuilder::ForceRebuildLayoutImmediate(content.get());
  value = std::isnan(value) ? 0.f : Clamp01(value);
  Span view, c;
  if (!Bounds(view, c)) return;
  float hidden = (c.max - c.min) - (view.max - view.min);
  velocity_ = 0;
  if (hidden <= 0.001f) return;  // everything shows: nothing to scroll
  float wanted_min = view.min - value * hidden;
  float k = ViewPerContentUnit();
  SetContentY(ContentY() + (wanted_min - c.min) / (k != 0 ? k : 1));
}

void ScrollRect::BeginDrag(Vec2 press_screen) {
  dragging_ = true;
  drag_start_screen_ = press_screen;
  content_start_y_ = ContentY();
  prev_y_ = content_start_y_;
  velocity_ = 0;
}

void ScrollRect::Drag(Vec2 screen) {
  if (!dragging_ || !content) return;
  GameObject* cp = content->gameObject()->parent();
  float scale = cp ? cp->lossyScale().y : 1;
  if (scale == 0) return;
  // Measured from the press rather than the previous event, so clamped corrections do not add up.
  float target = content_start_y_ + (screen.y - drag_start_screen_.y) / scale;
  if (movementType == ScrollMovement::Clamped) target += OffsetFor(target - ContentY());
  SetContentY(target);
}

void ScrollRect::Wheel(float notches) {
  if (!content) return;
  velocity_ = 0;
  float target = ContentY() - notches * scrollSensitivity;
  if (movementType == ScrollMovement::Clamped) target += OffsetFor(target - ContentY());
  SetContentY(target);
}

void ScrollRect::Tick(float dt) {
  if (!content || dt <= 0) return;
  float y = ContentY();
  if (dragging_) {
    // The speed of the finger, smoothed, becomes the glide when it lets go.
    float now = (y - prev_y_) / dt;
    // At dt 0.02 the new speed weighs 0.2; from 0.1 up it replaces the old one.
    velocity_ = Lerp(velocity_, now, std::min(1.f, dt * 10));
    prev_y_ = y;
    return;
  }
  if (inertia && velocity_ != 0) {
    // The power of dt makes the decay independent of frame rate.
    velocity_ *= std::pow(decelerationRate, dt);
    if (std::fabs(velocity_) < kRestSpeed) velocity_ = 0;
    y += velocity_ * dt;
  } else {
    velocity_ = 0;
  }
  // Checked even at rest, so content that shrank is pulled back.
  if (movementType == ScrollMovement::Clamped) {
    float offset = OffsetFor(y - ContentY());
    if (offset != 0) {
      y += offset;
      velocity_ = 0;
    }
  }
  SetContentY(y);
}

}  // namespace engine
