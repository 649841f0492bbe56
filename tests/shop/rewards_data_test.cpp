/*
 * Checks that the equipment list in the game's rewards file loads in a fixed order and that a
 * damaged list is refused with a message that points at the fault. The shipped file serves both
 * purposes: it is loaded as it is, and it is parsed afresh for each damaged case, changed in one
 * place and handed to the parser as text. Entries are found by position, which works because the
 * order is fixed: the three lines take turns within each level, so Speed1, Earning1 and Discount1
 * are followed by Speed2. Inserting or moving an entry therefore changes which item the indexes
 * below refer to.
 */
#include "shop/rewards_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace game {
namespace {

std::filesystem::path Assets() { return std::filesystem::path(TW_SOURCE_DIR) / "assets"; }

// Parses the file anew on each call, so damage done to one copy never reaches another case.
nlohmann::json ShippedFile() {
  std::ifstream in(Assets() / "data" / "rewards.json");
  std::ostringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(RewardsData, TheShippedLevelsLoadInShopOrder) {
  const std::vector<EquipmentData> items = LoadEquipmentData(Assets());
  // The size is asserted, not just expected, because index 26 is read below.
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kEquipmentItems));
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].name, EquipmentNames()[i]);
  EXPECT_EQ(items[0].name, "Speed1");
  EXPECT_EQ(items[26].name, "Discount9");
  // Returns a copy, or a default entry for an unknown name, so a missing item shows up as a wrong
  // value and not as a crash.
  auto find = [&](const char* name) {
    for (const EquipmentData& d : items)
      if (d.name == name) return d;
    return EquipmentData{};
  };
  EXPECT_FLOAT_EQ(find("Speed9").reward, 1.5f);
  EXPECT_FLOAT_EQ(find("Earning9").reward, 2.5f);
  EXPECT_EQ(find("Speed6").price, 5000) << "a price the shop shows grouped as 5 000";
  // Each line's ninth level costs many times its first.
  for (const char* line : {"Speed", "Earning", "Discount"}) {
    SCOPED_TRACE(line);
    // Both prices belong to the same line: for "Speed", the price of Speed9 is held against 100000
    // times that of Speed1.
    EXPECT_GE(find((std::string(line) + "9").c_str()).price, 100000 * find((std::string(line) + "1").c_str()).price);
  }
}

TEST(RewardsData, AMissingOrMalformedEntryNamesTheItemAndTheField) {
  // `damage` changes one thing in a good file, so the error can have only that cause. Index = 3 *
  // (level - 1) + line, with Speed 0, Earning 1 and Discount 2: entry 4 is Earning2 and entry 24
  // is Speed9. Prices are compared within a line, so Speed2 (entry 3) is held against Speed1
  // (entry 0). Setting it to 5, the same price, is refused: it must be higher.
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> damage;
    const char* message;  // part of the error
  } cases[] = {
      {"no list", [](nlohmann::json& j) { j.erase("equipment"); }, "field \"equipment\": missing or not a list"},
      {"a level missing", [](nlohmann::json& j) { j["equipment"].erase(26); }, "Discount9: missing"},
      {"too many", [](nlohmann::json& j) { j["equipment"].push_back(j["equipment"][0]); }, "holds 28 entries"},
      {"out of order", [](nlohmann::json& j) { std::swap(j["equipment"][0], j["equipment"][1]); },
       "Speed1: field \"name\": entry 1 must be Speed1, not \"Earning1\""},
      {"no price", [](nlohmann::json& j) { j["equipment"][4].erase("price"); }, "Earning2: field \"price\": missing"},
      {"price as text", [](nlohmann::json& j) { j["equipment"][4]["price"] = "30"; }, "Earning2: field \"price\": must be a whole number"},
      {"price zero", [](nlohmann::json& j) { j["equipment"][0]["price"] = 0; }, "Speed1: field \"price\": must be a whole number"},
      {"fractional price", [](nlohmann::json& j) { j["equipment"][0]["price"] = 2.5; }, "Speed1: field \"price\""},
      {"cheaper than the level before", [](nlohmann::json& j) { j["equipment"][3]["price"] = 5; },
       "Speed2: field \"price\": must be above the price of the level before it (5)"},
      {"no reward", [](nlohmann::json& j) { j["equipment"][2].erase("reward"); }, "Discount1: field \"reward\": missing"},
      {"reward as text", [](nlohmann::json& j) { j["equipment"][2]["reward"] = "0.98"; }, "Discount1: field \"reward\": not a number"},
      {"discount above 1", [](nlohmann::json& j) { j["equipment"][2]["reward"] = 1.2; }, "Discount1: field \"reward\": a discount factor"},
      {"speed below 1", [](nlohmann::json& j) { j["equipment"][0]["reward"] = 0.9; }, "Speed1: field \"reward\": a speed or earnings factor"},
      {"Speed9 not 1.5", [](nlohmann::json& j) { j["equipment"][24]["reward"] = 1.9; }, "Speed9: field \"reward\": must be 1.5"},
      {"Earning9 not 2.5", [](nlohmann::json& j) { j["equipment"][25]["reward"] = 1.9; }, "Earning9: field \"reward\": must be 2.5"},
      {"title of another line", [](nlohmann::json& j) { j["equipment"][1]["title"] = "velocidad 1"; },
       "Earning1: field \"title\": must begin with the language key \"ingresos\""},
      {"no description", [](nlohmann::json& j) { j["equipment"][5].erase("description"); }, "Discount2: field \"description\": missing"},
      {"description of another line", [](nlohmann::json& j) { j["equipment"][5]["description"] = "incrementa_ingresos"; },
       "Discount2: field \"description\": must begin with the language key \"incrementa_descuento\""},
      {"empty icon", [](nlohmann::json& j) { j["equipment"][8]["icon"] = ""; }, "Discount3: field \"icon\": not a text"},
      {"not an object", [](nlohmann::json& j) { j["equipment"][7] = 3; }, "Earning3: not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json j = ShippedFile();
    c.damage(j);
    try {
      // Goes through text again, so the case takes the same path as a file's content. The second
      // argument is the name the messages begin with.
      ParseEquipmentData(j.dump(), "rewards.json");
      // Reached only if the parser accepted the damaged list.
      ADD_FAILURE() << "accepted";
    } catch (const RewardsDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("rewards.json: ", 0), 0u) << e.what();
    }
  }
  // Broken JSON must come out as the loader's own error type and not as the JSON library's, so
  // callers need to catch just one. A missing folder does the same.
  EXPECT_THROW(ParseEquipmentData("{\"equipment\": [", "rewards.json"), RewardsDataError);
  EXPECT_THROW(LoadEquipmentData("/nonexistent"), RewardsDataError);
}

TEST(RewardsData, OtherSectionsOfTheFileAreLeftToTheirReaders) {
  nlohmann::json j = ShippedFile();
  // A section that the equipment parser does not know must be passed over without an error.
  j["fidelity"] = {{"Day1", 5}};
  EXPECT_EQ(ParseEquipmentData(j.dump(), "rewards.json").size(), static_cast<std::size_t>(kEquipmentItems));
}

}  // namespace
}  // namespace game
