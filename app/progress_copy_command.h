// --export-save FILE and --import-save FILE: the player's own copy of their progress, taken from
// or brought back into the saved game of a data folder without starting the game (the same copy
// the menu's "Export progress" and "Import progress" make and read). The folder is locked as a
// game's is, so a copy is never brought back under a game that plays on it.
#pragma once

#include "command_line.h"

namespace app {

/// Runs the export or the import of `options`, printing what happened; the exit status: 0 done,
/// 1 refused or failed (the saved game unchanged).
int RunProgressCopy(const Options& options);

}  // namespace app
