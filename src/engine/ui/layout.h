// Automatic layout of lists: a vertical layout group stacks its active children from the top
// (each keeps its own height), and a content size fitter gives its object the height the group
// needs, so a scroll view's content is exactly as tall as its entries. The interface lays out
// every active canvas once a frame before painting; code that needs the result at once (the
// new entries' positions, the list's height) calls LayoutRebuilder::ForceRebuildLayoutImmediate.
#pragma once

#include "engine/core/component.h"
#include "engine/render/draw_list.h"

namespace engine {

class Canvas;
class RectTransform;
class GameObject;
struct CanvasLayoutRecord;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class VerticalLayoutGroup final : public Component {
  TW_COMPONENT(VerticalLayoutGroup)
 public:
  RectOffset padding;
  float spacing = 0;
  /// Where the stack sits when the group has room to spare (and each child across it when
  /// the group does not set their widths).
  TextAlign childAlignment = TextAlign::TopLeft;
  bool childControlWidth = true;    // children as wide as the group minus the padding
  bool childControlHeight = false;  // true: a child's LayoutElement preferredHeight sets its height

  /// Height the stack needs (padding, children and spacing), canvas units.
  float PreferredHeight() const;
  float PreferredWidth() const;
  /// Places the children now.
  void SetLayout();
};

/// Per-child layout settings.
class LayoutElement final : public Component {
  TW_COMPONENT(LayoutElement)
 public:
  bool ignoreLayout = false;
  float preferredHeight = -1;  // < 0: not set
};

class ContentSizeFitter final : public Component {
  TW_COMPONENT(ContentSizeFitter)
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  /// Resizes the object to its layout group's preferred size now.
  void SetLayout();
};

struct LayoutRebuilder {
  /// Lays out `root` and everything below it now: sizes bottom-up, then positions top-down.
  static void ForceRebuildLayoutImmediate(RectTransform* root);
};

/// The layout pass over one subtree (used by the interface each frame).
class UiLayout {
 public:
  static void Rebuild(GameObject* root);
  /// The pass over a root canvas when anything it depends on differs from what its last pass
  /// saw and left (its tree's shape, the screen, the canvas's settings and transform, any
  /// rectangle's anchors, pivot, size or position, a layout group's, element's or fitter's
  /// settings), with the same result as a pass every frame; when only positions moved, just
  /// the moved rectangles are synced. Returns whether anything was done.
  static bool RebuildIfChanged(Canvas* canvas);
  /// Whether the canvas's last whole pass left everything as it found it, so that the next frames
  /// only look for changes (a canvas that never settles is laid out whole every frame).
  static bool Settled(Canvas* canvas);
  /// One element's local position against its parent's rectangle (see RectTransform).
  static void Sync(RectTransform* rt, Vec2 parent_size, Vec2 parent_pivot);
  /// Tells the record of the canvas that last laid `rt` out that its anchors, pivot or size
  /// (`settings`) or its position changed, so that the next RebuildIfChanged looks at it: the
  /// rectangles and canvases that no such note names are taken as they were left.
  static void NoteChange(RectTransform* rt, bool settings);

 private:
  /// GameObject::localPositionHook: a watched object moved.
  static void NoteMoved(GameObject& g);
  /// RebuildIfChanged past its look at whether anything was noted or changed.
  static bool LayOutChanges(Canvas* canvas);
  static void FitSizes(GameObject* g);
  /// `record`: where to note what the pass saw and left (nullptr: a pass of its own).
  static void Place(GameObject* g, Vec2 parent_size, Vec2 parent_pivot, bool is_root, CanvasLayoutRecord* record,
                    bool placed_by_group);
};

}  // namespace engine
