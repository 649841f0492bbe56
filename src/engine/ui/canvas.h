// The screen-space interface: canvases, the rectangles of their elements and canvas groups.
//
// Where a UI element is. A root canvas object sits at the centre of the device's screen in
// pixels with the scale factor as its local scale, so below it every local unit is one pixel of
// the 1080 × 1920 reference screen ("canvas units") and every world position
// (GameObject::position) is a point of the screen in pixels, bottom-left origin, z untouched.
// An element's local position is its pivot relative to its parent's pivot in canvas units;
// RectTransform keeps it in step with the anchors: when a parent changes size the element keeps
// its anchored position, and a position set through the transform (SetLocalPosition,
// SetPosition) is taken over as the new anchored position. So the shop can scroll its list by
// setting the content's local position, and code that reads a UI element's position gets its
// screen point. Rotation and scale come from the object's local transform.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Canvas;
class GameObject;

enum class RectAxis { Horizontal, Vertical };

/// The rectangle of a UI element: anchors (fractions of the parent's rectangle), pivot
/// (fraction of its own), size beyond the anchored span, and the pivot's offset from the anchors.
class RectTransform final : public Component {
  TW_COMPONENT(RectTransform)
 public:
  /// A rectangle in the element's own canvas units, relative to its pivot.
  struct Rect {
    Vec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
  };

  // The settings are changed through their setters only, so that the layout of the canvas
  // hears of every change (engine/ui/layout.cpp).
  Vec2 anchorMin() const { return anchor_min_; }
  Vec2 anchorMax() const { return anchor_max_; }
  Vec2 pivot() const { return pivot_; }
  /// Canvas units added to the span between the anchors.
  Vec2 sizeDelta() const { return size_delta_; }
  void SetAnchorMin(Vec2 min) { SetAnchors(min, anchor_max_); }
  void SetAnchorMax(Vec2 max) { SetAnchors(anchor_min_, max); }
  /// Both anchors at once ("stretch": min (0, 0), max (1, 1)).
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 pivot);
  void SetSizeDelta(Vec2 size_delta);

  /// Pivot relative to the anchors' reference point, canvas units.
  Vec2 anchoredPosition();
  void SetAnchoredPosition(Vec2 position);

  /// Width and height in canvas units (the parent's span between the anchors + sizeDelta).
  Vec2 rectSize() const;
  /// The size against a parent of `parent_size` (what rectSize gives for an element that is
  /// not a root canvas).
  Vec2 SizeIn(Vec2 parent_size) const;
  Rect rect() const;
  /// Gives the element `size` along `axis` without moving its pivot.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // ---- screen (pixels, bottom-left origin) --------------------------------------------------
  /// Bounding box of the element on the screen (rotation and scale included).
  PixelRect ScreenRect();
  /// Centre of the rectangle on the screen (where a tap on the element lands).
  Vec2 ScreenCenter();
  /// Moves the pivot to a screen point.
  void SetScreenPosition(Vec2 screen);
  /// Moves the pivot to the main camera's screen point of a world point.
  void PlaceAtWorldPoint(Vec3 world);
  bool ContainsScreenPoint(Vec2 screen);
  /// A point of the element's own space (canvas units from its pivot) on the screen, and back.
  Vec2 LocalToScreen(Vec2 local);
  Vec2 ScreenToLocal(Vec2 screen);

  /// The root canvas the element belongs to (nullptr outside any canvas).
  Canvas* canvas() const;

  /// Brings the local positions from the canvas down to this element up to date (the interface
  /// does this once a frame; the screen queries above do it themselves).
  void SyncChain();

  /// Everything of the element's own that its place depends on besides its object's transform
  /// (anchors, pivot, size, the anchored position and the local position it last wrote or took
  /// over): with the same bits here and up the line, the element is where it was.
  struct Placement {
    Vec2 anchor_min, anchor_max, pivot, size_delta, anchored;
    Vec3 last_local;
  };
  Placement placement() const { return {anchor_min_, anchor_max_, pivot_, size_delta_, anchored_, last_local_}; }

 private:
  friend class UiLayout;
  friend class UiLayoutRecorder;
  friend class Canvas;
  /// Updates the object's local position against a parent of `parent_size` and `parent_pivot`;
  /// true when it took over a position set through the transform.
  bool SyncWithParent(Vec2 parent_size, Vec2 parent_pivot);
  Vec2 ReferencePoint(Vec2 parent_size, Vec2 parent_pivot) const;
  void AdoptTransform();
  /// Sets the anchored position and the local position last written or taken over, telling the
  /// layout when either changed.
  void SetPlace(Vec2 anchored, Vec3 last_local);

  // Together and in this order (the layout compares them as one block).
  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 size_delta_{100, 100};
  Vec2 anchored_{};
  Vec3 last_local_{};  // the local position last written or taken over
  // Where the last whole layout pass of its canvas noted the rectangle: that pass's number
  // (0: never noted) and its place in the pass's list.
  std::uint64_t layout_pass_ = 0;
  std::uint32_t layout_index_ = 0;
};

/// A screen overlay painted above the world. Its object becomes the root of a tree of UI
/// elements; the reference area of 1080 × 1920 canvas units is scaled to fit the device's
/// screen whole (scale = min(width / 1080, height / 1920)) and laid over the game view, the
/// 9:16 rectangle in the middle of the screen that the world camera shows (engine/render/camera.h).
/// What a canvas's last layout pass saw and left (engine/ui/layout.cpp); a copy of a canvas
/// starts without one.
struct CanvasLayoutRecord;
class CanvasLayoutSlot {
 public:
  CanvasLayoutSlot();
  CanvasLayoutSlot(const CanvasLayoutSlot&);
  CanvasLayoutSlot& operator=(const CanvasLayoutSlot&);
  ~CanvasLayoutSlot();
  CanvasLayoutRecord& get();
  /// The record, nullptr while there is none.
  CanvasLayoutRecord* find() const { return record_.get(); }

 private:
  std::unique_ptr<CanvasLayoutRecord> record_;
};

class Canvas final : public Component {
  TW_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;  // canvases paint lowest first; equal orders in hierarchy order
  Vec2 referenceResolution{1080, 1920};

  /// Screen pixels per canvas unit on the current device.
  float ScaleFactor() const;
  /// The canvas's size in canvas units (the game view divided by the scale factor).
  Vec2 ReferenceSize() const;
  /// A canvas under another canvas is only an element of that one.
  bool isRootCanvas() const;

  /// Puts the canvas object over the screen (centre and scale); done every frame.
  void FitToScreen();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiLayout;
  CanvasLayoutSlot layout_;
};

/// Fades and locks a whole subtree: the alphas of nested groups multiply; a group that is not
/// interactable disables every widget below it; one that does not block raycasts lets the
/// pointer through everything below it.
class CanvasGroup final : public Component {
  TW_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
