// The interface's side of input, one per process (Runtime::Statics). It receives every pointer
// event from Input and routes it:
//  - a press finds the topmost raycast-target graphic under the point (highest canvas sort
//    order first, then later in the hierarchy first; clipped parts of a scroll view do not
//    count) and goes to the nearest enabled Selectable and ScrollRect above that graphic;
//  - a press that moves more than the drag threshold while a ScrollRect is above it scrolls
//    that view and is no longer a click;
//  - a release over the same Selectable that is still interactable is a click.
// World colliders get their press from Input whatever the interface does; game code asks
// IsPointerOverUi (Input::IsPointerOverUI) to ignore taps made on the interface.
//
// It also holds the hooks the backend and the game fill: text measuring (for best fit and the
// caret; a headless estimate by default) and the sprite lookup (own size and nine-slice borders;
// none by default). A new process starts with the defaults: set them after making the Runtime.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace engine {

class Canvas;
class GameObject;
class InputField;
class Runtime;
class ScrollRect;
class Selectable;

class EventSystem {
 public:
  /// The current process's event system.
  static EventSystem& current();

  /// (UTF-8 text, font size, bold, wrap width (≤ 0: none)) → size of the block, in the units
  /// of the font size.
  std::function<Vec2(std::string_view, float, bool, float)> measureText;
  /// Sprite path → its size and borders in canvas units.
  std::function<UiSpriteInfo(const std::string&)> spriteInfo;
  /// How far a press moves before it becomes a drag, in canvas units of the reference screen.
  float dragThreshold = 10;
  /// Lay every canvas out whole at every layout, whatever changed (the interface does the same
  /// only when something changed; this is what that must always match).
  bool layoutEveryTime = false;

  Vec2 MeasureText(std::string_view utf8, float font_size, bool bold, float wrap_width) const;
  UiSpriteInfo LookupSprite(const std::string& sprite) const;

  // ---- queries ------------------------------------------------------------------------------
  /// An active raycast-target graphic whose groups block raycasts lies under the point (a
  /// disabled button counts: it is still interface under the pointer).
  bool IsPointerOverUi(Vec2 screen) const;
  /// The topmost such graphic, or nullptr.
  Graphic* RaycastTop(Vec2 screen) const;
  /// The active root canvases in painting order (kept from one call to the next: good until the
  /// next call).
  const std::vector<Canvas*>& SortedCanvases() const;
  InputField* focusedInputField() const { return focused_.get(); }
  /// The viewports of the active scroll views (they clip their contents).
  std::vector<const GameObject*> ScrollViewports() const;
  /// The widget held by `pointer_id` (nullptr when none, or after the press became a drag).
  Selectable* pressedSelectable(int pointer_id = 0) const;
  /// The drag threshold on this device's screen, in pixels: a press that moves farther
  /// becomes a drag.
  float DragThresholdPixels() const;

  // ---- input --------------------------------------------------------------------------------
  /// Called by Input for every pointer event.
  void HandlePointer(const PointerEvent& e);
  /// A mouse wheel turn at a screen point (positive: away from the player, towards the top of
  /// a list); applied in the next interface update.
  void QueueScrollWheel(Vec2 screen, float notches);

  // ---- frame --------------------------------------------------------------------------------
  /// Once a frame after LateUpdate: layout, wheel, gliding lists.
  void FrameUpdate(Runtime& runtime);
  /// Fits every active root canvas to the screen and lays it out.
  void RebuildLayouts();

 private:
  friend class Canvas;
  friend class ScrollRect;
  friend class InputField;
  struct Press {
    int pointer_id = 0;
    Vec2 start, last;
    Ref<Selectable> selectable;
    Ref<ScrollRect> scroll;
    bool dragging = false;  // became a scroll: no click any more
  };
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  void Register(ScrollRect* scroll);
  void Unregister(ScrollRect* scroll);
  void SetFocused(InputField* field);
  Selectable* HandlerOf(Graphic* hit) const;
  ScrollRect* ScrollOf(Graphic* hit) const;

  std::vector<Canvas*> SortCanvases() const;
  std::vector<Ref<Canvas>> canvases_;
  // The last painting order and what it was worked out from.
  struct SortedCache {
    bool valid = false;
    std::uint64_t scene_changes = 0;
    struct Seen {
      Handle handle;
      const Canvas* canvas;  // nullptr: destroyed
      int order;
    };
    std::vector<Seen> seen;  // canvases_, in its order
    std::vector<Canvas*> canvases;
  };
  mutable SortedCache sorted_;
  std::vector<Ref<ScrollRect>> scrolls_;
  std::vector<Press> presses_;
  struct WheelTurn {
    Vec2 screen;
    float notches;
  };
  std::vector<WheelTurn> wheel_;
  Ref<InputField> focused_;
};

}  // namespace engine
