#include "core/threaded_job.h"

#include <atomic>
#include <exception>
#include <system_error>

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

// ---- ThreadedJob -----------------------------------------------------------------------------------

ThreadedJob::ThreadedJob(MoneyJobContext context) : context_(context) {}

ThreadedJob::~ThreadedJob() {
  if (m_Thread.joinable()) m_Thread.join();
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
  if (m_Thread.joinable() || IsDone()) {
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
    try {
      m_Thread = std::thread([this, kind = kind, name = name, parameters = std::move(parameters)] {
        Run(kind, name, parameters);
      });
    } catch (const std::system_error& e) {
      context_.log.Write(std::string(name) + " failed: no worker thread (" + e.what() + ")");
      Finish(false, true);
    }
    return;
  }
  // Not one of the five kinds: nothing runs, and the caller is not left waiting.
  context_.log.Write("default");
  Finish(false, true);
}

bool ThreadedJob::WaitFor() {
  if (!m_Thread.joinable()) return Result();
  while (!IsDone()) std::this_thread::yield();
  m_Thread.join();
  return Result();
}

void ThreadedJob::Finish(bool answer, bool failed) {
  std::lock_guard lock(m_Handle);
  result = answer;
  failed_ = failed;
  m_IsDone = true;
}

void ThreadedJob::Run(Kind kind, std::string_view name, const JobParameters& parameters) {
  bool answer = false;
  bool ok = false;
  {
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
