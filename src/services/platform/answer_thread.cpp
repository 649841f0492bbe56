#include "services/platform/answer_thread.h"

#include <algorithm>
#include <utility>

namespace game {

AnswerThread::AnswerThread(std::function<void()> after_pump)
    : after_pump_(std::move(after_pump)), thread_([this] { Run(); }) {}

AnswerThread::~AnswerThread() { Stop(); }

void AnswerThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AnswerThread::Schedule(double delay, std::function<void()> run) {
  events_.push({now_ + delay, order_++, std::move(run)});
}

void AnswerThread::Pump(double now) {
  std::unique_lock lock(mutex_);
  now_ = std::max(now_, now);
  // Nothing due by then: the thread would deliver nothing, so it is not woken for it.
  if (stop_ || events_.empty() || events_.top().due > now_ + 1e-9) return;
  pumping_ = true;
  wake_.notify_all();
  done_.wait(lock, [this] { return !pumping_; });
}

void AnswerThread::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || pumping_; });
    if (stop_) break;
    // Everything due by the clock, in order; an answer may schedule another, due at once or later.
    while (!events_.empty() && events_.top().due <= now_ + 1e-9) {
      Event e = events_.top();
      events_.pop();
      lock.unlock();
      e.run();
      lock.lock();
    }
    if (after_pump_) {
      lock.unlock();
      after_pump_();
      lock.lock();
    }
    pumping_ = false;
    done_.notify_all();
  }
  pumping_ = false;
  done_.notify_all();
}

}  // namespace game
