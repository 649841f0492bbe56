// Component: a script or engine part attached to a GameObject. The lifecycle, in the order the
// engine calls it:
//   Awake      once, when the object is first active in the hierarchy (after its whole tree and
//              every field of the template or scene builder are in place)
//   OnEnable   each time the component becomes enabled on an active object (right after Awake)
//   Start      once, at the start of the first frame in which it is enabled and active
//   Update, LateUpdate   every frame while enabled and active
//   OnDisable  each time it stops being enabled and active (disabled, object deactivated, destroyed)
//   OnDestroy  once, when the component or its object is destroyed (end of the frame of Destroy)
// Timed routines (StartCoroutine) belong to the component: they stop when its object is
// deactivated or destroyed, not when the component alone is disabled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return game_object_; }
  /// Name of the object it is attached to.
  const std::string& objectName() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  /// Enabled, on an object active in the hierarchy, and told so (OnEnable delivered).
  bool isActiveAndEnabled() const;

  // Lifecycle (see the top of this file).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A class that does not override Update (LateUpdate) is not called for it again: the empty
  // default marks the component when the frame first calls it.
  virtual void Update() { no_update_ = true; }
  virtual void LateUpdate() { no_late_update_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Pointer over this object's collider: press, every frame while held, release (wherever the
  // pointer is then), and release over the same collider (a tap).
  virtual void OnPointerDown() {}
  virtual void OnPointerDrag() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick() {}

  // Application events, sent to every enabled component of active objects.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  /// Runs `routine` at once until its first wait; it then resumes from the frame loop.
  /// Returns 0 (and logs) when the object is not active.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  /// A copy of this component with the same field values, for Instantiate. Every component
  /// class provides it through TW_COMPONENT.
  virtual std::unique_ptr<Component> CloneComponent() const = 0;

  const char* TypeName() const override { return "Component"; }

  /// Small number naming the component's own class, the same for every component of that class
  /// in the process; given when the component is attached to its object.
  std::uint32_t typeIndex() const { return type_index_; }

 protected:
  Component();
  Component(const Component& other);

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* game_object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_called_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroy_pending_ = false;
  bool no_update_ = false;       // its class has no Update of its own
  bool no_late_update_ = false;  // nor a LateUpdate
  std::uint32_t type_index_ = 0;
  static constexpr std::uint32_t kNoSlot = 0xffffffffu;
  std::uint32_t registry_slot_ = kNoSlot;  // its place in the runtime's list of live components
};

namespace component_types {
/// The number of a component class (a new one for each class the first time it is asked).
std::uint32_t IndexOf(const std::type_info& type);

/// Whether a component of the class numbered `index` is a T. The answer for each class is
/// worked out once (per thread) and kept, so the lookups of the frame neither cast nor compare
/// class names.
template <class T>
bool IsA(const Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return true;
  } else if constexpr (std::is_final_v<T>) {
    static const std::uint32_t own = IndexOf(typeid(T));
    return c->typeIndex() == own;
  } else {
    thread_local std::vector<signed char> known;  // by class number: 0 not yet known, 1 a T, -1 not
    const std::uint32_t i = c->typeIndex();
    if (i < known.size() && known[i] != 0) return known[i] > 0;
    const bool yes = dynamic_cast<const T*>(c) != nullptr;
    if (known.size() <= i) known.resize(i + 1, 0);
    known[i] = yes ? 1 : -1;
    return yes;
  }
}
}  // namespace component_types

/// `c` as a T, or nullptr when it is none (a dynamic_cast for components, without its cost).
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return c && component_types::IsA<T>(c) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);  // an interface beside Component
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine

/// Declares the type name and the copy used by Instantiate; put it first in every component class.
#define TW_COMPONENT(Type)                                                      \
 public:                                                                        \
  const char* TypeName() const override { return #Type; }                       \
  std::unique_ptr<::engine::Component> CloneComponent() const override {        \
    return std::make_unique<Type>(*this);                                        \
  }                                                                             \
                                                                                \
 private:
