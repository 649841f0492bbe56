// The log file holds what the game did with the player's saved game: it is the player's own
// (0600, also when an older build left it readable to all), and a line it cannot take (a full
// disk) goes to standard error instead of nowhere.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "log_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
  }
  static std::string Text(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  /// A line as the file holds it, written at `kAt`.
  static std::string Line(const std::string& text) { return engine::FormatLogTime(kAt) + " " + text + "\n"; }
  static void FixClock(engine::Logger& log) {
    log.SetClock([] { return kAt; });
  }
  static inline const std::chrono::system_clock::time_point kAt{std::chrono::seconds(1798020000)};
  fs::path dir_;
};

TEST_F(LogFileTest, TheFileIsThePlayersOwnNewOrOld) {
  const fs::path fresh = dir_ / "game.log";
  {
    engine::Logger log;
    FixClock(log);
    log.MirrorToFile(fresh);
    log.Write("first");
  }
  EXPECT_EQ(Mode(fresh), 0600u);
  const fs::path old = dir_ / "old.log";
  std::ofstream(old) << "from an older build\n";
  ASSERT_EQ(chmod(old.c_str(), 0644), 0);
  {
    engine::Logger log;
    FixClock(log);
    log.MirrorToFile(old);
    log.Write("second");
  }
  EXPECT_EQ(Mode(old), 0600u);
  EXPECT_EQ(Text(old), "from an older build\n" + Line("second"));
  EXPECT_EQ(Text(fresh), Line("first"));
}

TEST_F(LogFileTest, ALineTheFileCannotTakeGoesToStandardError) {
  const fs::path path = dir_ / "game.log";
  engine::Logger log;
  FixClock(log);
  log.MirrorToFile(path);
  // Long enough that what standard error gets here (a file while it is captured) stays shorter.
  const std::string fits = "fits" + std::string(4000, '.');
  log.Write(fits);
  // A file that may grow no more, as a full disk refuses it.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = static_cast<rlim_t>(fs::file_size(path));
  testing::internal::CaptureStderr();
  setrlimit(RLIMIT_FSIZE, &small);
  log.Write("PlayerPrefs could not be saved to disk");
  log.Write("a second line");
  setrlimit(RLIMIT_FSIZE, &saved);
  const std::string err = testing::internal::GetCapturedStderr();
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_NE(err.find("cannot be written"), std::string::npos) << err;
  EXPECT_NE(err.find("PlayerPrefs could not be saved to disk\n"), std::string::npos) << err;
  EXPECT_NE(err.find("a second line\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("cannot be written"), err.rfind("cannot be written")) << "said once";
  // Room again: the file takes the lines once more.
  log.Write("back");
  EXPECT_EQ(Text(path), Line(fits) + Line("back"));
  EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace
