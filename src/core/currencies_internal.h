// Reports to the games service shared by the currencies and the level (through the manager's
// links; nothing happens when the service is not part of this build).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

/// Achievement progress `achievement` ("EarnScrews", "ReachLevel") with `num` and the new total.
void ReportProgress(const std::string& achievement, int num, double total);
/// A score for the leaderboard named `leaderboard` in the build configuration
/// ("leaderboard_levels"); a missing identifier is logged.
void ReportLeaderboard(std::string_view leaderboard, std::int64_t score);

}  // namespace game
