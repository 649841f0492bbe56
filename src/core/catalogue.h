// The fixed catalogue of the game: the 42 moto models with their new-game shop state, the 27
// equipment upgrades, the 34 guide steps and the seven daily-reward days.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One model's new-game shop state.
struct CatalogueMoto {
  std::string_view name;    // "Moto1" .. "Moto42", in the order of progression
  int status;               // 2 for sale for money ("Moto1"), 0 not discovered
  std::string_view letter;  // suffix of the money price
  std::string_view price;   // money price in that suffix, as written in the catalogue
  int screws;               // price in screws
};

inline constexpr int kCatalogueSize = 42;
/// The catalogue in order: the price of model n is 300 × 2^(n − 1), written in the largest
/// suffix that keeps it at 1 or more and cut to two decimals.
const std::array<CatalogueMoto, kCatalogueSize>& Catalogue();

/// "Moto1" .. "Moto42".
std::vector<std::string> CatalogueMotoNames();
/// Whether `name` is one of the 42 models.
bool IsCatalogueMoto(std::string_view name);

/// "Speed1", "Earning1", "Discount1", "Speed2", ... "Discount9".
std::vector<std::string> EquipmentList();
/// The guide steps in order, "Welcome" ... "Meteorology5".
std::vector<std::string> GuideList();
/// "Day1" .. "Day7".
std::vector<std::string> FidelityDayList();

}  // namespace game
