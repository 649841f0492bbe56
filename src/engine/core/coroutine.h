// Timed routines (C++20 coroutines). A routine is a member function returning Routine that
// waits with co_await:
//   co_await NextFrame();        resumes after Update of the next frame
//   co_await EndOfFrame();       resumes after this frame has been drawn
//   co_await WaitSeconds(s);     game seconds: frozen while the time scale is 0
//   co_await WaitRealtime(s);    real seconds: go on while the game time is frozen
//   co_await WaitUntil(pred);    checked once a frame after Update
//   co_await OtherRoutine();     runs another routine inside this one and waits for its end
// Component::StartCoroutine runs a routine at once until its first wait. The routine belongs to
// the component: it stops when the object is deactivated or destroyed, or by StopCoroutine.
// An exception escaping a routine ends it with a log line naming its component.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

using RoutineId = std::uint64_t;
class Scheduler;

/// One started routine and everything nested inside it.
struct RoutineState {
  RoutineId id = 0;
  Scheduler* scheduler = nullptr;
  Handle owner;                      // the component that runs it (may be null for engine routines)
  std::string owner_description;     // for log lines
  std::coroutine_handle<> top;
  bool running = false;
  bool stopped = false;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation && !(p.state && p.state->stopped)) return p.continuation;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle_t = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle_t h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle_t release() {
    Handle_t h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a routine runs it nested and resumes the caller when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    handle_.promise().state = parent.promise().state;
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  Handle_t handle_;
};

// ---- waits ------------------------------------------------------------------------------------

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled by the time scale). At least one frame.
struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (unaffected by the time scale). At least one frame.
struct WaitRealtime {
  explicit WaitRealtime(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

/// Waits until `predicate` is true; checked once a frame after Update (and not at all when it
/// is already true at the co_await).
/// g++ 12 destroys the captures of a lambda written inside the co_await expression twice (seen
/// under the address sanitizer): capture only references, pointers and plain values there, or
/// build the WaitUntil as a named local first when the lambda holds a shared_ptr or a string.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

// ---- scheduler ----------------------------------------------------------------------------------

/// The process's routines and their wake-up queues. Game-time and real-time waits are heaps by
/// wake-up time, so a frame costs only the routines that are due.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  /// Starts `routine` for `owner` (null for engine routines) and runs it to its first wait.
  RoutineId Start(Routine routine, Handle owner, std::string owner_description);
  void Stop(RoutineId id);
  void StopAllOf(Handle owner);
  /// Ends every routine (the process is going away).
  void Clear();
  bool IsRunning(RoutineId id) const { return states_.count(id) != 0; }
  std::size_t Count() const { return states_.size(); }

  // Frame phases (called by the frame loop with the current clocks).
  void RunWaiting(std::uint64_t frame, double game_time, double real_time);
  void RunEndOfFrame(std::uint64_t frame);

  // Used by the awaiters.
  void AddNextFrame(RoutineState* s, std::coroutine_handle<> leaf);
  void AddEndOfFrame(RoutineState* s, std::coroutine_handle<> leaf);
  void AddGameTime(RoutineState* s, std::coroutine_handle<> leaf, double seconds);
  void AddRealTime(RoutineState* s, std::coroutine_handle<> leaf, double seconds);
  void AddUntil(RoutineState* s, std::coroutine_handle<> leaf, std::function<bool()> predicate);

  /// The clocks the waits measure against (set by the frame loop before every phase).
  void SetClocks(std::uint64_t frame, double game_time, double real_time) {
    frame_ = frame;
    game_time_ = game_time;
    real_time_ = real_time;
  }

 private:
  struct Entry {
    RoutineId id;
    std::coroutine_handle<> leaf;
    std::uint64_t frame;  // frame in which the wait began: never resumed in that same frame
    double due = 0;
    std::uint64_t order = 0;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };
  struct UntilEntry {
    Entry entry;
    std::function<bool()> predicate;
  };
  using Heap = std::priority_queue<Entry, std::vector<Entry>, Later>;

  void Resume(RoutineId id, std::coroutine_handle<> leaf);
  void Destroy(RoutineState* s);
  void RunHeap(Heap& heap, double now, std::uint64_t frame);

  std::unordered_map<RoutineId, std::unique_ptr<RoutineState>> states_;
  std::unordered_map<std::uint32_t, std::vector<RoutineId>> by_owner_;  // owner slot → routines
  RoutineId next_id_ = 1;
  std::uint64_t order_ = 0;
  std::vector<Entry> next_frame_;
  std::vector<Entry> end_of_frame_;
  std::vector<UntilEntry> until_;
  Heap game_time_heap_, real_time_heap_;
  std::uint64_t frame_ = 0;
  double game_time_ = 0, real_time_ = 0;
};

}  // namespace engine
