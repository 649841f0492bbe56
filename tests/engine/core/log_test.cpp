// The log file: each line behind its UTC time, the kept lines word for word, a file for its owner
// alone, and a size limit past which the file is set aside as "game.log.1".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogFile : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("tw_log_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "game.log";
  Logger log;
  // A clock that moves on a quarter of a second at every line.
  sys_time<milliseconds> at = sys_days{2026y / December / 23} + 10h + 250ms;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.SetClock([this] {
      auto now = at;
      at += 250ms;
      return now;
    });
  }
  void TearDown() override {
    log.MirrorToFile({});
    fs::remove_all(dir);
  }
  static unsigned Mode(const fs::path& f) {
    struct stat st {};
    return ::stat(f.c_str(), &st) == 0 ? (st.st_mode & 0777u) : 0u;
  }
};

TEST(LogTime, IsUtcToTheMillisecond) {
  const struct {
    sys_time<milliseconds> t;
    const char* text;
  } cases[] = {
      {sys_days{2026y / December / 23} + 10h + 250ms, "2026-12-23T10:00:00.250Z"},
      {sys_days{2027y / January / 1} + 23h + 59min + 59s + 999ms, "2027-01-01T23:59:59.999Z"},
      {sys_days{2028y / February / 29} + 7h + 5min + 3s, "2028-02-29T07:05:03.000Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLogTime(c.t), c.text);
}

TEST_F(LogFile, EachLineOfTheFileStartsWithItsTimeAndTheKeptLinesStayWordForWord) {
  log.MirrorToFile(file);
  log.Write("start management");
  log.Write("PlayerPrefs saved to disk");
  EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"2026-12-23T10:00:00.250Z start management",
                                                       "2026-12-23T10:00:00.500Z PlayerPrefs saved to disk"}));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"start management", "PlayerPrefs saved to disk"}));
  EXPECT_TRUE(log.Contains("saved to disk"));
}

TEST_F(LogFile, IsReadableByItsOwnerAloneWhetherNewOrLeftWiderByAnOlderGame) {
  log.MirrorToFile(file);
  log.Write("a line");
  EXPECT_EQ(Mode(file), 0600u);
  log.MirrorToFile({});

  fs::path older = dir / "older.log";
  std::ofstream(older) << "an older game's line\n";
  fs::permissions(older, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  log.MirrorToFile(older);
  log.Write("a new line");
  EXPECT_EQ(Mode(older), 0600u);
  EXPECT_EQ(ReadLines(older).front(), "an older game's line") << "appended to, not replaced";
}

TEST_F(LogFile, PastItsSizeLimitTheFileIsSetAsideAndOnlyOnePreviousFileIsKept) {
  constexpr std::uintmax_t kLimit = 200;
  log.MirrorToFile(file, kLimit);
  // Each stamped line is 25 + 15 + 1 = 41 bytes: four fit under the limit, the fifth starts a new file.
  std::vector<std::string> written;
  for (int i = 0; i < 14; ++i) {
    std::string line = "lap number " + std::to_string(1000 + i);
    written.push_back(line);
    log.Write(line);
    EXPECT_LE(fs::file_size(file), kLimit) << "after line " << i;
  }
  EXPECT_TRUE(fs::exists(dir / "game.log.1"));
  EXPECT_FALSE(fs::exists(dir / "game.log.2")) << "one previous file, no more";
  // The two files hold the last lines in order: the previous file's four, then the current two.
  std::vector<std::string> kept = ReadLines(dir / "game.log.1");
  for (const std::string& line : ReadLines(file)) kept.push_back(line);
  ASSERT_EQ(kept.size(), 6u);
  for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(kept[k].substr(25), written[written.size() - 6 + k]);
  EXPECT_EQ(log.Lines().size(), written.size()) << "the process keeps every line";
}

TEST_F(LogFile, AGameThatStartsOnAFullFileSetsItAsideAtItsFirstLine) {
  std::ofstream(file) << std::string(190, 'x') << "\n";
  log.MirrorToFile(file, 200);
  log.Write("start management");
  EXPECT_EQ(ReadLines(dir / "game.log.1"), std::vector<std::string>{std::string(190, 'x')});
  ASSERT_EQ(ReadLines(file).size(), 1u);
  EXPECT_EQ(ReadLines(file)[0].substr(25), "start management");
  EXPECT_EQ(Mode(file), 0600u) << "the new file too";
}

}  // namespace
}  // namespace engine
