/*
 * Reads the exchange prices and daily screws from data/rewards.json and accepts the file only if
 * it matches the expected lists entry by entry. ParseRewardAmounts checks the outer JSON, ReadList
 * checks each list against its fixed names, and Screws checks each number. The first mismatch ends
 * in Fail or the reader's own failure, so a returned RewardAmounts is complete and in order.
 */
#include "events/rewards/reward_amounts.h"

#include <nlohmann/json.hpp>

#include "core/data_file.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "shop/rewards_data.h"

namespace game {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(std::string_view file, std::string_view item, std::string_view field, std::string_view why) {
  FailDataFile<RewardsDataError>(file, item, field, why);
}

/// A whole number of screws from 1 to kMaxRewardScrews in `field` of `entry`.
int Screws(const DataEntryReader<RewardsDataError>& r, const char* field) {
  const json& v = r.Field(field);
  // The range is tested on the long long, before the cast to int: 4294967297 is refused as too
  // large, where a cast to a 32-bit int would have turned it into 1.
  if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxRewardScrews)
    r.Fail(field, "must be a whole number of screws from 1 to " + FormatInt(kMaxRewardScrews));
  return static_cast<int>(v.get<long long>());
}

/// The list `key` of `root` with exactly the entries `names`, each an object whose `name_field` is
/// its name; `read` takes the amount out of each.
template <class Read>
void ReadList(const json& root, const char* key, const char* name_field, const std::vector<std::string>& names,
              std::string_view file, Read read) {
  // The contains test must come first, since indexing a const json object with an absent key is
  // undefined behaviour.
  if (!root.contains(key) || !root[key].is_array()) Fail(file, "", key, "missing or not a list");
  const json& list = root[key];
  // Walks the expected names rather than the file's entries, so a short list is reported by the
  // name of its first absent entry.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& expected = names[i];
    if (i >= list.size()) Fail(file, expected, "", "missing");
    const json& entry = list[i];
    if (!entry.is_object()) Fail(file, expected, "", "not an object");
    const DataEntryReader<RewardsDataError> r(file, expected, entry);
    const std::string name = r.Text(name_field);
    // Order counts, and this also catches duplicates: a second "Day1" in place of "Day2" fails as
    // entry 2.
    if (name != expected)
      Fail(file, expected, name_field,
           "entry " + FormatInt(static_cast<int>(i + 1)) + " must be " + expected + ", not \"" + name + "\"");
    read(r);
  }
  if (list.size() > names.size())
    Fail(file, "", key,
         "holds " + FormatInt(static_cast<int>(list.size())) + " entries, there are " + FormatInt(static_cast<int>(names.size())));
}

const std::vector<std::string>& DayNames() {
  static const std::vector<std::string> names = {"Day1", "Day2", "Day3", "Day4", "Day5", "Day6", "Day7"};
  return names;
}

}  // namespace

const std::vector<std::string>& ExchangeNames() {
  static const std::vector<std::string> names = {"line1", "line2", "slot1", "slot2", "slot3", "ads"};
  return names;
}

int RewardAmounts::PriceOf(std::string_view exchange_name) const {
  // An unknown name gives 0, which no parsed price can be because Screws starts at 1.
  for (const Exchange& e : exchanges)
    if (e.name == exchange_name) return e.price;
  return 0;
}

int RewardAmounts::DayScrews(int n) const {
  return n >= 1 && n <= static_cast<int>(daily_screws.size()) ? daily_screws[static_cast<std::size_t>(n - 1)] : 0;
}

RewardAmounts ParseRewardAmounts(std::string_view json_text, std::string_view file) {
  // With exceptions turned off, bad syntax comes back as a discarded value, tested next so that
  // the error can name the file.
  const json root = json::parse(json_text, nullptr, false);
  if (root.is_discarded()) Fail(file, "", "", "not valid JSON");
  if (!root.is_object()) Fail(file, "", "", "not an object");
  RewardAmounts amounts;
  ReadList(root, "exchanges", "name", ExchangeNames(), file, [&](const DataEntryReader<RewardsDataError>& r) {
    amounts.exchanges.push_back({r.entry(), Screws(r, "price")});
  });
  ReadList(root, "daily_rewards", "day", DayNames(), file,
           [&](const DataEntryReader<RewardsDataError>& r) { amounts.daily_screws.push_back(Screws(r, "screws")); });
  return amounts;
}

RewardAmounts LoadRewardAmounts(const std::filesystem::path& assets_dir) {
  const std::filesystem::path path = assets_dir / "data" / "rewards.json";
  return ParseRewardAmounts(ReadDataFile<RewardsDataError>(path), path.string());
}

RewardAmountsStatics& RewardAmountsStatics::Current() {
  return engine::Runtime::Current().Statics<RewardAmountsStatics>();
}

}  // namespace game
