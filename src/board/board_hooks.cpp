/*
 * Answers the lower layers' board calls by forwarding them to the Inventory component found in the
 * scene, or straight to the shared registry and slot table where no component is needed. Without
 * an Inventory the forwarded calls do nothing or return false.
 */
#include "board/board_hooks.h"

#include "board/inventory.h"
#include "board/management_moto.h"

namespace game {

std::vector<BoardMotoEarning> InventoryHooks::BoardMotos() const {
  std::vector<BoardMotoEarning> out;
  for (const auto& [id, moto] : Inventory::motos().entries())
    if (const ManagementMoto* mm = MotoOf(moto.get()))
      out.push_back({mm->running, mm->revenue_persec_amount, mm->revenue_persec_letter});
  return out;
}

void InventoryHooks::SetUpBoard(GameState& game) {
  if (Inventory* board = Inventory::Find()) board->SetUpBoard(game);
}

void InventoryHooks::ClearBoard() {
  InventoryStatics& s = InventoryStatics::Current();
  s.motos.clear();
  // Only these three entries are zeroed; slot_x and slot_y stay, so the table keeps its geometry
  // and is not filled again.
  for (SlotPosition& sp : s.slots_pos) sp["active"] = sp["moto_id"] = sp["box"] = 0;
}

bool InventoryHooks::Allocate(const std::string& moto_name, const std::string& box_name, const std::string& letter,
                              float price, bool queue, bool priority) {
  Inventory* board = Inventory::Find();
  return board && board->Allocate(moto_name, box_name, letter, price, queue, priority);
}

bool InventoryHooks::CheckNoPossibleMovement() {
  Inventory* board = Inventory::Find();
  return board && board->CheckNoPossibleMovement();
}

}  // namespace game
