// What the rewards of the missions panel and the seven-day calendar are worth, from
// assets/data/rewards.json: the screws price of each one-time purchase of the missions panel
// ("line1", "line2", "slot1", "slot2", "slot3", "ads") and the screws of each calendar day
// ("Day1" ... "Day7"). Loaded and checked once per game process before the first scene, like the
// equipment levels of the same file; a missing or malformed entry stops the start with a message
// naming the file, the entry and the field. The panels write these amounts into their price and
// reward texts, and their scripts read the texts back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The one-time purchases of the missions panel, in panel order.
const std::vector<std::string>& ExchangeNames();

/// Screws amounts are whole numbers from 1 to this.
inline constexpr int kMaxRewardScrews = 99999;

struct RewardAmounts {
  struct Exchange {
    std::string name;  // "line1"
    int price = 0;     // screws
  };
  std::vector<Exchange> exchanges;  // in ExchangeNames() order
  std::vector<int> daily_screws;    // entry k-1 is "Day" + k, seven of them

  /// The screws price of `exchange_name`; 0 for a name that is not sold.
  int PriceOf(std::string_view exchange_name) const;
  /// The screws of day `n` (1..7); 0 outside.
  int DayScrews(int n) const;
};

/// Parses and checks the "exchanges" and "daily_rewards" lists of rewards.json (`file` names it in
/// messages): "exchanges" holds exactly the six purchases in panel order, each with "name" and a
/// whole "price" in screws from 1 to kMaxRewardScrews; "daily_rewards" holds exactly the seven
/// days in order, each with "day" ("Day1" ...) and whole "screws" in the same range. Throws
/// RewardsDataError (shop/rewards_data.h).
RewardAmounts ParseRewardAmounts(std::string_view json_text, std::string_view file);

/// Reads `assets_dir`/data/rewards.json. Throws RewardsDataError (also when the file is missing).
RewardAmounts LoadRewardAmounts(const std::filesystem::path& assets_dir);

/// The amounts of the current process (filled before the first scene).
struct RewardAmountsStatics {
  RewardAmounts amounts;
  bool loaded = false;
  static RewardAmountsStatics& Current();
};

}  // namespace game
