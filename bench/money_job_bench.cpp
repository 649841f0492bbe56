// The money arithmetic and the money jobs.
//  - AddMoneyJob: one "AddMoney" job with a one-entry add table, as the board commits a batch
//    of lap earnings: handed to the money worker, the merge-add and carry of the balance and of
//    the total, the caller's wait. AddMoneyInline: the same arithmetic on the calling thread.
//  - LateGameAdd / LateGamePriceCheck: a late game's balance and total, with the letters up to
//    the one named in use (every digit up there non-zero); an add of a lap's earnings in the
//    letter below the top, and the shop's price checks of 42 models priced over that range,
//    one check per iteration (items_per_second is the figure).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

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

const char* const kTopLetters[] = {"B", "BZ", "ZZ"};

/// Tables whose letters up to `top` are in use.
game::MoneyTables LateGame(const std::string& top) {
  game::MoneyTables tables = game::MoneyTables::NewGame();
  const std::size_t last = *tables.final_letters.IndexOf(top);
  std::mt19937 rng(42);
  for (std::size_t i = 0; i <= last; ++i) {
    tables.money_letters.set_digit(i, static_cast<int>(1 + rng() % 999));
    tables.money_letters_total.set_digit(i, static_cast<int>(1 + rng() % 999));
  }
  return tables;
}

void BM_LateGameAdd(benchmark::State& state) {
  const std::string top = kTopLetters[state.range(0)];
  game::MoneyTables tables = LateGame(top);
  const std::size_t last = *tables.final_letters.IndexOf(top);
  const game::AddTable add{{tables.final_letters[last - 1], 317.25f}};
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      benchmark::DoNotOptimize(game::AddMoney(tables.money_letters, tables.money_letters_total,
                                              tables.final_letters, add));
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("letters up to " + top);
}
BENCHMARK(BM_LateGameAdd)->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

void BM_LateGamePriceCheck(benchmark::State& state) {
  const std::string top = kTopLetters[state.range(0)];
  game::MoneyTables tables = LateGame(top);
  const std::size_t last = *tables.final_letters.IndexOf(top);
  // 42 prices over the letters in use, as the shop's moto list has them.
  std::vector<std::pair<std::string, float>> prices;
  for (int i = 0; i < 42; ++i)
    prices.emplace_back(tables.final_letters[last * static_cast<std::size_t>(i) / 41], 1.5f + 23.75f * static_cast<float>(i));
  std::size_t k = 0;
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) {
      const auto& [letter, price] = prices[k];
      k = k + 1 == prices.size() ? 0 : k + 1;
      benchmark::DoNotOptimize(game::CheckPrice(tables.money_letters, tables.final_letters, letter, price));
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("letters up to " + top);
}
BENCHMARK(BM_LateGamePriceCheck)->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
