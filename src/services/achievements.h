// The game's achievements: which reports one piece of progress makes to the games service.
// "EarnScrews", "EarnWheels", "ReachLevel" and "UnlockMotos" unlock every achievement whose
// threshold the new total has reached (each call reports all of them again, so one missed by a
// player who was not signed in unlocks with the next call); the board achievements look at the
// motos on the board; the others count steps, which the service keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One report to the games service: unlock the achievement `role` (an identifier constant such
/// as "achievement_reach_level_5"), or add `steps` to it when `steps` is above 0.
struct AchievementReport {
  std::string role;
  int steps = 0;
  bool unlock() const { return steps == 0; }
  bool operator==(const AchievementReport&) const = default;
};

/// A moto of the board's registry, as the board achievements see it.
struct BoardModel {
  std::string name;      // "Moto7"
  bool running = false;  // it has a running copy on the track
};

/// The reports of the progress `name` ("ReachLevel", "MergeMotos", ...) with `num` (the steps
/// or amount of this call) and `total` (the new total, for the threshold achievements), the board
/// being `board`. An unknown name reports nothing.
std::vector<AchievementReport> AchievementReports(std::string_view name, int num, double total,
                                                  const std::vector<BoardModel>& board);

}  // namespace game
