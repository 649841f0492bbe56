// The board's saved tables: per slot what stands on it and where its running copy was, and which
// start-line lines are unlocked. Keys are "Slot" + k + field (k = 1..15, row by row from the top)
// and "Line" + n + "Status" (n = 1..10).
//
// Every read falls back to the new-game value of its entry (the "slot" record's field table), so
// a table that lacks an entry (an older or damaged saved game) reads like a new game there.
#pragma once

#include <string>
#include <string_view>

#include "core/state/tables.h"

namespace game {

struct BoardTables {
  static constexpr int max_slots = 15;  // board slots in all
  static constexpr int min_slots = 3;   // slots unlocked on a new game
  static constexpr int max_lines = 10;  // start-line lines in all
  static constexpr int min_lines = 3;   // lines unlocked on a new game

  IntTable slot_status;  // 1 unlocked
  StringTable slot_moto;  // catalogue name of the moto on the slot, "" when none
  IntTable slot_moto_running;  // 1 while that moto has a running copy
  FloatTable slot_moto_position_x, slot_moto_position_y;  // where the copy was on the track
  FloatTable slot_moto_target_position_x, slot_moto_target_position_y;
  FloatTable slot_moto_percentage;  // how far round the track it was (0..1)
  IntTable line_status;  // 1 unlocked
};

/// "Slot" + k + field ("Slot4MotoRunning").
std::string SlotKey(int k, std::string_view field);
/// "Line" + n + "Status".
std::string LineKey(int n);

/// 1 when slot k is unlocked.
int SlotStatus(const BoardTables& t, int k);
/// Catalogue name of the moto on slot k, "" when none.
std::string SlotMoto(const BoardTables& t, int k);
/// 1 while the moto on slot k has a running copy.
int SlotMotoRunning(const BoardTables& t, int k);
/// 1 when line n is unlocked.
int LineStatus(const BoardTables& t, int n);

/// Where slot k's running copy was last stored.
struct SlotRun {
  float position_x = 0, position_y = 0;
  float target_x = 0, target_y = 0;
  float percentage = 0;
};
SlotRun SlotRunEntries(const BoardTables& t, int k);

void SetSlotStatus(BoardTables& t, int k, int status);
void SetSlotMoto(BoardTables& t, int k, std::string moto);
void SetSlotMotoRunning(BoardTables& t, int k, int running);
void SetSlotRunEntries(BoardTables& t, int k, const SlotRun& run);
/// A run that ends: "MotoRunning" and the five track entries of slot k become 0.
void ClearSlotRun(BoardTables& t, int k);
void SetLineStatus(BoardTables& t, int n, int status);

}  // namespace game
