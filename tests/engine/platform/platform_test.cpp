/*
 * Covers the platform services with small checks: work handed to the main thread, the log and
 * analytics files, the wall clock and the random generator. The fixture's tests work through its
 * runtime, while the clock and generator tests build their own objects and pass in times or seeds,
 * so they need no waiting.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/test_support.h"
#include "engine/platform/rng.h"
#include "engine/platform/wall_clock.h"

namespace engine::test {
namespace {

using Platform = EngineTest;

TEST_F(Platform, WorkQueuedFromAnotherThreadRunsOnTheMainThreadNextFrame) {
  std::thread::id ran_on;
  std::thread worker([&] { runtime.dispatcher().Enqueue([&] { ran_on = std::this_thread::get_id(); }); });
  worker.join();
  // The worker has been joined, so the action is already queued; a default id, which stands for no
  // thread, shows it has not run yet.
  EXPECT_EQ(ran_on, std::thread::id{});
  Frames(1);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(Platform, LogAndAnalyticsGoToTheirFiles) {
  auto dir = std::filesystem::temp_directory_path() / ("tw_platform_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  runtime.log().MirrorToFile(dir / "game.log");
  runtime.analytics().SetFile(dir / "analytics.jsonl");
  Log("start management");
  runtime.analytics().Send("gameStart", {{"language", std::string("English")}, {"level", 3.0}});
  runtime.log().MirrorToFile({});
  std::ifstream log(dir / "game.log"), events(dir / "analytics.jsonl");
  std::string line;
  std::getline(log, line);
  // The file's line is the text behind its UTC time ("2026-12-23T10:00:00.250Z start management").
  ASSERT_EQ(line.size(), 25u + std::string("start management").size()) << line;
  // The time fills indexes 0 to 23 and a space follows at 24, so the text starts at 25.
  EXPECT_EQ(line.substr(25), "start management");
  EXPECT_EQ(line[10], 'T');
  EXPECT_EQ(line.substr(23, 2), "Z ");
  std::getline(events, line);
  EXPECT_EQ(line, R"({"event":"gameStart","fields":{"language":"English","level":3.0}})");
  EXPECT_EQ(runtime.analytics().Events().at(0).FieldText("level"), "3");
  std::filesystem::remove_all(dir);
}

TEST(WallClock, SimulatedClockMovesWithRealTimeAndParsesIso) {
  auto start = ParseIso8601("2026-12-23T10:00:00Z");
  ASSERT_TRUE(start);
  WallClock clock = WallClock::Simulated(*start);
  EXPECT_EQ(FormatIso8601(clock.Now(90 * 60)), "2026-12-23T11:30:00Z");
  // Ties the new date to real time 100, so a reading at 160 is 60 seconds later: 00:01:00.
  clock.Set(FromParts(2027, 1, 1, 0, 0, 0), 100);
  EXPECT_EQ(FormatIso8601(clock.Now(160)), "2027-01-01T00:01:00Z");
  for (const char* bad : {"", "2026-13-01T00:00:00Z", "2026-12-23", "2026-12-23T10:00:00Zjunk", "x"})
    EXPECT_FALSE(ParseIso8601(bad)) << bad;
  EXPECT_TRUE(ParseIso8601("2026-12-23T10:00Z"));
}

TEST(Rng, SameSeedSameSequenceAndRangesHoldTheirBounds) {
  Rng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(0, 9);
    EXPECT_EQ(x, b.Range(0, 9));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 9);
    // Two seeds can agree on a single draw, so one difference in the 1000 rounds is enough.
    differs |= x != c.Range(0, 9);
    float f = a.Range(-1.f, 1.f);
    // b and c draw the float too and drop it; otherwise b would fall out of step with a and the
    // next comparison would fail.
    b.Range(-1.f, 1.f);
    c.Range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
  }
  EXPECT_TRUE(differs);
  // An empty integer range gives its lower bound, although the upper bound is otherwise excluded.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace engine::test
