// The money entry points. Every change of a money table runs as a money job on a worker thread
// while the main thread waits (ExecuteJob), so the main thread never sees a table half-updated.
// The tables are the process's (AppStatics()); the counters are "display_money" and
// "display_money_persec".
#pragma once

#include <string_view>

#include "core/letter_money.h"
#include "core/threaded_job.h"

namespace game {

struct Economy;

/// Outcome of one money job.
struct JobOutcome {
  bool result = false;  // the price check's answer
  bool failed = false;  // the job refused its operation (logged)
};
/// Runs one money job on its worker thread and waits for it.
JobOutcome ExecuteJob(std::string_view action, JobParameters parameters);

// Each runs a money job and returns once it is done; false when the job refused (an unknown
// letter, an invalid amount, a removal larger than what is held): the tables stay as they were.

/// Adds `add` to the balance and the total; refreshes the balance counter when `display`.
bool AddMoney(const AddTable& add, bool display);
/// Takes `amount` in `letter` from the balance, then refreshes the balance counter.
bool RemoveMoney(std::string_view letter, float amount);
/// Adds a running moto's rate to the income, then refreshes the income counter.
bool AddMoneyPerSec(std::string_view letter, float amount);
/// Takes a stopped moto's rate off the income, then refreshes the income counter.
bool RemoveMoneyPerSec(std::string_view letter, float amount);
/// Rebuilds the income from every running moto of the board with the factors of `economy`, then
/// refreshes its counter.
void SetMoneyPerSec(const Economy& economy);
/// "display_money" shows the balance ("20.000 K").
void DisplayMoney();
/// "display_money_persec" shows the income ("1.250 K /sec").
void DisplayMoneyPerSec();

}  // namespace game
