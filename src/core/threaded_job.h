// The money jobs: every change of a letter money table and every price check runs on the money
// worker, a thread that lives as long as the program and takes the jobs one after another,
// while the caller waits for its job. Because a caller always waits, at most one job touches
// the tables at a time and they need no lock of their own.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "core/letter_money.h"
#include "engine/core/log.h"

namespace game {

/// The five job kinds, compared exactly (case-sensitive) in this order by Init.
namespace job_kind {
inline constexpr std::string_view kAddMoney = "AddMoney";
inline constexpr std::string_view kCheckPrice = "CheckPrice";
inline constexpr std::string_view kRemoveMoney = "RemoveMoney";
inline constexpr std::string_view kAddMoneyPerSec = "AddMoneyPerSec";
inline constexpr std::string_view kRemoveMoneyPerSec = "RemoveMoneyPerSec";
}  // namespace job_kind

/// Parameter keys: "AddMoney" and "AddMoneyPerSec" take an add table under
/// "money_letters_temp"; "CheckPrice" and "RemoveMoney" take "letter" and "price";
/// "RemoveMoneyPerSec" takes "letter" and "revenue".
namespace job_key {
inline constexpr std::string_view kMoneyLettersTemp = "money_letters_temp";
inline constexpr std::string_view kLetter = "letter";
inline constexpr std::string_view kPrice = "price";
inline constexpr std::string_view kRevenue = "revenue";
}  // namespace job_key

/// A job's parameter table: string key → add table, string or float.
class JobParameters {
 public:
  using Value = std::variant<AddTable, std::string, float>;

  /// Sets `key` (replacing an earlier value); returns *this for chaining.
  JobParameters& Set(std::string_view key, Value value);

  /// The value of `key` when it holds that type, else nullptr.
  const AddTable* GetAddTable(std::string_view key) const;
  const std::string* GetString(std::string_view key) const;
  const float* GetFloat(std::string_view key) const;

  /// {"money_letters_temp": table} for "AddMoney" and "AddMoneyPerSec".
  static JobParameters WithAddTable(AddTable table);
  /// {"letter": letter, "price": price} for "CheckPrice" and "RemoveMoney".
  static JobParameters WithPrice(std::string letter, float price);
  /// {"letter": letter, "revenue": revenue} for "RemoveMoneyPerSec".
  static JobParameters WithRevenue(std::string letter, float revenue);

 private:
  const Value* Find(std::string_view key) const;
  std::vector<std::pair<std::string, Value>> entries_;
};

/// What a job works on, handed over when the job is made: the worker never looks up the
/// current process. The referenced tables and log must outlive the job.
struct MoneyJobContext {
  LetterMoney& money_letters;
  LetterMoney& money_letters_total;
  LetterMoney& money_persec_letters;
  const LetterSequence& final_letters;
  engine::Logger& log;

  static MoneyJobContext For(MoneyTables& tables, engine::Logger& log) {
    return {tables.money_letters, tables.money_letters_total, tables.money_persec_letters,
            tables.final_letters, log};
  }
};

/// One money job, used once: created (not done) → Init hands it to the money worker → done. It
/// is always waited for (by WaitFor or, at the latest, by the destructor), so the worker never
/// works on a job that is gone. While the worker runs it the caller must not touch the tables.
class ThreadedJob {
 public:
  explicit ThreadedJob(MoneyJobContext context);
  ~ThreadedJob();
  ThreadedJob(const ThreadedJob&) = delete;
  ThreadedJob& operator=(const ThreadedJob&) = delete;

  /// Whether the operation has finished (read under the job's lock).
  bool IsDone() const;
  void SetIsDone(bool value);

  /// Hands one of the five kinds to the money worker and returns at once. Any other name logs
  /// "default" and the job is done at once with result false. A job is started only once; a
  /// second Init is logged and ignored.
  void Init(std::string_view action, JobParameters parameters);

  /// Waits until the job is done (busy, without sleeping) and returns the result. Returns at
  /// once for a job that was never started.
  bool WaitFor();

  /// The price check's answer once done; false for every other kind and for a failed job.
  bool Result() const;
  /// True once done when the operation was refused (unknown kind, missing parameter, unknown
  /// letter, invalid amount, removal larger than the balance); the tables are unchanged.
  bool Failed() const;

  /// Workers in the middle of their operation right now, across all jobs (diagnostics).
  static int ActiveWorkers();

 private:
  enum class Kind { AddMoney, CheckPrice, RemoveMoney, AddMoneyPerSec, RemoveMoneyPerSec };

  void Run(Kind kind, std::string_view name, const JobParameters& parameters);
  // Does the operation; returns false (after logging why) when it was refused.
  bool Perform(Kind kind, std::string_view name, const JobParameters& parameters, bool& answer);
  void Finish(bool answer, bool failed);

  friend class MoneyWorker;
  MoneyJobContext context_;
  mutable std::mutex m_Handle;  // guards m_IsDone, result and failed_
  bool m_IsDone = false;
  bool result = false;
  bool failed_ = false;
  bool started_ = false;  // handed to the worker (only the caller's thread reads and writes it)
  // What the worker runs for this job.
  Kind kind_ = Kind::AddMoney;
  std::string_view name_;
  JobParameters parameters_;
};

}  // namespace game
