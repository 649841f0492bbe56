// The game manager's slot and line tables as the board reads and writes them. Every read
// falls back to the new-game value of its entry, so a table that lacks an entry (an older or
// damaged saved game) reads like a new game there instead of failing.
#pragma once

#include <string>
#include <string_view>

namespace game {

class ManagementApp;

/// "Slot" + k + field ("Slot4MotoRunning").
std::string SlotKey(int k, std::string_view field);
/// "Line" + n + "Status".
std::string LineKey(int n);

/// 1 when slot k is unlocked (new game: slots 1 to 3).
int SlotStatus(const ManagementApp& m, int k);
/// Catalogue name of the moto on slot k, "" when none.
std::string SlotMoto(const ManagementApp& m, int k);
/// 1 while the moto on slot k has a running copy.
int SlotMotoRunning(const ManagementApp& m, int k);
/// 1 when line n is unlocked (new game: lines 1 to 3).
int LineStatus(const ManagementApp& m, int n);

/// Where slot k's running copy was last stored (new game: all 0).
struct SlotRun {
  float position_x = 0, position_y = 0;
  float target_x = 0, target_y = 0;
  float percentage = 0;
};
SlotRun SlotRunEntries(const ManagementApp& m, int k);

void SetSlotMoto(ManagementApp& m, int k, std::string moto);
void SetSlotMotoRunning(ManagementApp& m, int k, int running);
void SetSlotRunEntries(ManagementApp& m, int k, const SlotRun& run);
/// A run that ends: "MotoRunning" and the five track entries of slot k become 0.
void ClearSlotRun(ManagementApp& m, int k);

}  // namespace game
