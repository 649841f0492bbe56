/*
 * Turns the equipment section of a JSON file into a checked list of upgrades. LoadEquipmentData
 * reads the text and ParseEquipmentData walks it against the fixed order of EquipmentNames,
 * throwing at the first fault, so a returned list is complete and in order. The line prefix of a
 * name selects both its language keys and its price sequence. Neither function stores the result
 * in EquipmentDataStatics; that is left to the caller.
 */
#include "shop/rewards_data.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "core/data_file.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"

namespace game {

namespace {

using nlohmann::json;

// Does not return, so code after a failed check can rely on the condition having held. Empty
// `item` or `field` marks a fault of the file as a whole.
[[noreturn]] void Fail(std::string_view file, std::string_view item, std::string_view field, std::string_view why) {
  FailDataFile<RewardsDataError>(file, item, field, why);
}

// Matches by prefix, "Speed3" giving "Speed". The result points at a string literal, not into
// `name`, so it stays valid after `name` is gone.
std::string_view LineOf(std::string_view name) {
  for (std::string_view line : {"Speed", "Earning", "Discount"})
    if (name.substr(0, line.size()) == line) return line;
  return {};
}

}  // namespace

const std::vector<std::string>& EquipmentNames() {
  // Built on the first call and shared afterwards: Speed1, Earning1, Discount1, Speed2 and so on.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int level = 1; level <= 9; ++level)
      for (const char* line : {"Speed", "Earning", "Discount"}) out.push_back(line + FormatInt(level));
    return out;
  }();
  return names;
}

EquipmentLineKeys LineKeysOf(std::string_view name) {
  const std::string_view line = LineOf(name);
  if (line == "Speed") return {"velocidad", "incrementa_velocidad"};
  if (line == "Earning") return {"ingresos", "incrementa_ingresos"};
  if (line == "Discount") return {"descuento", "incrementa_descuento"};
  return {};
}

std::vector<EquipmentData> ParseEquipmentData(std::string_view json_text, std::string_view file) {
  // The last argument turns off the parser's exceptions; bad text comes back as a discarded value
  // and is reported as a RewardsDataError like the other faults.
  json root = json::parse(json_text, nullptr, false);
  if (root.is_discarded()) Fail(file, "", "", "not valid JSON");
  if (!root.is_object() || !root.contains("equipment") || !root["equipment"].is_array())
    Fail(file, "", "equipment", "missing or not a list");
  const json& list = root["equipment"];
  std::vector<EquipmentData> items;
  // The keys are the literals from LineOf, so they survive the move of `d` into the list.
  std::map<std::string_view, int> last_price;  // per line
  // Driven by the expected names and not by the list, so a short list is reported with the name of
  // the first missing level.
  for (std::size_t i = 0; i < EquipmentNames().size(); ++i) {
    const std::string& expected = EquipmentNames()[i];
    if (i >= list.size()) Fail(file, expected, "", "missing");
    const json& entry = list[i];
    if (!entry.is_object()) Fail(file, expected, "", "not an object");
    const DataEntryReader<RewardsDataError> r(file, expected, entry);
    EquipmentData d;
    d.name = r.Text("name");
    if (d.name != expected)
      Fail(file, expected, "name", "entry " + FormatInt(static_cast<int>(i + 1)) + " must be " + expected + ", not \"" + d.name + "\"");

    const json& price = r.Field("price");
    // Compared as long long, so an oversized number is refused before the cast to int; the upper
    // limit fits an int.
    if (!price.is_number_integer() || price.get<long long>() < 1 || price.get<long long>() > 999999999)
      Fail(file, expected, "price", "must be a whole number of wheels from 1 to 999999999");
    d.price = static_cast<int>(price.get<long long>());
    const std::string_view line = LineOf(d.name);
    // Compares within one line only: Speed2 must cost more than Speed1, whatever Earning1 costs,
    // and an equal price fails.
    if (auto it = last_price.find(line); it != last_price.end() && d.price <= it->second)
      Fail(file, expected, "price", "must be above the price of the level before it (" + FormatInt(it->second) + ")");
    last_price[line] = d.price;

    d.reward = static_cast<float>(r.Number("reward"));
    if (line == "Discount") {
      if (!(d.reward > 0 && d.reward <= 1)) Fail(file, expected, "reward", "a discount factor must be above 0 and at most 1");
    } else if (!(d.reward >= 1 && d.reward <= 10)) {
      Fail(file, expected, "reward", "a speed or earnings factor must be from 1 to 10");
    }
    // Exact comparison works here because 1.5 and 2.5 have exact float values.
    if (d.name == "Speed9" && d.reward != 1.5f) Fail(file, expected, "reward", "must be 1.5 (old saved games are repaired to it)");
    if (d.name == "Earning9" && d.reward != 2.5f) Fail(file, expected, "reward", "must be 2.5 (old saved games are repaired to it)");

    // The name check above ensures a known line, so the keys are not empty; an empty key would
    // accept any text as a prefix.
    const EquipmentLineKeys keys = LineKeysOf(d.name);
    d.title = r.Text("title");
    if (d.title.rfind(keys.title, 0) != 0)
      Fail(file, expected, "title", "must begin with the language key \"" + std::string(keys.title) + "\"");
    d.description = r.Text("description");
    if (d.description.rfind(keys.description, 0) != 0)
      Fail(file, expected, "description", "must begin with the language key \"" + std::string(keys.description) + "\"");
    d.icon = r.Text("icon");
    items.push_back(std::move(d));
  }
  // Too few entries have already failed inside the loop, so only a surplus is left to catch.
  if (list.size() > EquipmentNames().size())
    Fail(file, "", "equipment", "holds " + FormatInt(static_cast<int>(list.size())) + " entries, there are 27 levels");
  return items;
}

std::vector<EquipmentData> LoadEquipmentData(const std::filesystem::path& assets_dir) {
  const std::filesystem::path path = assets_dir / "data" / "rewards.json";
  return ParseEquipmentData(ReadDataFile<RewardsDataError>(path), path.string());
}

// The pointer leads into `items` and is good only until that vector changes; an unknown name gives
// nullptr.
const EquipmentData* EquipmentDataStatics::Find(std::string_view name) const {
  for (const EquipmentData& d : items)
    if (d.name == name) return &d;
  return nullptr;
}

EquipmentDataStatics& EquipmentDataStatics::Current() {
  return engine::Runtime::Current().Statics<EquipmentDataStatics>();
}

}  // namespace game
