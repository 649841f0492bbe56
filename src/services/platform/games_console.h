// What the games service knows about this game, as its developer console was told: every
// achievement (whether it unlocks at once or counts steps to a total, and how its screen names
// it) and every leaderboard, under the identifiers the service issued. The identifiers are the
// build configuration's ("games_services.achievements.*", "games_services.leaderboards.*"); the
// roles are the names of the game's identifier constants ("achievement_watch_50_videos").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class BuildConfig;
}

namespace game::games {

struct AchievementDefinition {
  std::string role;        // "achievement_watch_50_videos"
  std::string id;          // issued by the service
  int total_steps = 0;     // incremental: the steps to unlock it; 0: unlocked in one report
  std::string title_key;   // its name on the service's screen: a language key with {0} ...
  int number = 0;          // ... filled with this number
  bool incremental() const { return total_steps > 0; }
};

struct LeaderboardDefinition {
  std::string role;       // "leaderboard_levels"
  std::string id;
  std::string title_key;  // its name on the service's screen
};

struct GamesConsole {
  std::vector<AchievementDefinition> achievements;  // in the order the screen lists them
  std::vector<LeaderboardDefinition> leaderboards;

  const AchievementDefinition* AchievementById(std::string_view id) const;
  const LeaderboardDefinition* LeaderboardById(std::string_view id) const;
};

/// The console with the identifiers of `config`. Throws engine::BuildConfigError naming the
/// first role the configuration has no identifier for.
GamesConsole ConsoleFor(const engine::BuildConfig& config);

/// The console's roles without identifiers (what ConsoleFor fills in).
const GamesConsole& ConsoleRoles();

}  // namespace game::games
