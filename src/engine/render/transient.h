// Helpers for the per-instance state of presentation components (renderers, effects,
// animations, sounds). Instantiate copies a component's settings; what the original is doing
// right now (its live particles, the clip it plays, its voices) is not copied.
#pragma once

#include <cstdint>

namespace engine {

/// A member whose copy starts fresh: a copied effect does not inherit its original's particles.
template <class T>
class Transient {
 public:
  Transient() = default;
  Transient(const Transient&) : value_() {}
  Transient& operator=(const Transient&) { return *this; }

  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_ = T();
};

/// A number that grows with every drawable made in the process (a copy draws a new one). It is
/// the last tie-break of the painting order: of two things at the same order and depth, the one
/// made later is painted on top.
class CreationOrder {
 public:
  CreationOrder();
  CreationOrder(const CreationOrder&) : CreationOrder() {}
  CreationOrder& operator=(const CreationOrder&) { return *this; }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_;
};

}  // namespace engine
