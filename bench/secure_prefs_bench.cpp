// Cost of the settings store with a saved game of realistic size: five records, the money record
// about 25 KiB, the others a few KiB each. Save includes three fsyncs (new file, backup, folder),
// so its figure depends on the disk under the folder: TW_BENCH_DIR chooses it (default: the
// system's temporary folder).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/secure_prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyDerivationLimits;
using engine::SecurePrefs;

constexpr const char* kPassword = "bench-password-17";
constexpr const char* kSalt = "bench-salt-18chars";

fs::path NewFolder() {
  const char* base = std::getenv("TW_BENCH_DIR");
  std::string pattern =
      ((base ? fs::path(base) : fs::temp_directory_path()) / "secure_prefs_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// Letter suffixes as the money record lists them: "", K, M, B, T, then aa, ab, ... (682 in all).
std::string Suffix(int i) {
  static const char* kFirst[] = {"", "K", "M", "B", "T"};
  if (i < 5) return kFirst[i];
  i -= 5;
  return std::string(1, static_cast<char>('a' + i / 26 % 26)) + static_cast<char>('a' + i % 26) +
         (i >= 676 ? "a" : "");
}

std::map<std::string, std::string> SavedGame(int generation) {
  std::string moto, slot, money, total, others;
  for (int i = 1; i <= 42; ++i)
    moto += "Moto" + std::to_string(i) + "Status:" + std::to_string(i % 5) + "|Moto" +
            std::to_string(i) + "Letter:aa|Moto" + std::to_string(i) + "Price:" +
            std::to_string(300 + 17 * i + generation) + ".5|";
  for (int i = 1; i <= 15; ++i) {
    const std::string s = "Slot" + std::to_string(i);
    slot += s + "Status:1|" + s + "Moto:Moto12|" + s + "MotoRunning:1|" + s +
            "MotoPositionX:-1.234567|" + s + "MotoPositionY:2.345678|" + s +
            "MotoTargetPositionX:0.9876543|" + s + "MotoTargetPositionY:-2.718282|" + s +
            "MotoPercentage:0.4142136|";
  }
  for (int j = 1; j <= 10; ++j) slot += "Line" + std::to_string(j) + "Status:1|";
  for (int i = 0; i < 682; ++i) {
    money += "MoneySave" + Suffix(i) + ":" + std::to_string((i * 37 + generation) % 1000) + "|";
    total += "MoneySaveTotal" + Suffix(i) + ":" + std::to_string((i * 91) % 1000) + "|";
  }
  for (int i = 0; i < 80; ++i) others += "Equipment" + std::to_string(i) + "Speed:1|";
  money += total;
  return {{"moto", moto},
          {"slot", slot},
          {"money", money},
          {"others", others},
          {"services", "ServicesAllow:True|PlayTime:" + std::to_string(generation) + ".25|Ads:True"}};
}

void BM_Save(benchmark::State& state) {
  const fs::path folder = NewFolder();
  SecurePrefs prefs(folder, "settings.dat", kPassword, kSalt);
  std::size_t bytes = 0;
  for (const auto& [key, value] : SavedGame(0)) {
    prefs.SetString(key, value);
    bytes += value.size();
  }
  int generation = 0;
  for (auto _ : state) {
    prefs.SetString("services", SavedGame(++generation).at("services"));
    if (!prefs.Save()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["record_bytes"] = static_cast<double>(bytes);
  fs::remove_all(folder);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
  const fs::path folder = NewFolder();
  {
    SecurePrefs prefs(folder, "settings.dat", kPassword, kSalt);
    for (const auto& [key, value] : SavedGame(0)) prefs.SetString(key, value);
    if (!prefs.Save()) state.SkipWithError("save failed");
  }
  for (auto _ : state) {  // the key comes from the process cache after the set-up above
    SecurePrefs prefs(folder, "settings.dat", kPassword, kSalt);
    benchmark::DoNotOptimize(prefs.GetString("money").size());
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// One derivation, as a start of the game pays it: a salt of its own each time so that the cache
// cannot answer; several of them, so that the figure is not one draw of a loaded machine. Arguments: passes, memory in KiB (the game's limits, then libsodium's interactive
// memory for comparison).
void BM_KeyDerivation(benchmark::State& state) {
  const fs::path folder = NewFolder();  // empty: opening reads nothing
  const KeyDerivationLimits limits{static_cast<std::uint32_t>(state.range(0)),
                                   static_cast<std::uint32_t>(state.range(1))};
  static int run = 0;
  for (auto _ : state) {
    const std::string salt = "derivation-salt-" + std::to_string(++run);
    SecurePrefs prefs(folder, "settings.dat", kPassword, salt, limits);
    benchmark::DoNotOptimize(prefs.source());
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_KeyDerivation)
    ->Args({KeyDerivationLimits::Phone().ops, KeyDerivationLimits::Phone().memory_kib})
    ->Args({KeyDerivationLimits::Phone().ops, 64 * 1024})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
