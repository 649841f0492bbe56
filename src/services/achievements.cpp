/*
 * Works out which reports one piece of progress makes, keeping no state between calls. The name
 * picks the way: the threshold table is searched first, then the step table, then the two board
 * checks. A name found in a table returns at once, so it should stand in one table only. Threshold
 * and board reports carry 0 steps, which means unlock, while step reports carry the amount of the
 * call.
 */
#include "services/achievements.h"

#include <set>
#include <utility>

namespace game {

namespace {

struct Threshold {
  double at_least;
  const char* role;
};

/// Progress whose total unlocks achievements at thresholds.
struct ThresholdProgress {
  std::string_view name;
  std::vector<Threshold> thresholds;
};

// Built at the first call and shared afterwards. The roles are string literals, so the stored
// pointers stay valid for the whole run.
const std::vector<ThresholdProgress>& ThresholdTable() {
  static const std::vector<ThresholdProgress> table = {
      {"EarnScrews",
       {{50, "achievement_get_50_screws"}, {500, "achievement_get_500_screws"}, {5000, "achievement_get_5000_screws"}}},
      {"EarnWheels",
       {{1000, "achievement_get_1000_wheels"},
        {100000, "achievement_get_100000_wheels"},
        {999999999, "achievement_get_999999999_wheels"}}},
      {"ReachLevel",
       {{5, "achievement_reach_level_5"},
        {10, "achievement_reach_level_10"},
        {25, "achievement_reach_level_25"},
        {50, "achievement_reach_level_50"},
        {99, "achievement_reach_level_99"}}},
      // 50 cannot be reached with 42 models; the achievement exists all the same.
      {"UnlockMotos",
       {{5, "achievement_unlock_5_motorcycles"},
        {10, "achievement_unlock_10_motorcycles"},
        {20, "achievement_unlock_20_motorcycles"},
        {30, "achievement_unlock_30_motorcycles"},
        {40, "achievement_unlock_40_motorcycles"},
        {50, "achievement_unlock_50_motorcycles"}}},
  };
  return table;
}

/// Progress that adds its steps to achievements.
struct StepProgress {
  std::string_view name;
  std::vector<const char*> roles;
};

const std::vector<StepProgress>& StepTable() {
  static const std::vector<StepProgress> table = {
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
  return table;
}

// Counts different models, so Moto1, Moto1, Moto2 gives 2. The set holds views into the names of
// the caller's board, which must stay unchanged meanwhile.
std::size_t DistinctNames(const std::vector<const BoardModel*>& motos) {
  std::set<std::string_view> names;
  for (const BoardModel* m : motos) names.insert(m->name);
  return names.size();
}

}  // namespace

std::vector<AchievementReport> AchievementReports(std::string_view name, int num, double total,
                                                  const std::vector<BoardModel>& board) {
  std::vector<AchievementReport> reports;
  for (const ThresholdProgress& p : ThresholdTable()) {
    if (p.name != name) continue;
    // The amount of the call plays no part here: "ReachLevel" with a total of 25 reports the
    // achievements for 5, 10 and 25.
    for (const Threshold& t : p.thresholds)
      if (total >= t.at_least) reports.push_back({t.role, 0});
    return reports;
  }
  for (const StepProgress& p : StepTable()) {
    if (p.name != name) continue;
    // Each role of the row gets the full amount, so merging with 3 adds 3 to all three merge
    // achievements. An amount of 0 would read as an unlock, hence the check.
    if (num > 0)
      for (const char* role : p.roles) reports.push_back({role, num});
    return reports;
  }
  if (name == "MotosRunning") {
    // Only on a board of more than 7 motos, and then over the running ones.
    if (board.size() <= 7) return reports;
    std::vector<const BoardModel*> running;
    for (const BoardModel& m : board)
      if (m.running) running.push_back(&m);
    // A second count is needed: a board of 10 motos may have only 5 running.
    if (running.size() < 8) return reports;
    const std::size_t distinct = DistinctNames(running);
    // Eight different models are enough even if there are repeats: 9 running motos with one pair
    // qualify. The other achievement needs all running motos to be one model.
    if (distinct > 7) reports.push_back({"achievement_8_different_motorcycles_running", 0});
    if (distinct == 1) reports.push_back({"achievement_8_equal_motorcycles_running", 0});
    return reports;
  }
  if (name == "MotosInventory") {
    // Here each moto on the board counts, running or not.
    if (board.size() < 12) return reports;
    std::vector<const BoardModel*> all;
    for (const BoardModel& m : board) all.push_back(&m);
    const std::size_t distinct = DistinctNames(all);
    if (distinct > 11) reports.push_back({"achievement_12_different_motorcycles_in_the_inventory", 0});
    if (distinct == 1) reports.push_back({"achievement_12_equal_motorcycles_in_the_inventory", 0});
    return reports;
  }
  return reports;
}

}  // namespace game
