// Work queued from other threads (the ad SDK's listeners) to run on the main thread, drained
// once per frame by the frame loop.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
 public:
  /// Thread-safe.
  void Enqueue(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
  }
  /// Runs everything queued so far, in order (actions queued meanwhile wait for the next frame).
  void Drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(queue_);
    }
    for (auto& action : now) action();
  }
  bool Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace engine
