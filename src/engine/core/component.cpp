#include "engine/core/component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace component_types {
std::uint32_t IndexOf(const std::type_info& type) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, std::uint32_t> numbers;
  std::lock_guard lock(mutex);
  // Number 0 stays for a component not attached yet.
  return numbers.try_emplace(std::type_index(type), static_cast<std::uint32_t>(numbers.size() + 1)).first->second;
}
}  // namespace component_types

Component::Component() = default;
// A copy gets the field values but none of the life of the original: it is not attached, not
// awake, not started, and runs no routines.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
Component::~Component() = default;

const std::string& Component::objectName() const {
  static const std::string none;
  return game_object_ ? game_object_->name() : none;
}

// Only once OnEnable has been delivered: while a tree wakes up, a script further down that has
// not heard OnEnable yet does not count as running.
bool Component::isActiveAndEnabled() const {
  return enabled_ && enable_called_ && !destroy_pending_ && game_object_ && game_object_->activeInHierarchy();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (game_object_) game_object_->NoteTreeChange();
  else SceneChanges::Note();
  if (!game_object_ || game_object_->isTemplate()) return;
  Runtime& rt = Runtime::Current();
  if (on)
    rt.Activate(this);
  else
    rt.Deactivate(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (!game_object_ || !game_object_->activeInHierarchy() || destroy_pending_) {
    Log(std::string("coroutine of ") + TypeName() + " on " + objectName() +
        " not started: the object is inactive");
    return 0;
  }
  return Runtime::Current().scheduler().Start(std::move(routine), handle(),
                                              std::string(TypeName()) + " on " + objectName());
}

void Component::StopCoroutine(RoutineId id) { Runtime::Current().scheduler().Stop(id); }

void Component::StopAllCoroutines() { Runtime::Current().scheduler().StopAllOf(handle()); }

}  // namespace engine
