/*
 * Parks suspended coroutines by what they wait for and resumes them when the frame loop calls
 * RunWaiting or RunEndOfFrame. Each wait hands its coroutine frame to a Scheduler queue together
 * with the routine's id, and Resume looks that id up again, so an entry left behind by an ended
 * routine is skipped. The states_ map owns the bookkeeping, and the top handle in it stands for
 * the outermost frame, which Destroy or Clear tears down.
 */
#include "engine/core/coroutine.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace engine {

namespace {
// Frame times are sums of 1/60 s and waits are often single-precision fields (0.4f is
// 0.4000000059...): a wait of 0.4 s is due after exactly 24 frames, not 25.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Runs inside the handler the language puts around a coroutine body, so the bare throw below
// raises the same exception again to read its text. Setting stopped keeps FinalAwaiter from
// returning to an awaiting parent: a failure in a nested routine ends the whole chain.
void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string owner = state ? state->owner_description : std::string("(no owner)");
  Log("coroutine of " + owner + " ended by an exception: " + what);
  if (state) state->stopped = true;
}

// h may be a nested routine; its state was copied from the parent when it was awaited, so the wait
// is filed under the id of the outermost one.
void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  s->scheduler->AddNextFrame(s, h);
}
void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  s->scheduler->AddEndOfFrame(s, h);
}
void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  s->scheduler->AddGameTime(s, h, seconds);
}
void WaitRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  s->scheduler->AddRealTime(s, h, seconds);
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  s->scheduler->AddUntil(s, h, std::move(predicate));
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  // The map is emptied before any frame is destroyed, so a destructor in a frame that calls Stop
  // finds no routine and cannot destroy one twice.
  auto states = std::move(states_);
  states_.clear();
  for (auto& [id, state] : states)
    if (state->top) state->top.destroy();
  by_owner_.clear();
  next_frame_.clear();
  end_of_frame_.clear();
  until_.clear();
  game_time_heap_ = {};
  real_time_heap_ = {};
}

RoutineId Scheduler::Start(Routine routine, Handle owner, std::string owner_description) {
  if (!routine.valid()) return 0;
  auto handle = routine.release();
  auto state = std::make_unique<RoutineState>();
  state->id = next_id_++;
  state->scheduler = this;
  state->owner = owner;
  state->owner_description = std::move(owner_description);
  state->top = handle;
  handle.promise().state = state.get();
  RoutineId id = state->id;
  if (owner) by_owner_[owner.index].push_back(id);
  // Must come before Resume, which finds the routine by id and may already destroy the state if
  // the routine never waits.
  states_.emplace(id, std::move(state));
  Resume(id, handle);
  return IsRunning(id) ? id : id;  // the id stays valid to pass to Stop even once it has ended
}

void Scheduler::Resume(RoutineId id, std::coroutine_handle<> leaf) {
  auto it = states_.find(id);
  if (it == states_.end()) return;
  RoutineState* s = it->second.get();
  if (s->stopped) {
    Destroy(s);
    return;
  }
  // While this is set, Stop only marks the routine, because a coroutine frame must not be
  // destroyed while it is executing.
  s->running = true;
  leaf.resume();
  s->running = false;
  // A nested routine that ends passes control to its parent within the same resume, so top is done
  // only when the outermost body has finished.
  if (s->stopped || s->top.done()) Destroy(s);
}

void Scheduler::Destroy(RoutineState* s) {
  RoutineId id = s->id;
  Handle owner = s->owner;
  std::coroutine_handle<> top = s->top;
  s->top = {};
  auto node = states_.extract(id);  // keep the state alive while the frame is torn down
  if (owner) {
    auto o = by_owner_.find(owner.index);
    if (o != by_owner_.end()) {
      auto& ids = o->second;
      ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
      if (ids.empty()) by_owner_.erase(o);
    }
  }
  // Nested Routine objects live in the frame that awaits them, so destroying the outermost frame
  // destroys the inner ones too.
  if (top) top.destroy();
}

void Scheduler::Stop(RoutineId id) {
  auto it = states_.find(id);
  if (it == states_.end()) return;
  RoutineState* s = it->second.get();
  s->stopped = true;
  if (!s->running) Destroy(s);  // a routine that stops itself is torn down at its next wait
}

void Scheduler::StopAllOf(Handle owner) {
  auto o = by_owner_.find(owner.index);
  if (o == by_owner_.end()) return;
  // Copied because Stop can erase ids from this list, or the list itself.
  std::vector<RoutineId> ids = o->second;
  for (RoutineId id : ids) {
    auto it = states_.find(id);
    // The list is keyed by slot index alone, so the full handle is compared to spare another owner
    // of the same slot.
    if (it != states_.end() && it->second->owner == owner) Stop(id);
  }
}

void Scheduler::AddNextFrame(RoutineState* s, std::coroutine_handle<> leaf) {
  next_frame_.push_back({s->id, leaf, frame_, 0, order_++});
}
void Scheduler::AddEndOfFrame(RoutineState* s, std::coroutine_handle<> leaf) {
  end_of_frame_.push_back({s->id, leaf, frame_, 0, order_++});
}
void Scheduler::AddGameTime(RoutineState* s, std::coroutine_handle<> leaf, double seconds) {
  game_time_heap_.push({s->id, leaf, frame_, game_time_ + seconds, order_++});
}
void Scheduler::AddRealTime(RoutineState* s, std::coroutine_handle<> leaf, double seconds) {
  real_time_heap_.push({s->id, leaf, frame_, real_time_ + seconds, order_++});
}
void Scheduler::AddUntil(RoutineState* s, std::coroutine_handle<> leaf, std::function<bool()> predicate) {
  until_.push_back({{s->id, leaf, frame_, 0, order_++}, std::move(predicate)});
}

void Scheduler::RunHeap(Heap& heap, double now, std::uint64_t frame) {
  // Entries pushed while this runs (a routine waiting again) carry this frame and stay queued.
  std::vector<Entry> deferred;
  while (!heap.empty() && heap.top().due <= now + kTimeEpsilon) {
    Entry e = heap.top();
    heap.pop();
    // A wait of 0 s begun in frame 10 is due at once but must resume in frame 11. It is set aside,
    // since pushing it straight back would make this loop pop it forever.
    if (e.frame >= frame) {
      deferred.push_back(e);
      continue;
    }
    Resume(e.id, e.leaf);
  }
  for (auto& e : deferred) heap.push(e);
}

void Scheduler::RunWaiting(std::uint64_t frame, double game_time, double real_time) {
  SetClocks(frame, game_time, real_time);
  // Routines that wait again while this runs are queued for a later frame.
  std::vector<Entry> frame_entries;
  frame_entries.swap(next_frame_);
  for (auto& e : frame_entries) {
    if (e.frame >= frame) {
      next_frame_.push_back(e);
      continue;
    }
    Resume(e.id, e.leaf);
  }
  RunHeap(game_time_heap_, game_time, frame);
  RunHeap(real_time_heap_, real_time, frame);

  std::vector<UntilEntry> waiting;
  waiting.swap(until_);
  for (auto& u : waiting) {
    // An earlier routine in this pass may have stopped this one, and its predicate may refer to
    // locals of the destroyed frame.
    if (!states_.count(u.entry.id)) continue;
    bool ready = false;
    try {
      ready = u.predicate();
    } catch (const std::exception& ex) {
      auto it = states_.find(u.entry.id);
      Log("coroutine of " + it->second->owner_description + " ended by an exception in its wait: " + ex.what());
      Stop(u.entry.id);
      continue;
    }
    if (ready)
      Resume(u.entry.id, u.entry.leaf);
    else
      until_.push_back(std::move(u));
  }
}

void Scheduler::RunEndOfFrame(std::uint64_t frame) {
  std::vector<Entry> entries;
  entries.swap(end_of_frame_);
  for (auto& e : entries) {
    // Unlike RunWaiting, this lets through waits begun in the current frame. Waiting again from
    // here lands in the emptied queue and so runs at the next call.
    if (e.frame > frame) {
      end_of_frame_.push_back(e);
      continue;
    }
    Resume(e.id, e.leaf);
  }
}

}  // namespace engine
