// Every scene object and component is an Object: it has a name and a small instance identifier,
// and it is entered in the process's registry so that stored references (Ref<T>) can tell when
// it is gone.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine {

/// Index into the registry plus the generation of that slot: a handle to a destroyed object no
/// longer matches its slot's generation and reads as null.
struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a living object
  constexpr bool operator==(const Handle&) const = default;
  constexpr explicit operator bool() const { return generation != 0; }
};

class Object;

/// Counts every change to the objects of the scenes that a cached lookup could see: objects
/// and components made or destroyed, renamed, re-tagged, moved to another parent, shown or
/// hidden, enabled or disabled, marked for destruction. A cache made at one count is good while
/// the count stays the same.
class SceneChanges {
 public:
  static std::uint64_t count() { return count_; }
  static void Note() { ++count_; }

 private:
  static inline std::uint64_t count_ = 0;
};

/// The living objects of one process. Identifiers are slot indexes + 1, so they stay small:
/// freed slots are reused oldest first once enough of them wait, which keeps every identifier
/// far below 16 777 216 (the board keeps identifiers in single-precision floats).
class ObjectRegistry {
 public:
  Handle Add(Object* object);
  void Remove(Handle handle);
  Object* Get(Handle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.index];
    return s.generation == handle.generation ? s.object : nullptr;
  }
  std::size_t LiveCount() const { return slots_.size() - free_.size(); }
  std::size_t SlotCount() const { return slots_.size(); }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
  };
  // A freed slot waits in the queue until this many others are also free, so an identifier is
  // not handed out again soon after its object died.
  static constexpr std::size_t kReuseDelay = 1024;
  std::vector<Slot> slots_;
  std::deque<std::uint32_t> free_;
};

class Object {
 public:
  virtual ~Object();

  /// Non-zero, unique among living objects, below 16 777 216.
  int GetInstanceID() const { return static_cast<int>(handle_.index) + 1; }
  Handle handle() const { return handle_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) {
    name_ = std::move(name);
    SceneChanges::Note();
  }

  /// Class name for log lines ("coroutine of ManagementBox on Box2(Clone) failed").
  virtual const char* TypeName() const { return "Object"; }

 protected:
  explicit Object(std::string name = {});
  /// A copy is a new object with the same name (and, in subclasses, the same field values).
  Object(const Object& other);
  Object& operator=(const Object&) = delete;

 private:
  ObjectRegistry* registry_;
  Handle handle_;
  std::string name_;
};

}  // namespace engine
