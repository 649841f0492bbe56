// What the board offers the game manager through its links: the registry's motos for the
// income, the board set-up at scene start, the restart's clearing and Allocate.
#pragma once

namespace game {

struct ManagementLinks;

/// Fills the board's entries of `links` (board_motos, set_up_board, clear_board, allocate) that
/// are still empty.
void InstallBoardLinks(ManagementLinks& links);

}  // namespace game
