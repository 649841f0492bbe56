/*
 * Sends the player's progress out by two routes: achievement steps and scores through the games
 * hook, and events through the runtime's analytics. ReportAllScores feeds the counters of a
 * GameState one by one into ReportLeaderboard, which turns a board's name into its configured
 * identifier before submitting. Nothing here changes the game state.
 */
#include "core/reports.h"

#include <array>
#include <cstdint>
#include <utility>

#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace game {

void ReportProgress(const std::string& achievement, int num, double total) {
  Hooks().games().ReportProgress(achievement, num, total);
}

void ReportLeaderboard(std::string_view leaderboard, double score) {
  const ManagementAppStatics& s = AppStatics();
  // Without a build configuration no identifier can be looked up, so the score is dropped without
  // a log line.
  if (!s.build_config) return;
  try {
    const std::string id = s.build_config->GetString("games_services.leaderboards." + std::string(leaderboard));
    // The cast cuts any fraction: 12.9 is submitted as 12.
    Hooks().games().ReportScore(static_cast<std::int64_t>(score), id);
  } catch (const engine::BuildConfigError& e) {
    // The exception ends here, so one board without an identifier does not keep ReportAllScores
    // from sending the others.
    engine::Log(e.what());
  }
}

void ReportAllScores(const GameState& game) {
  const Progress& p = game.progress;
  const std::array<std::pair<std::string_view, double>, 7> scores = {{
      {"leaderboard_unlocked_motorcycles", p.unlock_motos},
      {"leaderboard_levels", p.level},
      {"leaderboard_mergers_made", p.merges_done},
      {"leaderboard_smashed_insects", p.smashed_insects},
      {"leaderboard_sprinted_motorcycles", p.sprints_done},
      {"leaderboard_watched_videos", p.videos_seen},
      {"leaderboard_total_screws_obtained", game.economy.screws_save_total},
  }};
  for (const auto& [board, score] : scores) ReportLeaderboard(board, score);
}

void SendProgressEvent(const std::string& name, const GameState& game) {
  engine::Runtime& runtime = engine::Runtime::Current();
  const Progress& p = game.progress;
  runtime.analytics().Send(name, {{"language", runtime.device().system_language},
                                  {"level", static_cast<double>(p.level)},
                                  {"motos", static_cast<double>(p.unlock_motos)},
                                  {"merge", p.merges_done},
                                  {"videos", p.videos_seen}});
}

}  // namespace game
