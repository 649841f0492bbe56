// The equipment upgrades of assets/data/rewards.json: for each of the 27 levels ("Speed1",
// "Earning1", "Discount1", ... "Discount9") its price in wheels, the factor it sets, the language
// keys of its title and description and its icon. Loaded and checked once per game process
// before the first scene; a missing or malformed entry stops the start with a message naming the
// file, the item and the field. Other sections of the file belong to other parts of the game and
// are not read here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"

namespace game {

/// Number of equipment levels: three lines of nine.
inline constexpr int kEquipmentItems = 27;

struct EquipmentData {
  std::string name;         // "Speed3"
  int price = 0;            // wheels, above 0
  float reward = 1;         // the factor this level sets (it replaces the line's factor)
  std::string title;        // starts with the line's title key: "velocidad 3"
  std::string description;  // starts with the line's description key: "incrementa_velocidad ..."
  std::string icon;         // picture path ("Icons/speed")
};

/// A file that cannot be used; the message names the file, the item and the field.
class RewardsDataError : public DataFileError {
 public:
  using DataFileError::DataFileError;
};

/// The 27 upgrade names in shop order: for each level 1 to 9, Speed, Earning, Discount.
const std::vector<std::string>& EquipmentNames();
/// The language keys of a line ("Speed", "Earning", "Discount"): title and description.
struct EquipmentLineKeys {
  std::string_view title;        // "velocidad", "ingresos", "descuento"
  std::string_view description;  // "incrementa_velocidad", ...
};
/// The keys of the line of upgrade `name` ("Speed3" → velocidad); empty keys when the name
/// belongs to no line.
EquipmentLineKeys LineKeysOf(std::string_view name);

/// Parses and checks the "equipment" list of rewards.json (`file` names it in messages): exactly
/// the 27 levels in shop order, each with "name", a whole "price" from 1 to 999999999, a "reward"
/// factor (speed and earnings from 1 to 10, discount above 0 and at most 1; "Speed9" sets 1.5 and
/// "Earning9" 2.5, which the repair of old saved games relies on), prices that grow level by level
/// within a line, a "title" and a "description" that begin with their line's keys, and an "icon".
/// Throws RewardsDataError.
std::vector<EquipmentData> ParseEquipmentData(std::string_view json_text, std::string_view file);

/// Reads `assets_dir`/data/rewards.json. Throws RewardsDataError (also when the file is missing).
std::vector<EquipmentData> LoadEquipmentData(const std::filesystem::path& assets_dir);

/// The upgrades of the current process (filled before the first scene, empty before).
struct EquipmentDataStatics {
  std::vector<EquipmentData> items;
  const EquipmentData* Find(std::string_view name) const;
  static EquipmentDataStatics& Current();
};

}  // namespace game
