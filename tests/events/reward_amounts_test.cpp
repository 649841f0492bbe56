// The screws prices of the missions panel's purchases and the calendar's daily rewards in
// rewards.json: the shipped file, and every kind of damage that must stop the start.
#include "events/rewards/reward_amounts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "shop/rewards_data.h"

namespace game {
namespace {

std::filesystem::path Assets() { return std::filesystem::path(TW_SOURCE_DIR) / "assets"; }

// Reads and parses the file afresh on each call, so a caller may damage its tree without touching
// another's. An unreadable file gives empty text, which nlohmann::json::parse rejects by throwing.
nlohmann::json ShippedFile() {
  std::ifstream in(Assets() / "data" / "rewards.json");
  std::ostringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(RewardAmounts, TheShippedFileHasTheSixPricesAndTheSevenDays) {
  const RewardAmounts amounts = LoadRewardAmounts(Assets());
  // The loop below indexes exchanges by position, so a wrong count has to end the test here,
  // before a short list is read past its end.
  ASSERT_EQ(amounts.exchanges.size(), 6u);
  for (std::size_t i = 0; i < ExchangeNames().size(); ++i) {
    SCOPED_TRACE(ExchangeNames()[i]);
    EXPECT_EQ(amounts.exchanges[i].name, ExchangeNames()[i]);
    EXPECT_GT(amounts.PriceOf(ExchangeNames()[i]), 0);
  }
  // A name outside the list gets 0 instead of an error. Real prices are above 0, so the two can't
  // be confused.
  EXPECT_EQ(amounts.PriceOf("line3"), 0);
  // The second of a kind costs more than the first.
  EXPECT_GT(amounts.PriceOf("line2"), amounts.PriceOf("line1"));
  EXPECT_GT(amounts.PriceOf("slot3"), amounts.PriceOf("slot2"));
  EXPECT_GT(amounts.PriceOf("slot2"), amounts.PriceOf("slot1"));
  ASSERT_EQ(amounts.daily_screws.size(), 7u);
  // Days count from 1, and each must pay strictly more than the day before. Just outside the
  // range, days 0 and 8 give 0 in the checks below.
  for (int n = 2; n <= 7; ++n) EXPECT_GT(amounts.DayScrews(n), amounts.DayScrews(n - 1)) << "day " << n;
  EXPECT_EQ(amounts.DayScrews(0), 0);
  EXPECT_EQ(amounts.DayScrews(8), 0);
}

TEST(RewardAmounts, AMissingOrMalformedEntryNamesTheEntryAndTheField) {
  // Each case makes one edit and expects the error to name the entry that belongs at that place.
  // Indices in the edits count from 0 and the messages from 1: swapping elements 2 and 3 puts
  // slot2 where slot1 belongs, reported as entry 3.
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> damage;
    const char* message;  // part of the error
  } cases[] = {
      {"no exchanges", [](nlohmann::json& j) { j.erase("exchanges"); }, "field \"exchanges\": missing or not a list"},
      {"exchanges not a list", [](nlohmann::json& j) { j["exchanges"] = 5; }, "field \"exchanges\": missing or not a list"},
      {"an exchange missing", [](nlohmann::json& j) { j["exchanges"].erase(5); }, "ads: missing"},
      {"an exchange too many", [](nlohmann::json& j) { j["exchanges"].push_back(j["exchanges"][0]); }, "holds 7 entries, there are 6"},
      {"out of order", [](nlohmann::json& j) { std::swap(j["exchanges"][2], j["exchanges"][3]); },
       "slot1: field \"name\": entry 3 must be slot1, not \"slot2\""},
      {"no price", [](nlohmann::json& j) { j["exchanges"][1].erase("price"); }, "line2: field \"price\": missing"},
      {"price as text", [](nlohmann::json& j) { j["exchanges"][1]["price"] = "80"; }, "line2: field \"price\": must be a whole number"},
      {"price zero", [](nlohmann::json& j) { j["exchanges"][0]["price"] = 0; }, "line1: field \"price\": must be a whole number"},
      {"fractional price", [](nlohmann::json& j) { j["exchanges"][0]["price"] = 2.5; }, "line1: field \"price\""},
      {"price too large", [](nlohmann::json& j) { j["exchanges"][5]["price"] = 100000; }, "ads: field \"price\""},
      {"not an object", [](nlohmann::json& j) { j["exchanges"][4] = 75; }, "slot3: not an object"},
      {"no days", [](nlohmann::json& j) { j.erase("daily_rewards"); }, "field \"daily_rewards\": missing or not a list"},
      {"six days", [](nlohmann::json& j) { j["daily_rewards"].erase(6); }, "Day7: missing"},
      {"eight days", [](nlohmann::json& j) { j["daily_rewards"].push_back(j["daily_rewards"][0]); }, "holds 8 entries, there are 7"},
      {"day misnamed", [](nlohmann::json& j) { j["daily_rewards"][0]["day"] = "Monday"; },
       "Day1: field \"day\": entry 1 must be Day1, not \"Monday\""},
      {"no screws", [](nlohmann::json& j) { j["daily_rewards"][3].erase("screws"); }, "Day4: field \"screws\": missing"},
      {"negative screws", [](nlohmann::json& j) { j["daily_rewards"][3]["screws"] = -5; }, "Day4: field \"screws\": must be a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree for each case keeps one case's damage out of the next.
    nlohmann::json j = ShippedFile();
    c.damage(j);
    try {
      ParseRewardAmounts(j.dump(), "rewards.json");
      // Reached only when the parser threw nothing. ADD_FAILURE doesn't return, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const RewardsDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // rfind with position 0 can match only at the very start, so this holds only if the message
      // opens with the file name passed to ParseRewardAmounts.
      EXPECT_EQ(std::string(e.what()).rfind("rewards.json: ", 0), 0u) << e.what();
    }
  }
  // Damage above the level of entries: text cut off mid-list, a root that is a list instead of an
  // object, and a folder that isn't there. All three must surface as RewardsDataError, so a caller
  // needs just one catch.
  EXPECT_THROW(ParseRewardAmounts("{\"exchanges\": [", "rewards.json"), RewardsDataError);
  EXPECT_THROW(ParseRewardAmounts("[]", "rewards.json"), RewardsDataError);
  EXPECT_THROW(LoadRewardAmounts("/nonexistent"), RewardsDataError);
}

TEST(RewardAmounts, TheEquipmentLevelsOfTheSameFileAreLeftToTheShop) {
  nlohmann::json j = ShippedFile();
  // With the equipment section gone the parse still succeeds, so a fault there is not reported by
  // ParseRewardAmounts.
  j.erase("equipment");
  EXPECT_EQ(ParseRewardAmounts(j.dump(), "rewards.json").exchanges.size(), 6u);
}

}  // namespace
}  // namespace game
