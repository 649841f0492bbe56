// Pointer, touch and key input. The backend queues raw events; the frame loop dispatches them
// at the start of the frame:
//  - a press goes to the topmost collider under the pointer that is not on layer 2 (whatever
//    interface element lies over it: game handlers ask IsPointerOverUI themselves);
//  - the pressed object gets OnPointerDrag every later frame while the pointer is held, and
//    OnPointerUp on release wherever the release happens (OnPointerClick too when released over
//    its own collider);
//  - interface widgets get every event through the UI hook (a release after the pressed object);
//  - a touch still counts (touchCount, IsPointerOverUI) while its release is dispatched.
// Screen positions are in pixels with the origin at the bottom left, y up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Runtime;
class GameObject;

/// Layer that press detection ignores (slots lie on it so presses reach the motos on them).
inline constexpr int kIgnoreRaycastLayer = 2;

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase phase;
  int pointer_id = 0;
  Vec2 screen;  // pixels, bottom-left origin
};

enum class Key { Back, Backspace, Enter, Delete, Left, Right, Home, End, SelectAll };

struct Touch {
  int pointer_id = 0;
  Vec2 screen;
  bool began_this_frame = false;
};

class Input {
 public:
  // ---- backend side (any time before the frame) -------------------------------------------------
  void QueuePointer(PointerEvent e) { queued_.push_back(e); }
  void QueueKey(Key key) { queued_keys_.push_back(key); }
  void QueueText(std::string utf8) { queued_text_ += utf8; }
  /// Mouse wheel: positive scrolls the content up (towards its start). It turns whatever lies
  /// under the pointer at `screen` (pixels), pressed or not: a desktop's wheel scrolls the list
  /// the mouse is over.
  void QueueWheel(float steps, Vec2 screen) {
    queued_wheel_ += steps;
    queued_wheel_at_ = screen;
  }

  // ---- game side -------------------------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* GetTouch(int index) const {
    return index >= 0 && index < touchCount() ? &touches_[static_cast<std::size_t>(index)] : nullptr;
  }
  /// Last known pointer position (screen pixels).
  Vec2 pointerPosition() const { return pointer_position_; }
  /// Pointer position in the world, through the main camera.
  Vec3 pointerWorldPosition() const;
  /// Whether the first touch (or the pointer, when nothing is down) is over an interface element.
  bool IsPointerOverUI() const;
  bool IsScreenPointOverUI(Vec2 screen) const { return ui_hit_test && ui_hit_test(screen); }
  bool GetKeyDown(Key key) const;
  const std::vector<Key>& keysThisFrame() const { return keys_; }
  const std::string& textThisFrame() const { return text_; }
  /// Wheel steps of this frame.
  float wheelThisFrame() const { return wheel_; }
  /// Where the pointer was when the wheel turned this frame (screen pixels).
  Vec2 wheelPosition() const { return wheel_at_; }
  /// The object currently pressed by `pointer_id` (nullptr when none).
  GameObject* pressedObject(int pointer_id = 0) const;

  // ---- hooks filled by the interface and rendering modules --------------------------------------
  std::function<bool(Vec2 screen)> ui_hit_test;              // is an interface element there?
  std::function<void(const PointerEvent&)> ui_pointer;       // widgets receive every event
  std::function<Vec3(Vec2 screen)> screen_to_world;          // main camera mapping
  std::function<float(const GameObject&)> pick_order;        // larger is drawn on top

  /// Dispatches the queued events (called by the frame loop).
  void Dispatch(Runtime& runtime);

 private:
  struct Press {
    int pointer_id;
    Handle object;
    bool fresh;  // pressed this frame: no drag call yet
  };
  GameObject* PickAt(Vec2 screen) const;
  Touch* FindTouch(int id);

  std::vector<PointerEvent> queued_;
  std::vector<Key> queued_keys_;
  std::string queued_text_;
  float queued_wheel_ = 0, wheel_ = 0;
  Vec2 queued_wheel_at_{}, wheel_at_{};
  std::vector<Key> keys_;
  std::string text_;
  std::vector<Touch> touches_;
  std::vector<Press> presses_;
  Vec2 pointer_position_{};
};

}  // namespace engine
