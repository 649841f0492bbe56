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

// ---- the game's tables built from the catalogue ----------------------------------------------------

struct CatalogueTables;
struct Economy;
struct GuideFlags;
struct Rewards;

/// `list_motos` and the catalogue defaults `moto_defaults`.
void FillMotoCatalogue(CatalogueTables& catalogue);
/// Completes the moto tables from the defaults after the moto record was read, chooses
/// `video_moto` and returns the highest model whose saved status was not 0 ("" when none).
std::string CompleteMotoTables(CatalogueTables& catalogue);
/// `list_equipment`; missing entries of `equipment` become 0, after the equipment repair of older
/// saves (which may change a factor).
void CompleteEquipment(CatalogueTables& catalogue, Economy& economy);
/// `list_guide`; missing guide keys become 0.
void CompleteGuide(GuideFlags& guide);
/// `list_fidelitydays`; missing "Fidelity" + day entries become 0.
void CompleteFidelityDays(CatalogueTables& catalogue, Rewards& rewards);

}  // namespace game
