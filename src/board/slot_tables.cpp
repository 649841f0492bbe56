/*
 * Reads and writes the manager's per-slot and per-line maps through text keys. A reader and its
 * writer build the key from the same field name, so the two spellings must change together. Reads
 * leave the maps as they are, while writes create an entry that is missing.
 */
#include "board/slot_tables.h"

#include "core/management_app.h"
#include "core/number_text.h"

namespace game {

namespace {

// Value is deduced from the fallback alone, so its type matters: with 0 instead of 0.0f a stored
// 0.42 would come back as 0.
template <class Table, class Value>
Value Read(const Table& table, const std::string& key, Value fallback) {
  auto it = table.find(key);
  return it == table.end() ? fallback : it->second;
}

}  // namespace

std::string SlotKey(int k, std::string_view field) { return "Slot" + FormatInt(k) + std::string(field); }
std::string LineKey(int n) { return "Line" + FormatInt(n) + "Status"; }

int SlotStatus(const ManagementApp& m, int k) {
  // Without an entry the slot number decides: with min_slots at 3, slot 3 reads 1 and slot 4 reads
  // 0.
  return Read(m.slot_status, SlotKey(k, "Status"), k <= ManagementApp::min_slots ? 1 : 0);
}

std::string SlotMoto(const ManagementApp& m, int k) { return Read(m.slot_moto, SlotKey(k, "Moto"), std::string()); }

int SlotMotoRunning(const ManagementApp& m, int k) { return Read(m.slot_moto_running, SlotKey(k, "MotoRunning"), 0); }

int LineStatus(const ManagementApp& m, int n) {
  return Read(m.line_status, LineKey(n), n <= ManagementApp::min_lines ? 1 : 0);
}

// Each field falls back by itself, so a missing target leaves a stored position intact.
SlotRun SlotRunEntries(const ManagementApp& m, int k) {
  SlotRun r;
  r.position_x = Read(m.slot_moto_position_x, SlotKey(k, "MotoPositionX"), 0.0f);
  r.position_y = Read(m.slot_moto_position_y, SlotKey(k, "MotoPositionY"), 0.0f);
  r.target_x = Read(m.slot_moto_target_position_x, SlotKey(k, "MotoTargetPositionX"), 0.0f);
  r.target_y = Read(m.slot_moto_target_position_y, SlotKey(k, "MotoTargetPositionY"), 0.0f);
  r.percentage = Read(m.slot_moto_percentage, SlotKey(k, "MotoPercentage"), 0.0f);
  return r;
}

void SetSlotMoto(ManagementApp& m, int k, std::string moto) { m.slot_moto[SlotKey(k, "Moto")] = std::move(moto); }

void SetSlotMotoRunning(ManagementApp& m, int k, int running) { m.slot_moto_running[SlotKey(k, "MotoRunning")] = running; }

void SetSlotRunEntries(ManagementApp& m, int k, const SlotRun& run) {
  m.slot_moto_position_x[SlotKey(k, "MotoPositionX")] = run.position_x;
  m.slot_moto_position_y[SlotKey(k, "MotoPositionY")] = run.position_y;
  m.slot_moto_target_position_x[SlotKey(k, "MotoTargetPositionX")] = run.target_x;
  m.slot_moto_target_position_y[SlotKey(k, "MotoTargetPositionY")] = run.target_y;
  m.slot_moto_percentage[SlotKey(k, "MotoPercentage")] = run.percentage;
}

// The entries stay in the maps as zeros, and the slot keeps its moto name.
void ClearSlotRun(ManagementApp& m, int k) {
  SetSlotMotoRunning(m, k, 0);
  SetSlotRunEntries(m, k, SlotRun{});
}

}  // namespace game
