// KeptRefs<T>: a frame step's walk over a list of references to components (the enabled
// animations, the enabled effects), kept from one frame to the next. Entering or leaving such a
// list, dying, being enabled or disabled, shown or hidden all count as scene changes, so while
// the count of scene changes stays where it was when the walk was kept, the list and who in it
// is running are as they were: the step goes straight down the kept pointers. Once something
// changes during a step (a state behaviour hides an object, a delivery enables an effect), the
// rest of that walk looks each reference up and asks again, as a fresh copy of the list would.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {

template <class T>
class KeptRefs {
 public:
  /// Calls `step(T&)` for each entry of `list`, in its order as it stood at the call, whose
  /// component is running (isActiveAndEnabled) when its turn comes.
  template <class Step>
  void ForEachRunning(const std::vector<Ref<T>>& list, Step&& step) {
    const std::uint64_t at = SceneChanges::count();
    if (!kept_ || at != kept_at_) Keep(list, at);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (SceneChanges::count() == at) {
        if (T* t = entries_[i].running) step(*t);
        continue;
      }
      if (T* t = entries_[i].ref.get(); t && t->isActiveAndEnabled()) step(*t);
    }
  }

 private:
  struct Entry {
    Ref<T> ref;
    T* running;  // the component while it was running at the kept count, else nullptr
  };
  void Keep(const std::vector<Ref<T>>& list, std::uint64_t at) {
    entries_.clear();
    for (const Ref<T>& ref : list) {
      T* t = ref.get();
      entries_.push_back({ref, t && t->isActiveAndEnabled() ? t : nullptr});
    }
    kept_ = true;
    kept_at_ = at;
  }

  std::vector<Entry> entries_;
  std::uint64_t kept_at_ = 0;
  bool kept_ = false;
};

}  // namespace engine
