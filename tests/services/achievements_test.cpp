// The achievement table: which reports one piece of progress makes. Thresholds report every
// achievement reached so far in one call; the board achievements look at the board; the counted
// ones pass their steps on. Every role the table reports is one the games service knows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "services/achievements.h"
#include "services/platform/games_console.h"

namespace game {
namespace {

// The order of the reports is kept, so comparing the result with an expected list also checks the
// order and any repeats.
std::vector<std::string> Roles(const std::vector<AchievementReport>& reports) {
  std::vector<std::string> roles;
  for (const AchievementReport& r : reports) roles.push_back(r.role);
  return roles;
}

// Pairs of name and running flag let a case mix running and idle motos in one literal, which
// `Many` and `Distinct` can't do on their own.
std::vector<BoardModel> Board(std::vector<std::pair<std::string, bool>> motos) {
  std::vector<BoardModel> board;
  for (auto& [name, running] : motos) board.push_back({name, running});
  return board;
}

// The parentheses pick the constructor that makes `count` copies of one moto. `count` must not be
// negative, because the cast to an unsigned size would turn it into a huge number.
std::vector<BoardModel> Many(int count, const std::string& name, bool running) {
  return std::vector<BoardModel>(static_cast<std::size_t>(count), BoardModel{name, running});
}

// Names run from Moto1 to Moto`count`. A case can therefore add a known duplicate: `Distinct(11,
// false) + Many(2, "Moto1", false)` is 13 motos but still only 11 models.
std::vector<BoardModel> Distinct(int count, bool running) {
  std::vector<BoardModel> board;
  for (int i = 1; i <= count; ++i) board.push_back({"Moto" + std::to_string(i), running});
  return board;
}

// The left board is taken by value, so the motos are appended to a copy and neither operand
// changes. This lets the case tables put a board together inside an initialiser.
std::vector<BoardModel> operator+(std::vector<BoardModel> a, const std::vector<BoardModel>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Totals sit on both sides of a limit, such as 4 and 5 or 98 and 99 for levels, which pins the
// limit itself as reached. A total between two limits keeps the lower ones: 4999 screws still
// report 50 and 500.
TEST(Achievements, ThresholdsReportEveryAchievementReachedSoFar) {
  // `total` is the amount reached so far, not the latest gain, and `unlocked` must be listed in
  // the order the table reports it.
  struct Case {
    const char* name;
    double total;
    std::vector<std::string> unlocked;
  } cases[] = {
      {"ReachLevel", 4, {}},
      {"ReachLevel", 5, {"achievement_reach_level_5"}},
      {"ReachLevel", 50,
       {"achievement_reach_level_5", "achievement_reach_level_10", "achievement_reach_level_25", "achievement_reach_level_50"}},
      {"ReachLevel", 98,
       {"achievement_reach_level_5", "achievement_reach_level_10", "achievement_reach_level_25", "achievement_reach_level_50"}},
      {"ReachLevel", 99,
       {"achievement_reach_level_5", "achievement_reach_level_10", "achievement_reach_level_25", "achievement_reach_level_50",
        "achievement_reach_level_99"}},
      {"EarnScrews", 49, {}},
      {"EarnScrews", 50, {"achievement_get_50_screws"}},
      {"EarnScrews", 4999, {"achievement_get_50_screws", "achievement_get_500_screws"}},
      {"EarnScrews", 5000, {"achievement_get_50_screws", "achievement_get_500_screws", "achievement_get_5000_screws"}},
      {"EarnWheels", 999, {}},
      {"EarnWheels", 100000, {"achievement_get_1000_wheels", "achievement_get_100000_wheels"}},
      {"EarnWheels", 999999999,
       {"achievement_get_1000_wheels", "achievement_get_100000_wheels", "achievement_get_999999999_wheels"}},
      {"UnlockMotos", 9, {"achievement_unlock_5_motorcycles"}},
      {"UnlockMotos", 42,
       {"achievement_unlock_5_motorcycles", "achievement_unlock_10_motorcycles", "achievement_unlock_20_motorcycles",
        "achievement_unlock_30_motorcycles", "achievement_unlock_40_motorcycles"}},
  };
  for (const Case& c : cases) {
    // The board is empty and the step count is the same for each case, so only the name and the
    // total can change the outcome.
    const auto reports = AchievementReports(c.name, 1, c.total, {});
    EXPECT_EQ(Roles(reports), c.unlocked) << c.name << " " << c.total;
    // A threshold achievement must arrive as a plain unlock. Reported as steps, it would be the
    // wrong kind for the service even with the right role.
    for (const AchievementReport& r : reports) EXPECT_TRUE(r.unlock()) << r.role;
  }
}

// The near misses matter as much as the hits. Five running Moto3 and four running Moto4 make nine
// running motos, yet that is neither eight of one model nor eight different ones, so nothing is
// reported. In the inventory cases idle motos count too.
TEST(Achievements, TheBoardAchievementsLookAtTheMotosOnTheBoard) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<BoardModel> board;
    std::vector<std::string> unlocked;
  } cases[] = {
      {"8 running of one model and 2 more", "MotosRunning", Many(8, "Moto3", true) + Many(2, "Moto5", false),
       {"achievement_8_equal_motorcycles_running"}},
      {"7 running of one model and 3 more", "MotosRunning", Many(7, "Moto3", true) + Many(3, "Moto5", false), {}},
      {"8 running, all different", "MotosRunning", Distinct(8, true), {"achievement_8_different_motorcycles_running"}},
      {"9 running of two models", "MotosRunning", Many(5, "Moto3", true) + Many(4, "Moto4", true), {}},
      {"7 running on a board of 7", "MotosRunning", Many(7, "Moto3", true), {}},
      {"12 of one model", "MotosInventory", Many(12, "Moto2", false), {"achievement_12_equal_motorcycles_in_the_inventory"}},
      {"11 of one model", "MotosInventory", Many(11, "Moto2", false), {}},
      {"12 different, some running", "MotosInventory", Distinct(6, true) + Board({{"Moto7", false}, {"Moto8", false},
                                                                                {"Moto9", false}, {"Moto10", false},
                                                                                {"Moto11", false}, {"Moto12", false}}),
       {"achievement_12_different_motorcycles_in_the_inventory"}},
      {"13 of 11 models", "MotosInventory", Distinct(11, false) + Many(2, "Moto1", false), {}},
  };
  // Steps and total are both zero, so a report here can come from the board alone. Counted
  // progress behaves differently: with zero steps it reports nothing.
  for (const Case& c : cases) EXPECT_EQ(Roles(AchievementReports(c.name, 0, 0, c.board)), c.unlocked) << c.what;
}

// One step is passed to each achievement of the kind, whatever its goal. A single watched video
// yields four reports of one step each, and nothing here compares the steps with a goal.
TEST(Achievements, CountedProgressPassesItsStepsOn) {
  struct Case {
    const char* name;
    std::vector<std::string> roles;
  } cases[] = {
      {"ViewVideos",
       {"achievement_watch_5_videos", "achievement_watch_50_videos", "achievement_watch_250_videos",
        "achievement_watch_500_videos"}},
      {"MergeMotos",
       {"achievement_merge_500_motorcycles", "achievement_merge_2000_motorcycles", "achievement_merge_5000_motorcycles"}},
      {"SprintMotos", {"achievement_sprint_1000_motorcycles"}},
      {"RecycleMotos", {"achievement_recycle_100_motorcycles"}},
      {"SmashMinionInsects", {"achievement_smash_100_minion_insects", "achievement_smash_1000_minion_insects"}},
      {"SmashBossInsects", {"achievement_smash_50_boss_insects", "achievement_smash_250_boss_insects"}},
  };
  for (const Case& c : cases) {
    // The total is zero and the board empty, which shows that counted progress needs neither.
    const auto reports = AchievementReports(c.name, 1, 0, {});
    EXPECT_EQ(Roles(reports), c.roles) << c.name;
    for (const AchievementReport& r : reports) EXPECT_EQ(r.steps, 1) << r.role;
    EXPECT_TRUE(AchievementReports(c.name, 0, 0, {}).empty()) << c.name << ": no steps, no report";
  }
  // An unknown name gives no reports even when the other arguments are generous: a step, a total
  // of 100 and twelve equal running motos, a board that earns achievements under the board names.
  EXPECT_TRUE(AchievementReports("DanceMotos", 1, 100, Many(12, "Moto1", true)).empty());
}

// This ties the table to the console's definitions in both directions: each reported role must be
// defined there with the matching kind, and each defined role must be reached by some report. A
// new achievement added on one side only fails here.
TEST(Achievements, EveryReportedAchievementIsOneTheServiceKnowsWithTheRightKind) {
  std::set<std::string> counted, unlocked;
  // Incremental definitions are the ones that take steps; the rest are unlocked outright. Keeping
  // them in separate sets lets the check below catch a role sent with the wrong kind.
  for (const games::AchievementDefinition& a : games::ConsoleRoles().achievements)
    (a.incremental() ? counted : unlocked).insert(a.role);
  std::set<std::string> reported;
  // Twelve different motos, all running, meet both "different" achievements at once. The "equal"
  // ones need the second board of twelve Moto1, since one board of twelve can't be both.
  const auto everything = Distinct(12, true);
  for (const char* name : {"EarnScrews", "EarnWheels", "ReachLevel", "UnlockMotos", "ViewVideos", "MergeMotos", "SprintMotos",
                           "RecycleMotos", "SmashMinionInsects", "SmashBossInsects", "MotosRunning", "MotosInventory"})
    for (const auto& board : {everything, Many(12, "Moto1", true)})
      for (const AchievementReport& r : AchievementReports(name, 1, 1e12, board)) {
        // The total of 1e12 lies above the highest threshold, 999999999, so one call per name
        // brings out all its thresholds. The kind of the report picks the set in which its role
        // must be found.
        EXPECT_TRUE((r.unlock() ? unlocked : counted).count(r.role)) << name << ": " << r.role;
        reported.insert(r.role);
      }
  // `reported` is a set, so a role seen with both boards counts once. Since each role was checked
  // against the definitions above, equal sizes mean that no definition is left without a report.
  EXPECT_EQ(reported.size(), counted.size() + unlocked.size()) << "every achievement can be earned by some report";
}

}  // namespace
}  // namespace game
