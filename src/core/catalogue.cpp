/*
 * Holds the game's fixed lists and uses them to complete the state tables after a save was read.
 * The Complete functions set or reuse a name list, then add the entries that the saved record
 * lacks, so saved values survive; screws prices are the exception and are overwritten. Table keys
 * are built by joining text, such as "Moto2" + "Price", so the names in these lists are also save
 * keys and renaming one detaches its saved value.
 */
#include "core/catalogue.h"

#include <algorithm>

#include "core/state/catalogue_tables.h"
#include "core/state/economy.h"
#include "core/state/guide_flags.h"
#include "core/state/rewards.h"
#include "core/number_text.h"
#include "engine/core/log.h"

namespace game {

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid. Prices are kept as text and parsed only when a money table needs them. Model 13 shows the
// cut: 300 × 4096 is 1,228,800, written as "1.22" with "M".
const std::array<CatalogueMoto, kCatalogueSize>& Catalogue() {
  static const std::array<CatalogueMoto, kCatalogueSize> table = {{
      {"Moto1", 2, "", "300", 0},       {"Moto2", 0, "", "600", 6},       {"Moto3", 0, "K", "1.2", 9},
      {"Moto4", 0, "K", "2.4", 9},      {"Moto5", 0, "K", "4.8", 9},      {"Moto6", 0, "K", "9.6", 12},
      {"Moto7", 0, "K", "19.2", 12},    {"Moto8", 0, "K", "38.4", 12},    {"Moto9", 0, "K", "76.8", 15},
      {"Moto10", 0, "K", "153.6", 15},  {"Moto11", 0, "K", "307.2", 15},  {"Moto12", 0, "K", "614.4", 18},
      {"Moto13", 0, "M", "1.22", 18},   {"Moto14", 0, "M", "2.45", 18},   {"Moto15", 0, "M", "4.91", 21},
      {"Moto16", 0, "M", "9.83", 21},   {"Moto17", 0, "M", "19.66", 21},  {"Moto18", 0, "M", "39.32", 24},
      {"Moto19", 0, "M", "78.64", 24},  {"Moto20", 0, "M", "157.28", 24}, {"Moto21", 0, "M", "314.57", 27},
      {"Moto22", 0, "M", "629.14", 27}, {"Moto23", 0, "B", "1.25", 30},   {"Moto24", 0, "B", "2.51", 30},
      {"Moto25", 0, "B", "5.03", 30},   {"Moto26", 0, "B", "10.06", 30},  {"Moto27", 0, "B", "20.13", 30},
      {"Moto28", 0, "B", "40.26", 30},  {"Moto29", 0, "B", "80.53", 30},  {"Moto30", 0, "B", "161.06", 30},
      {"Moto31", 0, "B", "322.12", 30}, {"Moto32", 0, "B", "644.24", 30}, {"Moto33", 0, "T", "1.28", 30},
      {"Moto34", 0, "T", "2.57", 30},   {"Moto35", 0, "T", "5.15", 30},   {"Moto36", 0, "T", "10.3", 30},
      {"Moto37", 0, "T", "20.61", 30},  {"Moto38", 0, "T", "41.23", 30},  {"Moto39", 0, "T", "82.46", 30},
      {"Moto40", 0, "T", "164.92", 30}, {"Moto41", 0, "T", "329.85", 30}, {"Moto42", 0, "T", "659.7", 30},
  }};
  return table;
}

std::vector<std::string> CatalogueMotoNames() {
  std::vector<std::string> names;
  names.reserve(kCatalogueSize);
  for (const auto& m : Catalogue()) names.emplace_back(m.name);
  return names;
}

bool IsCatalogueMoto(std::string_view name) {
  const auto& table = Catalogue();
  // Compares whole names, so "Moto1" does not match "Moto10", and case matters.
  return std::any_of(table.begin(), table.end(), [&](const CatalogueMoto& m) { return m.name == name; });
}

std::vector<std::string> EquipmentList() {
  std::vector<std::string> list;
  // The level is the outer loop, so the three kinds of one level stand together; 9 levels of 3
  // kinds give 27 entries.
  for (int level = 1; level <= 9; ++level)
    for (const char* kind : {"Speed", "Earning", "Discount"}) list.push_back(kind + FormatInt(level));
  return list;
}

// CompleteGuide puts "Guide" before these names to form its keys, so the spelling must stay as it
// is, "LastBuyed" included.
std::vector<std::string> GuideList() {
  return {"Welcome",   "Run",      "Run5",       "Sprint",     "Sprint2",     "Sprint5",     "Merge",
          "Merge5",    "Store",    "Store2",     "Store5",     "LastBuyed",   "LastBuyed2",  "LastBuyed5",
          "Wheels",    "Wheels5",  "Screws",     "Screws5",    "Insects",     "Insects2",    "Insects5",
          "Turbo",     "Turbo2",   "Turbo5",     "Menu",       "Menu5",       "Garbage",     "Mission",
          "Mission5",  "Roulette", "Roulette5",  "Meteorology", "Meteorology2", "Meteorology5"};
}

std::vector<std::string> FidelityDayList() { return {"Day1", "Day2", "Day3", "Day4", "Day5", "Day6", "Day7"}; }

// ---- the game's tables built from the catalogue ----------------------------------------------------

void FillMotoCatalogue(CatalogueTables& c) {
  c.list_motos = CatalogueMotoNames();
  // Cleared first, so no default from an earlier fill stays behind.
  c.moto_defaults.clear();
  for (const auto& m : Catalogue()) {
    const std::string name(m.name);
    // One map of texts holds all four kinds of default, so the numbers are stored as text and
    // parsed again in CompleteMotoTables. "Moto2" gives "Moto2Status" = "0" and "Moto2Screws" =
    // "6".
    c.moto_defaults[name + "Status"] = FormatInt(m.status);
    c.moto_defaults[name + "Letter"] = std::string(m.letter);
    c.moto_defaults[name + "Price"] = std::string(m.price);
    c.moto_defaults[name + "Screws"] = FormatInt(m.screws);
  }
}

std::string CompleteMotoTables(CatalogueTables& c) {
  if (c.list_motos.empty()) FillMotoCatalogue(c);
  auto default_of = [&](const std::string& key) { return ValueOr(c.moto_defaults, key, std::string()); };
  // The choice stands unless a model below has status 3; if several have it, the last in the list
  // wins.
  c.video_moto = "Moto1";
  std::string highest;
  for (const std::string& name : c.list_motos) {
    const std::string status_key = name + "Status";
    if (auto it = c.moto_status.find(status_key); it != c.moto_status.end()) {
      // Only a status that was already in the table counts here, so a new game returns "" although
      // "Moto1" has a default of 2. The list is in order of progression, so the last hit is the
      // highest: saved statuses of 3 for "Moto1" and 1 for "Moto4" return "Moto4".
      if (it->second != 0) highest = name;
    } else {
      c.moto_status[status_key] = ParseInt(default_of(status_key)).value_or(0);
    }
    const std::string letter_key = name + "Letter";
    if (!c.moto_letter.count(letter_key)) c.moto_letter[letter_key] = default_of(letter_key);
    const std::string price_key = name + "Price";
    // The price table holds numbers, so the text is parsed here, and a text that does not parse
    // gives 0.
    if (!c.moto_price.count(price_key)) c.moto_price[price_key] = ParseFloat(default_of(price_key)).value_or(0.0f);
    // Screws prices always come from the catalogue, whatever a record held.
    c.moto_screws[name + "Screws"] = ParseInt(default_of(name + "Screws")).value_or(0);
    // Read after the branch above, when the entry exists whether it was saved or defaulted.
    if (c.moto_status[status_key] == 3) c.video_moto = name;
  }
  return highest;
}

void CompleteEquipment(CatalogueTables& c, Economy& e) {
  c.list_equipment = EquipmentList();
  // Older saves with the top speed or earning upgrade kept a factor of 1.9; those upgrades give
  // 1.5 and 2.5. Only entries the saved record held count here (the missing ones come below).
  auto held = [&](const char* key) { return ValueOr(e.equipment, key, 0) == 1; };
  // The comparison is exact, so any factor other than 1.9 is left alone. The repaired values
  // differ from 1.9, so running this again changes nothing.
  if (held("EquipmentSpeed9") && e.velocity_factor == 1.9f) e.velocity_factor = 1.5f;
  if (held("EquipmentEarning9") && e.earning_factor == 1.9f) e.earning_factor = 2.5f;
  // try_emplace leaves an existing entry as it is, so an upgrade held at 1 stays 1 and a missing
  // "EquipmentSpeed2" becomes 0.
  for (const std::string& entry : c.list_equipment) e.equipment.try_emplace("Equipment" + entry, 0);
}

void CompleteGuide(GuideFlags& g) {
  g.list_guide = GuideList();
  for (const std::string& key : g.list_guide) g.guide.try_emplace("Guide" + key, 0);
}

void CompleteFidelityDays(CatalogueTables& c, Rewards& r) {
  c.list_fidelitydays = FidelityDayList();
  for (const std::string& day : c.list_fidelitydays) r.fidelity_reward_status.try_emplace("Fidelity" + day, 0);
}

}  // namespace game
