#include "core/money.h"

#include "core/number_text.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"

namespace game {

JobOutcome ExecuteJob(std::string_view action, JobParameters parameters) {
  ThreadedJob job(MoneyJobContext::For(AppStatics(), engine::Runtime::Current().log()));
  job.Init(action, std::move(parameters));
  JobOutcome outcome;
  outcome.result = job.WaitFor();
  outcome.failed = job.Failed();  // the job has logged why
  return outcome;
}

bool AddMoney(const AddTable& add, bool display) {
  const bool ok = !ExecuteJob(job_kind::kAddMoney, JobParameters::WithAddTable(add)).failed;
  if (display) DisplayMoney();
  return ok;
}

bool RemoveMoney(std::string_view letter, float amount) {
  const bool ok = !ExecuteJob(job_kind::kRemoveMoney, JobParameters::WithPrice(std::string(letter), amount)).failed;
  DisplayMoney();
  return ok;
}

bool AddMoneyPerSec(std::string_view letter, float amount) {
  AddTable add;
  add.Add(letter, amount);
  const bool ok = !ExecuteJob(job_kind::kAddMoneyPerSec, JobParameters::WithAddTable(std::move(add))).failed;
  DisplayMoneyPerSec();
  return ok;
}

bool RemoveMoneyPerSec(std::string_view letter, float amount) {
  const bool ok =
      !ExecuteJob(job_kind::kRemoveMoneyPerSec, JobParameters::WithRevenue(std::string(letter), amount)).failed;
  DisplayMoneyPerSec();
  return ok;
}

void SetMoneyPerSec(const Economy& economy) {
  ManagementAppStatics& s = AppStatics();
  s.money_persec_letters = LetterMoney(s.final_letters.size());
  // Each moto's rate goes in on its own, split into digits exactly as starting or stopping that
  // moto adds or takes it: a float sum of several rates rounds its thousandths differently
  // (two of 1.7325 K are 3.465 K, one alone adds 1.733 K), and taking the motos off one by one
  // would then leave part of the income behind.
  std::vector<AddTable> rates;
  for (const BoardMotoEarning& moto : Hooks().board().BoardMotos()) {
    if (!moto.running) continue;
    FloatAmount rate = RunningMotoRatePerSec(moto.revenue_persec_amount, moto.revenue_persec_letter,
                                             economy.earning_factor, economy.velocity_factor);
    // One moto with a letter the sequence lacks must not cost every other moto its income.
    if (!s.final_letters.Contains(rate.letter)) {
      engine::Log("SetMoneyPerSec: a running moto earns in the unknown letter \"" + rate.letter + "\"; left out");
      continue;
    }
    rates.push_back(AddTable{{rate.letter, rate.amount}});
  }
  if (rates.empty()) rates.emplace_back();
  for (AddTable& rate : rates) ExecuteJob(job_kind::kAddMoneyPerSec, JobParameters::WithAddTable(std::move(rate)));
  DisplayMoneyPerSec();
}

namespace {
/// The money counters' decimal separator: the running game's, "." without one.
std::string_view DecimalSeparator() {
  const GameState* game = RunningGame();
  return game ? std::string_view(game->economy.decimal_separator) : std::string_view(".");
}
}  // namespace

void DisplayMoney() {
  if (auto* text = engine::FindUi<engine::Text>("display_money")) {
    const ManagementAppStatics& s = AppStatics();
    text->SetText(MoneyText(s.money_letters, s.final_letters, DecimalSeparator()));
  }
}

void DisplayMoneyPerSec() {
  if (auto* text = engine::FindUi<engine::Text>("display_money_persec")) {
    const ManagementAppStatics& s = AppStatics();
    text->SetText(MoneyPerSecText(s.money_persec_letters, s.final_letters, DecimalSeparator()));
  }
}

}  // namespace game
