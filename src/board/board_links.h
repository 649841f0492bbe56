// What the board offers the game manager through its links: the registry's motos for the
// income, the board set-up at scene start, the restart's clearing, Allocate, and the progress
// of a merge (discovery of a new model, the progress bar).
#pragma once

namespace game {

struct ManagementLinks;

/// Fills the board's entries of `links` (board_motos, set_up_board, clear_board, allocate,
/// progress_at_merge, set_progress_bar) that are still empty.
void InstallBoardLinks(ManagementLinks& links);

}  // namespace game
