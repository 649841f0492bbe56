// The catalogue as the player's game holds it: the lists of names the scene start fills, and each
// model's shop state (status, price letter, price, screws price).
#pragma once

#include <string>
#include <vector>

#include "core/state/tables.h"

namespace game {

struct CatalogueTables {
  std::vector<std::string> list_motos;         // "Moto1".."Moto42", filled when the scene starts
  std::vector<std::string> list_equipment;     // "Speed1", "Earning1", "Discount1", ... "Discount9"
  std::vector<std::string> list_fidelitydays;  // "Day1".."Day7"

  // Keyed by moto name + "Status" / "Letter" / "Price" / "Screws".
  IntTable moto_status;  // 0 not discovered, 1 discovered, 2 for money, 3 for a video, 4 for screws
  StringTable moto_letter;
  FloatTable moto_price;
  IntTable moto_screws;
  /// The new-game catalogue as strings, keyed like the moto tables (filled when the scene starts).
  StringTable moto_defaults;

  std::string video_moto = "Moto1";  // the model the shop offers for a rewarded video
};

}  // namespace game
