/*
 * Runs money operations on the game's letter tables in one background thread while the caller
 * polls or waits. Init maps an action name to a kind, stores the parameters in the job and posts a
 * pointer to the job to MoneyWorker, whose Loop takes jobs first in, first out and calls Run. Run
 * lets Perform read the parameters and work on the tables of the job's context, then Finish
 * publishes the answer and the failure flag under m_Handle. Result and Failed mean something only
 * after IsDone or WaitFor has reported the end.
 */
#include "core/threaded_job.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <system_error>
#include <thread>

#include "core/number_text.h"

namespace game {
namespace {

std::atomic<int> active_workers{0};

// Counts a worker as active for the length of its operation.
struct ActiveWorker {
  ActiveWorker() { active_workers.fetch_add(1); }
  ~ActiveWorker() { active_workers.fetch_sub(1); }
};

std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  out.append(text);
  out.push_back('"');
  return out;
}

}  // namespace

// ---- JobParameters -------------------------------------------------------------------------------

JobParameters& JobParameters::Set(std::string_view key, Value value) {
  // A key is held once: setting it again replaces the value in place, so Find can stop at the
  // first match.
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
  return *this;
}

const JobParameters::Value* JobParameters::Find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

// Null for an absent key and also for a value of another type; Perform reports both as a missing
// parameter.
const AddTable* JobParameters::GetAddTable(std::string_view key) const {
  const Value* v = Find(key);
  return v ? std::get_if<AddTable>(v) : nullptr;
}

const std::string* JobParameters::GetString(std::string_view key) const {
  const Value* v = Find(key);
  return v ? std::get_if<std::string>(v) : nullptr;
}

const float* JobParameters::GetFloat(std::string_view key) const {
  const Value* v = Find(key);
  return v ? std::get_if<float>(v) : nullptr;
}

JobParameters JobParameters::WithAddTable(AddTable table) {
  JobParameters p;
  p.Set(job_key::kMoneyLettersTemp, std::move(table));
  return p;
}

// Parameters for CheckPrice and RemoveMoney; RemoveMoneyPerSec reads kRevenue instead and so takes
// WithRevenue.
JobParameters JobParameters::WithPrice(std::string letter, float price) {
  JobParameters p;
  p.Set(job_key::kLetter, std::move(letter)).Set(job_key::kPrice, price);
  return p;
}

JobParameters JobParameters::WithRevenue(std::string letter, float revenue) {
  JobParameters p;
  p.Set(job_key::kLetter, std::move(letter)).Set(job_key::kRevenue, revenue);
  return p;
}

// ---- the money worker -------------------------------------------------------------------------------

/// The one thread that runs every money job of the program, in the order they were handed over.
/// Started with the first job; after a job it stays awake a millisecond for the next (the shop
/// checks its prices one after another), then sleeps until one comes. It ends with the program.
class MoneyWorker {
 public:
  static MoneyWorker& Get() {
    static MoneyWorker worker;
    return worker;
  }
  /// False when the worker thread cannot run (then nothing was queued).
  bool Post(ThreadedJob* job) {
    std::unique_lock lock(mutex_);
    // Tested under the mutex, so callers on several threads start one thread between them. When
    // creation fails started_ stays false, and the next Post tries again.
    if (!started_) {
      try {
        thread_ = std::thread([this] { Loop(); });
      } catch (const std::system_error&) {
        return false;
      }
      started_ = true;
    }
    queue_.push_back(job);
    // Set while the mutex is held, so it cannot interleave with Loop clearing the flag for an
    // emptied queue; the spin in Loop reads it without the lock.
    pending_.store(true, std::memory_order_release);
    lock.unlock();
    wake_.notify_one();
    return true;
  }
  // Loop leaves only once the queue is empty, so jobs already posted still run before join
  // returns. The thread is not joinable if no job ever started it.
  ~MoneyWorker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  MoneyWorker() = default;
  void Loop() {
    using Clock = std::chrono::steady_clock;
    // Waking a sleeping thread costs the waiting caller some 15 us or more; a millisecond awake
    // covers the shop's checks one after another and a fast headless run's jobs, and costs a
    // game at 60 frames a second almost nothing.
    constexpr auto kAwake = std::chrono::microseconds(1000);
    for (;;) {
      ThreadedJob* job = nullptr;
      {
        std::unique_lock lock(mutex_);
        if (queue_.empty()) {
          // A moment awake for the next job, then asleep.
          lock.unlock();
          // The lock is free during this spin so that Post can get in. The flag only cuts the spin
          // short; the wait below decides on the queue itself, which also covers spurious wakes.
          const auto until = Clock::now() + kAwake;
          while (!pending_.load(std::memory_order_acquire) && Clock::now() < until) std::this_thread::yield();
          lock.lock();
          wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        }
        if (queue_.empty()) return;  // stopping with nothing left
        job = queue_.front();
        queue_.pop_front();
        if (queue_.empty()) pending_.store(false, std::memory_order_relaxed);
      }
      // Called without the mutex, so Post does not block for the length of an operation. The owner
      // may destroy the job once Finish has published the end, so the pointer is not touched after
      // this call.
      job->Run(job->kind_, job->name_, job->parameters_);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ThreadedJob*> queue_;
  std::atomic<bool> pending_{false};
  bool started_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// ---- ThreadedJob -----------------------------------------------------------------------------------

ThreadedJob::ThreadedJob(MoneyJobContext context) : context_(context) {}

// The worker holds a raw pointer to this job, so the object has to outlive its run; destruction
// blocks until then.
ThreadedJob::~ThreadedJob() {
  if (started_) WaitFor();
}

bool ThreadedJob::IsDone() const {
  std::lock_guard lock(m_Handle);
  return m_IsDone;
}

void ThreadedJob::SetIsDone(bool value) {
  std::lock_guard lock(m_Handle);
  m_IsDone = value;
}

bool ThreadedJob::Result() const {
  std::lock_guard lock(m_Handle);
  return result;
}

bool ThreadedJob::Failed() const {
  std::lock_guard lock(m_Handle);
  return failed_;
}

int ThreadedJob::ActiveWorkers() { return active_workers.load(); }

void ThreadedJob::Init(std::string_view action, JobParameters parameters) {
  // IsDone covers a job that ended without running, after an unknown action or a failed Post,
  // where started_ is false.
  if (started_ || IsDone()) {
    context_.log.Write("job " + std::string(action) + " ignored: this job was already started");
    return;
  }
  static constexpr std::pair<std::string_view, Kind> kKinds[] = {
      {job_kind::kAddMoney, Kind::AddMoney},
      {job_kind::kCheckPrice, Kind::CheckPrice},
      {job_kind::kRemoveMoney, Kind::RemoveMoney},
      {job_kind::kAddMoneyPerSec, Kind::AddMoneyPerSec},
      {job_kind::kRemoveMoneyPerSec, Kind::RemoveMoneyPerSec},
  };
  for (const auto& [name, kind] : kKinds) {
    if (action != name) continue;
    kind_ = kind;
    name_ = name;
    parameters_ = std::move(parameters);
    // Set before Post, as are kind_, name_ and parameters_, because the worker may run the job
    // before Post returns.
    started_ = true;
    if (!MoneyWorker::Get().Post(this)) {
      started_ = false;
      context_.log.Write(std::string(name) + " failed: no worker thread");
      Finish(false, true);
    }
    return;
  }
  // Not one of the five kinds: nothing runs, and the caller is not left waiting.
  context_.log.Write("default");
  Finish(false, true);
}

bool ThreadedJob::WaitFor() {
  if (!started_) return Result();
  while (!IsDone()) std::this_thread::yield();
  return Result();
}

void ThreadedJob::Finish(bool answer, bool failed) {
  std::lock_guard lock(m_Handle);
  result = answer;
  failed_ = failed;
  m_IsDone = true;
}

// Exceptions stop here and count as failure, since one leaving the thread's function would end the
// program. Only CheckPrice sets the answer: a price too high gives Result false and Failed false,
// and a RemoveMoney that succeeds gives the same pair, so its success is read from Failed.
void ThreadedJob::Run(Kind kind, std::string_view name, const JobParameters& parameters) {
  bool answer = false;
  bool ok = false;
  {
    // The inner block ends the count before Finish, so a caller that sees IsDone no longer finds
    // this job in ActiveWorkers.
    ActiveWorker active;
    try {
      ok = Perform(kind, name, parameters, answer);
    } catch (const std::exception& e) {
      context_.log.Write(std::string(name) + " failed: " + e.what());
    } catch (...) {
      context_.log.Write(std::string(name) + " failed");
    }
  }
  // Every table write above happens before the flag is seen under the lock.
  Finish(ok && answer, !ok);
}

bool ThreadedJob::Perform(Kind kind, std::string_view name, const JobParameters& parameters,
                          bool& answer) {
  auto fail = [&](const std::string& why) {
    context_.log.Write(std::string(name) + " failed: " + why);
    return false;
  };
  auto missing = [&](std::string_view key) {
    return fail("missing parameter " + Quoted(key));
  };
  const LetterSequence& letters = context_.final_letters;

  switch (kind) {
    case Kind::AddMoney:
    case Kind::AddMoneyPerSec: {
      const AddTable* add = parameters.GetAddTable(job_key::kMoneyLettersTemp);
      if (!add) return missing(job_key::kMoneyLettersTemp);
      MoneyStatus status =
          kind == Kind::AddMoney
              ? AddMoney(context_.money_letters, context_.money_letters_total, letters, *add)
              : AddToTable(context_.money_persec_letters, letters, *add);
      if (status != MoneyStatus::Ok) {
        std::string entries;
        for (const auto& [letter, amount] : *add)
          entries += (entries.empty() ? "" : ", ") + Quoted(letter) + ": " + FormatFloat(amount);
        return fail(std::string(Describe(status)) + " {" + entries + "}");
      }
      return true;
    }
    case Kind::CheckPrice:
    case Kind::RemoveMoney:
    case Kind::RemoveMoneyPerSec: {
      const std::string_view amount_key =
          kind == Kind::RemoveMoneyPerSec ? job_key::kRevenue : job_key::kPrice;
      const std::string* letter = parameters.GetString(job_key::kLetter);
      if (!letter) return missing(job_key::kLetter);
      const float* amount = parameters.GetFloat(amount_key);
      if (!amount) return missing(amount_key);
      const std::string what = FormatFloat(*amount) + " " + Quoted(*letter);
      if (kind == Kind::CheckPrice) {
        // An empty optional means the amount was invalid, which is a failure; a price that is
        // merely too high is a valid answer of false.
        auto affordable = CheckPrice(context_.money_letters, letters, *letter, *amount);
        if (!affordable) return fail(std::string(Describe(MoneyStatus::InvalidAmount)) + ": " + what);
        answer = *affordable;
        return true;
      }
      LetterMoney& table =
          kind == Kind::RemoveMoney ? context_.money_letters : context_.money_persec_letters;
      MoneyStatus status = RemoveMoney(table, letters, *letter, *amount);
      if (status != MoneyStatus::Ok) return fail(std::string(Describe(status)) + ": " + what);
      return true;
    }
  }
  return fail("unknown operation");
}

}  // namespace game
