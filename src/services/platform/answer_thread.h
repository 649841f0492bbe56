// The thread a simulated outside service answers on. Answers are queued with the moment they are
// due on the service's clock, which is the game's real time handed over by the main thread once a
// frame (Pump). A pump with an answer due wakes the thread, which delivers everything due by then,
// in order, while the pump waits; a pump with nothing due only moves the clock on. So a headless
// run replays exactly while the answers still run off the main thread.
//
// The service's own state shares the thread's lock (mutex()): an answer runs without it and takes
// it as the service's other calls do.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace game {

class AnswerThread {
 public:
  /// `after_pump` runs on the thread, without the lock, after the answers of each pump that had any.
  explicit AnswerThread(std::function<void()> after_pump = {});
  ~AnswerThread();
  AnswerThread(const AnswerThread&) = delete;
  AnswerThread& operator=(const AnswerThread&) = delete;

  std::mutex& mutex() const { return mutex_; }
  /// Runs `run` on the thread `delay` real seconds from the clock. Lock held.
  void Schedule(double delay, std::function<void()> run);
  /// The clock, in real seconds (lock held), and the answers still to come.
  double now() const { return now_; }
  std::size_t pending() const { return events_.size(); }
  /// Moves the clock to `now` (never back) and delivers every answer due by then before it
  /// returns. Takes the lock.
  void Pump(double now);
  /// Ends the thread once the answer it is delivering has run; later pumps deliver nothing.
  void Stop();

 private:
  struct Event {
    double due;
    std::uint64_t order;
    std::function<void()> run;
    bool operator>(const Event& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  void Run();

  const std::function<void()> after_pump_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool stop_ = false;
  bool pumping_ = false;
  double now_ = 0;
  std::uint64_t order_ = 0;
  std::priority_queue<Event, std::vector<Event>, std::greater<>> events_;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace game
