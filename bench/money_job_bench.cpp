// One "AddMoney" job with a one-entry add table, as the board commits a batch of lap earnings:
// thread start, merge-add and normalisation of the balance and of the total (682 digits each),
// the caller's wait and the join.
#include <benchmark/benchmark.h>

#include "core/threaded_job.h"
#include "counted_region.h"

namespace {

void BM_AddMoneyJob(benchmark::State& state) {
  game::MoneyTables tables = game::MoneyTables::NewGame();
  engine::Logger log;
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      game::ThreadedJob job(game::MoneyJobContext::For(tables, log));
      job.Init(game::job_kind::kAddMoney, game::JobParameters::WithAddTable({{"K", 1.2f}}));
      benchmark::DoNotOptimize(job.WaitFor());
    }
  }
  benchmark::DoNotOptimize(tables.money_letters.digit(1));
}
BENCHMARK(BM_AddMoneyJob)->Unit(benchmark::kMicrosecond);

// The same arithmetic on the calling thread, to show what the thread itself costs.
void BM_AddMoneyInline(benchmark::State& state) {
  game::MoneyTables tables = game::MoneyTables::NewGame();
  const game::AddTable add{{"K", 1.2f}};
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      benchmark::DoNotOptimize(game::AddMoney(tables.money_letters, tables.money_letters_total,
                                              tables.final_letters, add));
    }
  }
}
BENCHMARK(BM_AddMoneyInline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
