// Private to the interface module: the painting context and the helpers shared by painting,
// hit testing and the widgets.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/text/unicode.h"
#include "engine/ui/canvas.h"

namespace engine {

class EventSystem;
class Graphic;
class Selectable;

struct UiDrawContext {
  UiDrawContext(DrawList& l, EventSystem& e) : list(l), events(e) {}
  DrawList& list;
  EventSystem& events;
  float alpha = 1;        // combined alpha of the canvas groups above
  bool clipped = false;   // `clip` applies
  PixelRect clip;         // viewport of the enclosing scroll views
  PixelRect screen;       // the whole device screen
  const std::vector<const GameObject*>* viewports = nullptr;  // objects that clip scroll contents
};

/// Paints canvases; the one place allowed to call the private drawing steps of the widgets.
class UiPainter {
 public:
  static void PaintCanvas(Canvas* canvas, DrawList& list, EventSystem& events);
  static void Draw(Graphic* graphic, UiDrawContext& context);
  static void ApplyVisualState(Selectable* selectable);

  /// Bounding box on the screen of `r` (the element's own units) of `rt`.
  static PixelRect ScreenBounds(RectTransform* rt, const RectTransform::Rect& r);
  /// Whether a box is worth painting under the context's screen and clip.
  static bool Visible(const PixelRect& box, const UiDrawContext& context);
};

/// Whether `g` clips what lies below it (a RectMask2D, or one of `viewports`).
bool IsClipSource(const GameObject* g, const std::vector<const GameObject*>& viewports);


}  // namespace engine
