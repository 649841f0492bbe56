/*
 * Gives each Object a registry slot for its lifetime and counts its birth and death as scene
 * changes. Add and Remove both advance the slot's generation, so an old handle stops matching.
 */
#include "engine/core/object.h"

#include "engine/core/runtime.h"

namespace engine {

Handle ObjectRegistry::Add(Object* object) {
  std::uint32_t index;
  // Up to the delay the table grows instead; reuse starts once 1025 slots wait.
  if (free_.size() > kReuseDelay) {
    index = free_.front();
    free_.pop_front();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.object = object;
  if (++s.generation == 0) s.generation = 1;  // skip the "null" generation when it wraps
  return {index, s.generation};
}

void ObjectRegistry::Remove(Handle handle) {
  if (handle.index >= slots_.size()) return;
  Slot& s = slots_[handle.index];
  // A stale handle or a second removal changes nothing.
  if (s.generation != handle.generation) return;
  s.object = nullptr;
  // A slot's first object gets generation 1, its removal makes it 2, and the next object gets 3.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(handle.index);
}

Object::Object(std::string name) : registry_(&Runtime::Current().objects()), name_(std::move(name)) {
  handle_ = registry_->Add(this);
  SceneChanges::Note();
}

Object::Object(const Object& other) : registry_(&Runtime::Current().objects()), name_(other.name_) {
  handle_ = registry_->Add(this);
  SceneChanges::Note();
}

Object::~Object() {
  registry_->Remove(handle_);
  SceneChanges::Note();
}

}  // namespace engine
