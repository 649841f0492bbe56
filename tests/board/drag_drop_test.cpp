// Drag and drop in the running game, for what a scenario cannot see: which counters and reports
// a merge makes before and after the introduction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/slot_tables.h"
#include "board_game.h"

namespace game {
namespace {

using testing::BoardGame;

TEST(Merge, CountsAndReportsOnlyOnceTheIntroductionIsOver) {
  struct Case {
    int guide_welcome;
    double merges_done;
    int mission_merge;
    std::vector<std::string> progress;
    std::vector<std::int64_t> scores;
  } cases[] = {
      {1, 1, 1, {"MergeMotos"}, {1}},
      // The introduction merges on the real board: only its effects show.
      {0, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    BoardGame game({{"slot", "Slot1Moto:Moto3|Slot4Status:1|Slot4Moto:Moto3"}, {"moto", "Moto4Status:1"}});
    ASSERT_TRUE(game.ready()) << c.guide_welcome;
    ManagementApp& m = *game.manager();
    std::vector<std::string> progress;
    ManagementApp::links().report_progress = [&](const std::string& name, int, double) {
      if (name == "MergeMotos") progress.push_back(name);
    };
    std::vector<std::int64_t> scores;
    ManagementApp::links().report_score = [&](std::int64_t score, const std::string&) { scores.push_back(score); };
    m.guide["GuideWelcome"] = c.guide_welcome;

    game.Drag(game.SlotCentre(1), game.SlotCentre(4));
    game.Seconds(0.6);

    ASSERT_NE(game.ManagedOn(4), nullptr) << c.guide_welcome;
    EXPECT_EQ(game.ManagedOn(4)->real_name, "Moto4") << c.guide_welcome;
    EXPECT_EQ(SlotMoto(m, 1), "") << c.guide_welcome;
    EXPECT_EQ(m.merges_done, c.merges_done) << c.guide_welcome;
    EXPECT_EQ(m.mission_merge, c.mission_merge) << c.guide_welcome;
    EXPECT_EQ(progress, c.progress) << c.guide_welcome;
    EXPECT_EQ(scores, c.scores) << c.guide_welcome;
  }
}

}  // namespace
}  // namespace game
