// The player's currencies besides letter money (screws, wheels), the factors the equipment
// upgrades give, turbo, and the last moto bought. Letter money itself is a per-process table
// (core/state/app_statics.h), because the money jobs work on it from their own thread.
//
// Saved members have their new-game values in the field tables of the saved records
// (core/saved_records.cpp); a GameState starts with them.
#pragma once

#include <string>

#include "core/state/tables.h"

namespace game {

struct Economy {
  float velocity_factor = 0;  // speed of every running copy (equipment "Speed")
  float earning_factor = 0;   // lap revenue and income (equipment "Earning")
  float discount_factor = 0;  // shop prices (equipment "Discount"), 0.9 shows "-10%"
  IntTable equipment;         // "Equipment" + entry → 1 once bought

  float turbo_time = 0;    // turbo seconds left (real time)
  float turbo_factor = 0;  // 2 while turbo runs

  int screws_save = 0;             // screws owned
  double screws_save_total = 0;    // screws ever earned
  int wheels_save = 0;             // wheels owned
  double wheels_save_total = 0;    // wheels ever bought
  std::string last_buyed;          // the model the last-bought button re-buys

  std::string decimal_separator = ".";  // of the money counters
};

}  // namespace game
