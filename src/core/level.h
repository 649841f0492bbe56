// The player level: merges add progress, a full bar gives a level and opens the level-up panel.
#pragma once

namespace game {

struct Progress;

/// Level progress from merges: divided by the level from level 1 on; at most one level per call.
/// A level-up opens "Panel_NewLevel" 0.5 s (real time) later, once neither the new-moto panel nor
/// the guide is open.
void AddLevel(Progress& progress, float amount);
/// "display_level" shows `level`, "progress_level" is filled to `level_progress`.
void DisplayLevel(const Progress& progress);

}  // namespace game
