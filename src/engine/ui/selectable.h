// Widgets the player presses: the Selectable base (interactable flag and colour tints), Button
// and Toggle. Pointer events reach them through the process's EventSystem.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Graphic;

/// Listeners of a widget event, called in the order they were added. A listener that throws
/// is logged and the others still run. Copied with the widget by Instantiate: a listener that
/// captured objects of the original keeps pointing at them.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    listeners_.push_back({next_id_, std::move(listener)});
    return next_id_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  /// Calls every listener; listeners added or removed meanwhile count from the next call.
  void Invoke(Args... args) const {
    std::vector<Entry> calling = listeners_;
    for (auto& entry : calling) {
      try {
        entry.listener(args...);
      } catch (const std::exception& e) {
        Log(std::string("interface event listener failed: ") + e.what());
      } catch (...) {
        Log("interface event listener failed");
      }
    }
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int next_id_ = 1;
};

/// Tints multiplied into the target graphic's colour (alpha included).
struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
};

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Component {
 public:
  const char* TypeName() const override { return "Selectable"; }

  /// While false the widget ignores the pointer (it is still interface under the pointer).
  bool interactable = true;
  /// The graphic that shows the tints; unset: the Graphic on the widget's own object.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  /// `interactable`, and no canvas group above it forbids interaction.
  bool IsInteractable() const;
  /// Held down by the pointer (and the pointer still over it).
  bool IsPressed() const { return pressed_; }
  SelectionState currentState() const;
  Graphic* target() const;

  void Awake() override;
  void OnDisable() override;

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);

  // Called by the event system, only while interactable.
  virtual void OnUiPress(Vec2 /*screen*/) {}
  virtual void OnUiClick(Vec2 /*screen*/) {}
  /// Writes the tint of the current state into the target graphic (each frame before painting).
  virtual void ApplyVisualState();

 private:
  friend class EventSystem;
  friend class UiPainter;
  bool pressed_ = false;
};

/// A click (press and release over the button while interactable) calls onClick.
class Button final : public Selectable {
  TW_COMPONENT(Button)
 public:
  UiEvent<> onClick;

 protected:
  void OnUiClick(Vec2 screen) override;
};

/// An on/off switch: a click flips it; `graphic` (the checkmark) shows while on.
class Toggle final : public Selectable {
  TW_COMPONENT(Toggle)
 public:
  Ref<Graphic> graphic;
  /// Called once per change of the state, with the new state.
  UiEvent<bool> onValueChanged;

  bool isOn() const { return is_on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { is_on_ = on; }

 protected:
  void OnUiClick(Vec2 screen) override;
  void ApplyVisualState() override;

 private:
  bool is_on_ = true;
};

}  // namespace engine
