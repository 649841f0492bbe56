// A vertically scrolling view: `content` moves inside `viewport`, which clips it. The player
// drags it (a press that moves past the drag threshold becomes a scroll and is no longer a tap
// on the widget under the finger) or turns the mouse wheel; a released drag glides on and slows
// down. The content never leaves its bounds: its top stays at or above the viewport's top and
// its bottom at or below the viewport's bottom (a content shorter than the viewport sits where
// its pivot puts it, at the top for a top pivot).
//
// For the content's local y to read as "scrolled by y" (what the shop lists set), give the
// viewport and the content a top pivot (y = 1) and anchor the content at the viewport's top.
// Every movement uses real time, so a list keeps gliding while the game time is frozen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class RectTransform;

enum class ScrollMovement {
  Unrestricted,  // the content may leave its bounds
  Clamped,       // the content stops at its bounds
};

class ScrollRect final : public Component {
  TW_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  /// The visible window; unset: the scroll view's own rectangle.
  Ref<RectTransform> viewport;
  ScrollMovement movementType = ScrollMovement::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the gliding speed kept after one second
  float scrollSensitivity = 60;     // canvas units per wheel notch

  /// 1 with the content's top at the viewport's top, 0 with its bottom at the viewport's
  /// bottom; 1 when everything fits.
  float verticalNormalizedPosition();
  /// Scrolls there at once (after laying out the content) and stops any gliding, so the
  /// position stays as set.
  void SetVerticalNormalizedPosition(float value);
  /// Gliding speed of the content, canvas units per second (up is positive).
  float velocity() const { return velocity_; }
  /// A released content gliding slower than this (canvas units per second) stops at once.
  static constexpr float kRestSpeed = 1;
  void StopMovement() { velocity_ = 0; }
  bool isDragging() const { return dragging_; }
  RectTransform* viewRect() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class EventSystem;
  void BeginDrag(Vec2 press_screen);
  void Drag(Vec2 screen);
  void EndDrag() { dragging_ = false; }
  void Wheel(float notches);
  /// Gliding and bounds, once a frame.
  void Tick(float real_dt);
  /// The content's bounds and the viewport's, vertically, in the viewport's units.
  struct Span {
    float min = 0, max = 0;
  };
  bool Bounds(Span& view, Span& content_span);
  /// How far the content must move (content-parent units) to be back in its bounds after
  /// moving by `delta`.
  float OffsetFor(float delta);
  float ViewPerContentUnit();
  float ContentY();
  void SetContentY(float y);

  bool dragging_ = false;
  Vec2 drag_start_screen_{};
  float content_start_y_ = 0;
  float prev_y_ = 0;
  float velocity_ = 0;
};

/// Clips everything below its object to the object's rectangle (hit tests included).
class RectMask2D final : public Component {
  TW_COMPONENT(RectMask2D)
};

}  // namespace engine
