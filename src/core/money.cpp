// The money entry points of the game manager. Every change of a money table runs as a money job
// on a worker thread of its own while the main thread waits (ExecuteJob), so the main thread
// never sees a table half-updated.
#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"

namespace game {

ManagementApp::JobOutcome ManagementApp::ExecuteJob(std::string_view action, JobParameters parameters) {
  ThreadedJob job(MoneyJobContext::For(statics(), engine::Runtime::Current().log()));
  job.Init(action, std::move(parameters));
  JobOutcome outcome;
  outcome.result = job.WaitFor();
  outcome.failed = job.Failed();  // the job has logged why
  return outcome;
}

bool ManagementApp::AddMoney(const AddTable& add, bool display) {
  const bool ok = !ExecuteJob(job_kind::kAddMoney, JobParameters::WithAddTable(add)).failed;
  if (display) DisplayMoney();
  return ok;
}

bool ManagementApp::RemoveMoney(std::string_view letter, float amount) {
  const bool ok = !ExecuteJob(job_kind::kRemoveMoney, JobParameters::WithPrice(std::string(letter), amount)).failed;
  DisplayMoney();
  return ok;
}

bool ManagementApp::AddMoneyPerSec(std::string_view letter, float amount) {
  AddTable add;
  add.Add(letter, amount);
  const bool ok = !ExecuteJob(job_kind::kAddMoneyPerSec, JobParameters::WithAddTable(std::move(add))).failed;
  DisplayMoneyPerSec();
  return ok;
}

bool ManagementApp::RemoveMoneyPerSec(std::string_view letter, float amount) {
  const bool ok =
      !ExecuteJob(job_kind::kRemoveMoneyPerSec, JobParameters::WithRevenue(std::string(letter), amount)).failed;
  DisplayMoneyPerSec();
  return ok;
}

void ManagementApp::SetMoneyPerSec() {
  ManagementAppStatics& s = statics();
  s.money_persec_letters = LetterMoney(s.final_letters.size());
  // Each moto's rate goes in on its own, split into digits exactly as starting or stopping that
  // moto adds or takes it: a float sum of several rates rounds its thousandths differently
  // (two of 1.7325 K are 3.465 K, one alone adds 1.733 K), and taking the motos off one by one
  // would then leave part of the income behind.
  std::vector<AddTable> rates;
  if (s.links.board_motos) {
    for (const BoardMotoEarning& moto : s.links.board_motos()) {
      if (!moto.running) continue;
      FloatAmount rate = RunningMotoRatePerSec(moto.revenue_persec_amount, moto.revenue_persec_letter,
                                               earning_factor, velocity_factor);
      // One moto with a letter the sequence lacks must not cost every other moto its income.
      if (!s.final_letters.Contains(rate.letter)) {
        engine::Log("SetMoneyPerSec: a running moto earns in the unknown letter \"" + rate.letter + "\"; left out");
        continue;
      }
      rates.push_back(AddTable{{rate.letter, rate.amount}});
    }
  }
  if (rates.empty()) rates.emplace_back();
  for (AddTable& rate : rates) ExecuteJob(job_kind::kAddMoneyPerSec, JobParameters::WithAddTable(std::move(rate)));
  DisplayMoneyPerSec();
}

void ManagementApp::DisplayMoney() {
  if (auto* text = engine::FindUi<engine::Text>("display_money")) {
    const ManagementAppStatics& s = statics();
    text->SetText(MoneyText(s.money_letters, s.final_letters, decimal_separator));
  }
}

void ManagementApp::DisplayMoneyPerSec() {
  if (auto* text = engine::FindUi<engine::Text>("display_money_persec")) {
    const ManagementAppStatics& s = statics();
    text->SetText(MoneyPerSecText(s.money_persec_letters, s.final_letters, decimal_separator));
  }
}

}  // namespace game
