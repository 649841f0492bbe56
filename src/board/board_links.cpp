/*
 * Fills the table of callbacks through which the game manager reaches the board. The callbacks
 * capture nothing and look up what they need when they are called, so a link never holds on to the
 * board of an earlier scene.
 */
#include "board/board_links.h"

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/management_app.h"

namespace game {

void InstallBoardLinks(ManagementLinks& links) {
  // An entry already filled (a test standing in for the board) is kept.
  if (!links.board_motos) links.board_motos = [] {
    std::vector<BoardMotoEarning> out;
    // An entry for which MotoOf finds no ManagementMoto is left out, so the result can be shorter
    // than the registry.
    for (const auto& [id, moto] : Inventory::motos().entries())
      if (const ManagementMoto* mm = MotoOf(moto.get()))
        out.push_back({mm->running, mm->revenue_persec_amount, mm->revenue_persec_letter});
    return out;
  };
  if (!links.set_up_board) links.set_up_board = [](ManagementApp& m) {
    // Takes the Inventory on the manager's own object, while allocate and set_progress_bar search
    // the scene for it by name.
    if (Inventory* board = m.gameObject()->GetComponent<Inventory>()) board->SetUpBoard(m);
  };
  if (!links.clear_board) links.clear_board = [] {
    InventoryStatics& s = InventoryStatics::Current();
    s.motos.clear();
    for (SlotPosition& sp : s.slots_pos) sp["active"] = sp["moto_id"] = sp["box"] = 0;
  };
  if (!links.allocate) links.allocate = [](const std::string& moto_name, const std::string& box_name, const std::string& letter, float price,
                      bool queue, bool priority) {
    Inventory* board = Inventory::Find();
    return board && board->Allocate(moto_name, box_name, letter, price, queue, priority);
  };
  if (!links.progress_at_merge) links.progress_at_merge = [](engine::GameObject& new_moto, const std::string& old_moto_sprite) {
    if (ManagementMoto* mm = MotoOf(&new_moto)) mm->ProgressAtMerge(old_moto_sprite);
  };
  if (!links.set_progress_bar) links.set_progress_bar = [](bool update_images) {
    if (Inventory* board = Inventory::Find()) board->SetProgressBar(update_images);
  };
}

}  // namespace game
