// What the game tells the world about the player's progress: achievements and leaderboard scores
// for the games service, and the analytics events that carry the player's progress fields. The
// games service is reached through its hook: a build without one reports nothing.
#pragma once

#include <string>
#include <string_view>

namespace game {

struct GameState;

/// Achievement progress `achievement` ("EarnScrews", "ReachLevel", "MergeMotos") with `num` and
/// the new total.
void ReportProgress(const std::string& achievement, int num, double total);
/// A score for the leaderboard whose identifier the build configuration holds under
/// "games_services.leaderboards." + `leaderboard` ("leaderboard_levels"); the score is whole (a
/// counter kept as a double loses nothing below 2^53). A missing identifier is logged.
void ReportLeaderboard(std::string_view leaderboard, double score);
/// The seven leaderboards' scores of `game`, as the scene start reports them.
void ReportAllScores(const GameState& game);

/// Sends the analytics event `name` with the player's five progress fields: "language" (the
/// device's system language), "level", "motos" (`unlock_motos`), "merge" (`merges_done`) and
/// "videos" (`videos_seen`).
void SendProgressEvent(const std::string& name, const GameState& game);

}  // namespace game
