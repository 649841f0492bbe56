// Ref<T>: a stored reference to an object or component. It reads as null once the target has
// been destroyed (at the end of the frame of its Destroy), so no pointer dangles across frames.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Object;
namespace detail {
/// The current process's registry (Runtime::MakeCurrent keeps it), nullptr when none is.
inline ObjectRegistry* current_registry = nullptr;
Object* LookupObjectWithoutProcess(Handle handle);
}  // namespace detail
/// The object of `handle` in the current process's registry.
inline Object* LookupObject(Handle handle) {
  if (ObjectRegistry* registry = detail::current_registry) return registry->Get(handle);
  return detail::LookupObjectWithoutProcess(handle);
}

/// While an object tree is being copied (Instantiate of a living object or a template), a Ref
/// copied inside the tree is recorded so that it can be pointed at the copy of its target.
class RefRemap {
 public:
  struct Pending {
    Handle* slot;
    Handle original;
  };
  static RefRemap* active();
  static void set_active(RefRemap* remap);
  void Record(Handle* slot, Handle original) { pending_.push_back({slot, original}); }
  std::vector<Pending>& pending() { return pending_; }

 private:
  std::vector<Pending> pending_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : handle_(other.handle()) {}

  Ref(const Ref& other) : handle_(other.handle_) { RecordForRemap(); }
  Ref& operator=(const Ref& other) {
    handle_ = other.handle_;
    return *this;
  }
  Ref& operator=(T* target) { return *this = Ref(target); }

  /// The target, or nullptr when it was never set or has been destroyed.
  T* get() const { return handle_ ? static_cast<T*>(LookupObject(handle_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

 private:
  void RecordForRemap() {
    if (handle_) {
      if (RefRemap* remap = RefRemap::active()) remap->Record(&handle_, handle_);
    }
  }
  Handle handle_;
};

}  // namespace engine
