/*
 * Builds the text keys of the board's tables and reads and writes entries through them. Reads
 * never insert: a lacking entry yields its new-game value and stays lacking until a setter stores
 * one. Slot numbers and values are not range checked here.
 */
#include "core/state/board_tables.h"

#include <variant>

#include "core/number_text.h"
#include "core/saved_records.h"

namespace game {

namespace {

/// Slot k's entry `field` of `table`, else its new-game value.
template <class Value, class Table>
Value Read(const Table& table, int k, std::string_view field) {
  // The same field text forms the key and selects the fallback, so k = 4 with "MotoRunning" looks
  // up "Slot4MotoRunning" and otherwise asks for that field's new-game value.
  auto it = table.find(SlotKey(k, field));
  if (it != table.end()) return it->second;
  const NewGameValue value = SlotItemNewGame(field, k);
  if constexpr (std::is_same_v<Value, std::string>) {
    // An absent or non-text new-game value reads as the empty string.
    return std::holds_alternative<const char*>(value) ? std::string(std::get<const char*>(value)) : std::string();
  } else {
    // Numbers are converted to the table's type; an absent value or a text gives zero.
    return std::visit(
        [](const auto& v) -> Value {
          if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) return static_cast<Value>(v);
          else return Value{};
        },
        value);
  }
}

}  // namespace

std::string SlotKey(int k, std::string_view field) { return "Slot" + FormatInt(k) + std::string(field); }
std::string LineKey(int n) { return "Line" + FormatInt(n) + "Status"; }

int SlotStatus(const BoardTables& t, int k) { return Read<int>(t.slot_status, k, "Status"); }
std::string SlotMoto(const BoardTables& t, int k) { return Read<std::string>(t.slot_moto, k, "Moto"); }
int SlotMotoRunning(const BoardTables& t, int k) { return Read<int>(t.slot_moto_running, k, "MotoRunning"); }

int LineStatus(const BoardTables& t, int n) {
  auto it = t.line_status.find(LineKey(n));
  return it == t.line_status.end() ? LineNewGame(n) : it->second;
}

// Each of the five entries falls back on its own, so a partly stored run mixes stored and new-game
// values.
SlotRun SlotRunEntries(const BoardTables& t, int k) {
  SlotRun r;
  r.position_x = Read<float>(t.slot_moto_position_x, k, "MotoPositionX");
  r.position_y = Read<float>(t.slot_moto_position_y, k, "MotoPositionY");
  r.target_x = Read<float>(t.slot_moto_target_position_x, k, "MotoTargetPositionX");
  r.target_y = Read<float>(t.slot_moto_target_position_y, k, "MotoTargetPositionY");
  r.percentage = Read<float>(t.slot_moto_percentage, k, "MotoPercentage");
  return r;
}

void SetSlotStatus(BoardTables& t, int k, int status) { t.slot_status[SlotKey(k, "Status")] = status; }
void SetSlotMoto(BoardTables& t, int k, std::string moto) { t.slot_moto[SlotKey(k, "Moto")] = std::move(moto); }
void SetSlotMotoRunning(BoardTables& t, int k, int running) { t.slot_moto_running[SlotKey(k, "MotoRunning")] = running; }

void SetSlotRunEntries(BoardTables& t, int k, const SlotRun& run) {
  t.slot_moto_position_x[SlotKey(k, "MotoPositionX")] = run.position_x;
  t.slot_moto_position_y[SlotKey(k, "MotoPositionY")] = run.position_y;
  t.slot_moto_target_position_x[SlotKey(k, "MotoTargetPositionX")] = run.target_x;
  t.slot_moto_target_position_y[SlotKey(k, "MotoTargetPositionY")] = run.target_y;
  t.slot_moto_percentage[SlotKey(k, "MotoPercentage")] = run.percentage;
}

// Zeros are stored rather than entries erased, so later reads find them instead of falling back.
// The slot's status and moto name stay.
void ClearSlotRun(BoardTables& t, int k) {
  SetSlotMotoRunning(t, k, 0);
  SetSlotRunEntries(t, k, SlotRun{});
}

void SetLineStatus(BoardTables& t, int n, int status) { t.line_status[LineKey(n)] = status; }

}  // namespace game
