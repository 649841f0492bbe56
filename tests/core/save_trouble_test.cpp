// What the player sees of a saved game that cannot be read or saved: a read error at the start
// keeps both files and saves nothing that session, and the game says so; a failed save shows its
// notice once for each kind of trouble and keeps the saved game that was there; the process
// remembers that its last save failed. The store's file calls fail on purpose here (as a phone's
// storage does); tests/process/save_failures.sh does the same on real full and read-only folders.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/save_notice.h"
#include "engine/ui/ui.h"
#include "engine/platform/faulty_store_files.h"
#include "game_process.h"
#include "localisation/localization_manager.h"
#include "ui/timed_notice.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::testing::FaultyFiles;
using testing::GameProcess;
using testing::TempDir;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The notice's text while it is up; "" when it is not.
std::string Notice() {
  engine::GameObject* panel = engine::GameObject::Find("Panel_Notice");
  if (!panel) return "";
  engine::GameObject* label = panel->FindChild("Plate_Notice/Text_Notice");
  return label ? label->GetComponent<engine::Text>()->text : "";
}

/// A player at level 7 whose game was saved twice (the settings file and its backup).
void SavedPlayer(const fs::path& dir) {
  testing::WriteRecords(dir, {{"others", "GuideWelcome:1|GuideMerge:1|GuideRun:1|Level:6"}});
  testing::WriteRecords(dir, {{"others", "GuideWelcome:1|GuideMerge:1|GuideRun:1|Level:7"}});
}

TEST(SaveTrouble, AReadErrorAtTheStartKeepsBothFilesSavesNothingAndSaysSo) {
  TempDir data;
  SavedPlayer(data.path());
  const std::string main = Bytes(data.path() / "settings.dat"), backup = Bytes(data.path() / "settings.dat.bak");
  auto files = std::make_shared<FaultyFiles>();
  // Both files unreadable for now: left owned by another user, say.
  files->Fail("open", "settings.dat", EACCES);
  files->Fail("open", "settings.dat.bak", EACCES);

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    GameProcess process(data.path());
    process.runtime().device().store_files = files;
    ASSERT_TRUE(process.Boot());
    EXPECT_EQ(process.statics().prefs->source(), engine::SecurePrefs::Source::kNotRead);
    EXPECT_EQ(Notice(), LocalizedValue("notice_save_unread"));
    EXPECT_TRUE(process.Logged("notice shown: notice_save_unread"));
    EXPECT_TRUE(process.Logged("settings.dat cannot be read (Permission denied)"));
    // The new game played on top is never written, however often the game saves (once its
    // introduction is over, when it would).
    process.RunFrames(testing::kPastTheIntroduction);
    process.runtime().SendApplicationPause(true);
    process.runtime().SendApplicationPause(false);
    process.runtime().SendApplicationQuit();
    EXPECT_TRUE(process.Logged("PlayerPrefs could not be saved to disk"));
    EXPECT_TRUE(LastSaveFailed());
    EXPECT_EQ(Bytes(data.path() / "settings.dat"), main);
    EXPECT_EQ(Bytes(data.path() / "settings.dat.bak"), backup);
    for (const auto& entry : fs::directory_iterator(data.path()))
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
  }

  // Once the files read again, the player is where they were.
  GameProcess healthy(data.path());
  ASSERT_TRUE(healthy.Boot());
  EXPECT_EQ(healthy.game()->progress.level, 7);
  EXPECT_EQ(Notice(), "");
}

TEST(SaveTrouble, AFailedSaveShowsItsNoticeOnceForEachKindOfTroubleAndKeepsTheSavedGame) {
  TempDir data;
  SavedPlayer(data.path());
  auto files = std::make_shared<FaultyFiles>();
  GameProcess process(data.path());
  process.runtime().device().store_files = files;
  ASSERT_TRUE(process.Boot());
  EXPECT_EQ(Notice(), "");
  const std::string saved = Bytes(data.path() / "settings.dat");
  auto save = [&] {
    process.runtime().SendApplicationPause(true);
    process.runtime().SendApplicationPause(false);
  };
  auto wait_notice_out = [&] { process.RunFrames(static_cast<int>(TimedNotice::kSeconds * 60) + 10); };

  struct Trouble {
    const char* name;
    const char* call;
    int error;
    const char* key;
  };
  const Trouble troubles[] = {
      {"a full disk", "write", ENOSPC, "notice_save_full"},
      {"a folder that may not be written", "create", EROFS, "notice_save_failed"},
  };
  for (const Trouble& t : troubles) {
    SCOPED_TRACE(t.name);
    files->Clear();
    files->Fail(t.call, "settings.dat.tmp", t.error);
    save();
    EXPECT_EQ(Notice(), LocalizedValue(t.key));
    EXPECT_TRUE(LastSaveFailed());
    EXPECT_EQ(Bytes(data.path() / "settings.dat"), saved);
    wait_notice_out();
    EXPECT_EQ(Notice(), "") << "the notice goes away by itself";
    // The same trouble again: the player has been told.
    save();
    EXPECT_EQ(Notice(), "");
    EXPECT_TRUE(LastSaveFailed());
  }

  // Once the trouble is gone, the next save lands and the process no longer counts as failing.
  files->Clear();
  save();
  EXPECT_FALSE(LastSaveFailed());
  EXPECT_NE(Bytes(data.path() / "settings.dat"), saved);
  EXPECT_EQ(Notice(), "");
}

}  // namespace
}  // namespace game
