/*
 * Holds the game's fixed table of achievements and leaderboards and joins it with the identifiers
 * of a build configuration. ConsoleRoles builds the table once and keeps it for the whole run.
 * ConsoleFor copies that table and fills in each identifier, using the entry's role as the last
 * part of the configuration key, so a role must be spelled the same in both places. The two
 * lookups then go the other way, from an identifier back to its entry.
 */
#include "services/platform/games_console.h"

#include "engine/platform/build_config.h"

namespace game::games {

// Scans in list order, so the first entry wins if two share an identifier. The pointer leads into
// this console's own vector: it lasts only as long as the console does and is lost when the vector
// grows. Null means no entry matched.
const AchievementDefinition* GamesConsole::AchievementById(std::string_view id) const {
  for (const AchievementDefinition& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

// The result has the same lifetime as that of AchievementById, and null again means no match.
const LeaderboardDefinition* GamesConsole::LeaderboardById(std::string_view id) const {
  for (const LeaderboardDefinition& l : leaderboards)
    if (l.id == id) return &l;
  return nullptr;
}

const GamesConsole& ConsoleRoles() {
  // A local static is initialised on the first call, and the language makes that happen once even
  // if several threads arrive together. The returned reference stays good for the rest of the run.
  static const GamesConsole roles = [] {
    GamesConsole c;
    // A total of 0 steps is what makes incremental() false. "achievement_reach_level_25" gets
    // total 0 and number 25, so 25 appears in its title but is never counted towards. The braces
    // follow the field order of AchievementDefinition; swapping two fields of the same type there
    // would mix up the values without an error.
    auto unlock = [&](const char* role, const char* title, int number) {
      c.achievements.push_back({role, "", 0, title, number});
    };
    // The total goes in twice, as the steps to reach and as the number in the title, so the two
    // cannot disagree: 500 merges are both named and counted as 500.
    auto steps = [&](const char* role, const char* title, int total) {
      c.achievements.push_back({role, "", total, title, total});
    };
    // The order of these calls is the order in which the achievements screen creates its rows.
    // Entries of one family share a title key and differ by their number.
    unlock("achievement_reach_level_5", "achievement_title_reach_level", 5);
    unlock("achievement_reach_level_10", "achievement_title_reach_level", 10);
    unlock("achievement_reach_level_25", "achievement_title_reach_level", 25);
    unlock("achievement_reach_level_50", "achievement_title_reach_level", 50);
    unlock("achievement_reach_level_99", "achievement_title_reach_level", 99);
    steps("achievement_merge_500_motorcycles", "achievement_title_merge_motorcycles", 500);
    steps("achievement_merge_2000_motorcycles", "achievement_title_merge_motorcycles", 2000);
    steps("achievement_merge_5000_motorcycles", "achievement_title_merge_motorcycles", 5000);
    unlock("achievement_unlock_5_motorcycles", "achievement_title_unlock_motorcycles", 5);
    unlock("achievement_unlock_10_motorcycles", "achievement_title_unlock_motorcycles", 10);
    unlock("achievement_unlock_20_motorcycles", "achievement_title_unlock_motorcycles", 20);
    unlock("achievement_unlock_30_motorcycles", "achievement_title_unlock_motorcycles", 30);
    unlock("achievement_unlock_40_motorcycles", "achievement_title_unlock_motorcycles", 40);
    unlock("achievement_unlock_50_motorcycles", "achievement_title_unlock_motorcycles", 50);
    unlock("achievement_get_50_screws", "achievement_title_get_screws", 50);
    unlock("achievement_get_500_screws", "achievement_title_get_screws", 500);
    unlock("achievement_get_5000_screws", "achievement_title_get_screws", 5000);
    unlock("achievement_get_1000_wheels", "achievement_title_get_wheels", 1000);
    unlock("achievement_get_100000_wheels", "achievement_title_get_wheels", 100000);
    // Still within a 32-bit int, whose largest value is 2147483647.
    unlock("achievement_get_999999999_wheels", "achievement_title_get_wheels", 999999999);
    unlock("achievement_8_different_motorcycles_running", "achievement_title_different_running", 8);
    unlock("achievement_8_equal_motorcycles_running", "achievement_title_equal_running", 8);
    unlock("achievement_12_different_motorcycles_in_the_inventory", "achievement_title_different_inventory", 12);
    unlock("achievement_12_equal_motorcycles_in_the_inventory", "achievement_title_equal_inventory", 12);
    steps("achievement_sprint_1000_motorcycles", "achievement_title_sprint_motorcycles", 1000);
    steps("achievement_recycle_100_motorcycles", "achievement_title_recycle_motorcycles", 100);
    steps("achievement_watch_5_videos", "achievement_title_watch_videos", 5);
    steps("achievement_watch_50_videos", "achievement_title_watch_videos", 50);
    steps("achievement_watch_250_videos", "achievement_title_watch_videos", 250);
    steps("achievement_watch_500_videos", "achievement_title_watch_videos", 500);
    steps("achievement_smash_100_minion_insects", "achievement_title_smash_minions", 100);
    steps("achievement_smash_1000_minion_insects", "achievement_title_smash_minions", 1000);
    steps("achievement_smash_50_boss_insects", "achievement_title_smash_bosses", 50);
    steps("achievement_smash_250_boss_insects", "achievement_title_smash_bosses", 250);

    // The leaderboards go by the names of the menu's statistics they count.
    c.leaderboards = {
        {"leaderboard_levels", "", "hud_level"},
        {"leaderboard_unlocked_motorcycles", "", "stat_unlock_motos"},
        {"leaderboard_mergers_made", "", "stat_merges"},
        {"leaderboard_sprinted_motorcycles", "", "stat_sprints"},
        {"leaderboard_smashed_insects", "", "stat_insects"},
        {"leaderboard_watched_videos", "", "stat_videos"},
        {"leaderboard_total_screws_obtained", "", "stat_screws"},
    };
    return c;
  }();
  return roles;
}

GamesConsole ConsoleFor(const engine::BuildConfig& config) {
  // A copy, because the shared table is const and must keep serving later calls unchanged.
  GamesConsole console = ConsoleRoles();
  // The role "achievement_watch_50_videos" is looked up as
  // "games_services.achievements.achievement_watch_50_videos". If a lookup throws, the half-filled
  // copy is dropped and the caller gets no console.
  for (AchievementDefinition& a : console.achievements)
    a.id = config.GetString("games_services.achievements." + a.role);
  for (LeaderboardDefinition& l : console.leaderboards)
    l.id = config.GetString("games_services.leaderboards." + l.role);
  return console;
}

}  // namespace game::games
