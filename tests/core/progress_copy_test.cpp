// The player's own copy of their progress: a sealed copy comes back exactly as it was written, and
// a copy that is empty, cut short at any point, changed in any character, written for another
// game or with another key, or holding records this game does not write is refused with its
// reason before anything is touched. Bringing a copy back writes it whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/progress_copy.h"
#include "engine/core/runtime.h"
#include "engine/platform/secure_prefs.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::KeyDerivationLimits;
using engine::SecurePrefs;

constexpr std::string_view kGame = kProgressCopyGame;

/// Five records shaped as the game writes them.
SavedRecords Records() {
  // The money record is padded with 200 items of 14 characters, 2800 in all, which makes the
  // sealed line long enough to cut and change at many places. The padding has just 26 names, so
  // names repeat, which the records check accepts.
  std::string money = "MoneySave:340|MoneySaveK:812|MoneySaveM:1";
  for (int i = 0; i < 200; ++i) money += "|MoneySaveA" + std::string(1, static_cast<char>('A' + i % 26)) + ":0";
  money += "|MoneySaveTotal:0|MoneySaveTotalK:250|MoneySaveTotalM:7";
  // The order matches the store keys moto, slot, money, others and services. Tests address records
  // by this index, so [3] holds the level and [4] the play time.
  return {"Moto1Status:2|Moto1Letter:|Moto1Price:300|Moto2Status:1|Moto2Letter:K|Moto2Price:1.5",
          "Slot1Status:1|Slot1Moto:Moto2|Slot1MotoRunning:1|Slot1MotoPositionX:-0.9|Line1Status:1",
          money,
          "VelocityFactor:1.1|TotalMinutes:526000|LastBuyed:Moto2|Level:6|UnlockMotos:9|MergesDone:57|"
          "LastConnectionDate:12/23/2026|GuideWelcome:1|GuideMenu:1",
          "ServicesAllow:True|PlayTime:812.5|Ads:True"};
}

// Gives each test its own runtime and temporary folder. The store is made by Init, not by SetUp,
// so a test must call Init before Seal or Open, which dereference store_; tests of plain text
// functions go without it.
class ProgressCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::Runtime::MakeCurrent(&runtime_);
    std::string pattern = ::testing::TempDir() + "progress_copy_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // runtime_ dies with the fixture, so the earlier runtime must be current again before that.
    engine::Runtime::MakeCurrent(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<SecurePrefs> Store(const fs::path& folder, const char* password = "WlWPOjQ9oG2YkCQDN") {
    // Stores with the same password and salt open one another's copies whatever their folder. The
    // password is a parameter so that a test can make a store with a different key.
    return std::make_unique<SecurePrefs>(folder, "settings.dat", password, "5yBHMQUUppz3rddVtu",
                                         KeyDerivationLimits::TestOnlyMinimal());
  }
  std::string Seal(const SavedRecords& records = Records(), std::string_view game = kGame) {
    std::optional<std::string> line = SealProgressCopy(*store_, game, records, exported_at_);
    // ASSERT is not possible in a function that returns a value, so a failed seal is recorded here
    // and the caller goes on with an empty line.
    EXPECT_TRUE(line);
    return line.value_or("");
  }
  OpenedCopy Open(std::string_view text) { return OpenProgressCopy(*store_, kGame, text); }

  engine::Runtime runtime_;
  engine::Runtime* previous_ = nullptr;
  fs::path dir_;
  std::unique_ptr<SecurePrefs> store_ = nullptr;
  engine::UtcTime exported_at_ = engine::FromParts(2026, 12, 23, 10, 30, 15);

  void Init() { store_ = Store(dir_ / "store"); }
};

TEST_F(ProgressCopyTest, ACopyComesBackExactlyAsWritten) {
  Init();
  const std::string line = Seal();
  EXPECT_EQ(line.rfind(kProgressCopyPrefix, 0), 0u);
  EXPECT_EQ(line.find_first_of(" \n\t|#:", kProgressCopyPrefix.size()), std::string::npos) << "one line, no separators";
  EXPECT_EQ(line.find("MoneySave"), std::string::npos) << "the records are sealed, not readable";

  const OpenedCopy opened = Open(line);
  ASSERT_EQ(opened.problem, CopyProblem::kNone) << opened.detail;
  EXPECT_EQ(opened.copy.records, Records());
  EXPECT_EQ(opened.copy.game_id, kGame);
  EXPECT_EQ(opened.copy.exported_at, exported_at_);
  // Another store with the build's password and salt (another device) opens it too.
  EXPECT_EQ(OpenProgressCopy(*Store(dir_ / "other device"), kGame, line).problem, CopyProblem::kNone);
  // As a pasted copy may come: wrapped in lines, with blanks around.
  std::string wrapped = "  \r\n";
  for (std::size_t at = 0; at < line.size(); at += 76) wrapped += line.substr(at, 76) + "\r\n";
  EXPECT_EQ(Open(wrapped).problem, CopyProblem::kNone);
  EXPECT_EQ(SummaryOf(opened.copy.records).level, 6);
  EXPECT_EQ(SummaryOf(opened.copy.records).unlock_motos, 9);
}

TEST_F(ProgressCopyTest, EachWayACopyGoesWrongIsToldApart) {
  Init();
  const std::string line = Seal();
  const std::size_t body = kProgressCopyPrefix.size();
  auto with_char = [&](std::size_t at, char c) {
    std::string s = line;
    // A character that already equals c is replaced by A, or by B when c is A, so the result
    // differs from the sealed line in every case.
    s[at] = s[at] == c ? (c == 'A' ? 'B' : 'A') : c;
    return s;
  };
  SavedRecords six_records = Records();
  // Records are joined with '#', so this one makes six records out of five once the text is split
  // again.
  six_records[1] += "#Extra:1";
  SavedRecords no_play_time = Records();
  no_play_time[4] = "ServicesAllow:True|Ads:True";
  SavedRecords item_without_colon = Records();
  item_without_colon[0] += "|Moto3Status";
  SavedRecords empty_record = Records();
  empty_record[2] = "";

  struct Case {
    const char* what;
    std::string text;
    CopyProblem problem;
  };
  const Case cases[] = {
      {"nothing", "", CopyProblem::kEmpty},
      {"blanks and line breaks only", " \r\n\t ", CopyProblem::kEmpty},
      {"some other text", "Hello, see you at eight", CopyProblem::kNotACopy},
      {"the start of the prefix only", line.substr(0, 8), CopyProblem::kNotACopy},
      {"the prefix alone", line.substr(0, body), CopyProblem::kTruncated},
      {"cut inside the header", line.substr(0, body + 10), CopyProblem::kTruncated},
      {"cut in the middle", line.substr(0, line.size() / 2), CopyProblem::kTruncated},
      {"its last character missing", line.substr(0, line.size() - 1), CopyProblem::kTruncated},
      {"characters added", line + "AAAA", CopyProblem::kEdited},
      {"a character no copy uses", with_char(line.size() / 2, '*'), CopyProblem::kEdited},
      {"a character of the records changed", with_char(line.size() / 2, 'Q'), CopyProblem::kEdited},
      {"its last character changed", with_char(line.size() - 1, 'w'), CopyProblem::kEdited},
      {"its header's mark changed", with_char(body, 'X'), CopyProblem::kEdited},
      {"a copy of another game", Seal(Records(), "pocketfarm"), CopyProblem::kForeign},
      {"sealed with another game's key",
       SealProgressCopy(*Store(dir_ / "other", "another game's password"), kGame, Records(), exported_at_).value_or(""),
       CopyProblem::kEdited},
      {"sealed with six records", Seal(six_records), CopyProblem::kDamaged},
      {"sealed without a play time", Seal(no_play_time), CopyProblem::kDamaged},
      {"sealed with an item without ':'", Seal(item_without_colon), CopyProblem::kDamaged},
      {"sealed with an empty money record", Seal(empty_record), CopyProblem::kDamaged},
      {"far too long", std::string(kProgressCopyPrefix) + std::string(2u << 20, 'A'), CopyProblem::kNotACopy},
  };
  // The verdict depends on how far opening gets. A wrong key and a changed character both break
  // the seal and look alike, hence kEdited for both, while another game's identifier under the
  // right key is kForeign. kDamaged needs a copy that seals properly but holds records the check
  // refuses; sealing itself does not refuse them. A right prefix followed by 2,097,152 characters
  // counts as no copy at all.
  for (const Case& c : cases) {
    const OpenedCopy opened = Open(c.text);
    EXPECT_EQ(opened.problem, c.problem) << c.what << ": " << opened.detail;
    EXPECT_FALSE(opened.detail.empty()) << c.what;
    EXPECT_FALSE(DescribeProblem(c.problem).empty()) << c.what;
  }
}

TEST_F(ProgressCopyTest, NoCutAndNoChangedCharacterEverOpens) {
  Init();
  const std::string line = Seal();
  const std::size_t body = kProgressCopyPrefix.size();
  // Lengths go up one by one through the prefix and the first 40 characters after it, then in
  // steps of 37. A cut of exactly the prefix's length already counts as truncated, one character
  // less as no copy.
  for (std::size_t length = 0; length < line.size(); length += length < body + 40 ? 1 : 37) {
    const CopyProblem problem = Open(line.substr(0, length)).problem;
    const CopyProblem expected = length == 0 ? CopyProblem::kEmpty
                                 : length < body ? CopyProblem::kNotACopy
                                                 : CopyProblem::kTruncated;
    EXPECT_EQ(problem, expected) << "cut to " << length << " of " << line.size();
  }
  // A changed character: the seal refuses it, or the header read before the seal already does
  // (another game's identifier, another format, a different length).
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  auto changed_at = [&](std::size_t at, std::size_t by) {
    std::string changed = line;
    // Moves by places along the 64-character alphabet and wraps round: 17 places take A to R, and
    // 9, at index 61, to index 14, which is O. With by from 1 to 63 the new character differs from
    // the old one.
    changed[at] = alphabet[(alphabet.find(line[at]) + by) % alphabet.size()];
    return changed;
  };
  // Characters near both ends are tried one by one, those between in steps of 53. Which check
  // refuses a change depends on where it falls, so the loop asks only that the copy is neither
  // opened nor called empty.
  for (std::size_t at = body; at < line.size(); at += at < body + 60 || at + 60 > line.size() ? 1 : 53) {
    const OpenedCopy opened = Open(changed_at(at, 17));
    EXPECT_NE(opened.problem, CopyProblem::kNone) << "character " << at;
    EXPECT_NE(opened.problem, CopyProblem::kEmpty) << "character " << at;
  }
  // The last character into every other one, also those that differ only in bits no byte holds.
  for (std::size_t by = 1; by < alphabet.size(); ++by)
    EXPECT_EQ(Open(changed_at(line.size() - 1, by)).problem, CopyProblem::kEdited) << "last character + " << by;
}

TEST_F(ProgressCopyTest, TheRecordsCheckTakesOnlyWhatTheGameWrites) {
  struct Case {
    const char* what;
    std::function<void(SavedRecords&)> change;
    bool good;
  };
  const Case cases[] = {
      {"as written", [](SavedRecords&) {}, true},
      {"an item with an empty value", [](SavedRecords& r) { r[3] += "|LastBuyed:"; }, true},
      {"an empty record", [](SavedRecords& r) { r[0] = ""; }, false},
      {"an empty item", [](SavedRecords& r) { r[3] += "||Level:6"; }, false},
      {"an item without a name", [](SavedRecords& r) { r[3] += "|:6"; }, false},
      {"a name with a blank", [](SavedRecords& r) { r[3] += "|Le vel:6"; }, false},
      {"a value with a ':'", [](SavedRecords& r) { r[3] += "|Level:6:7"; }, false},
      {"a play time that is not a number", [](SavedRecords& r) { r[4] = "ServicesAllow:True|PlayTime:soon|Ads:True"; }, false},
      {"a negative play time", [](SavedRecords& r) { r[4] = "ServicesAllow:True|PlayTime:-5|Ads:True"; }, false},
      {"money without a balance", [](SavedRecords& r) { r[2] = "MoneySaveTotal:0|MoneySaveTotalK:20"; }, false},
  };
  for (const Case& c : cases) {
    // A fresh set for each case, since change edits it in place and the edits would otherwise pile
    // up.
    SavedRecords records = Records();
    c.change(records);
    // CheckSavedRecords returns a value when it finds a problem, so an empty result means the
    // records are good.
    EXPECT_EQ(!CheckSavedRecords(records).has_value(), c.good) << c.what;
  }
}

TEST_F(ProgressCopyTest, TheCopysPlayTimeIsRaisedToTheDevicesOnly) {
  struct Case {
    const char* record;
    double device;
    const char* written;
  } cases[] = {
      {"ServicesAllow:True|PlayTime:812.5|Ads:True", 100, "ServicesAllow:True|PlayTime:812.5|Ads:True"},
      {"ServicesAllow:True|PlayTime:812.5|Ads:True", 900.25, "ServicesAllow:True|PlayTime:900.25|Ads:True"},
      {"ServicesAllow:False|PlayTime:0|Ads:False", 0, "ServicesAllow:False|PlayTime:0|Ads:False"},
      {"ServicesAllow:True|Ads:True", 50, "ServicesAllow:True|Ads:True"},
  };
  // The larger play time wins: 812.5 stays against 100 and gives way to 900.25, with the items
  // around it untouched. A record without PlayTime comes back as it is; none is added.
  for (const Case& c : cases) EXPECT_EQ(WithPlayTimeAtLeast(c.record, c.device), c.written) << c.record;
}

TEST_F(ProgressCopyTest, BringingACopyBackWritesItWholeOrLeavesTheGameAsItWas) {
  Init();
  const char* keys[] = {"moto", "slot", "money", "others", "services"};
  for (const char* key : keys) store_->SetString(key, std::string("old ") + key);
  // Replaces the loop's placeholder with a play time above the copy's 812.5, and with Ads:False
  // where the copy has Ads:True, so that a partial write would show.
  store_->SetString("services", "ServicesAllow:True|PlayTime:1000|Ads:False");
  ASSERT_TRUE(store_->Save());
  const OpenedCopy opened = Open(Seal());
  ASSERT_EQ(opened.problem, CopyProblem::kNone);

  // The save fails (the store's folder has become a file): nothing changes, in memory or on disk.
  const fs::path folder = dir_ / "store";
  fs::rename(folder, dir_ / "moved");
  { std::ofstream(folder) << "not a folder"; }
  std::string error;
  EXPECT_FALSE(WriteProgressCopy(*store_, opened.copy, 1000, error));
  EXPECT_FALSE(error.empty());
  // A failed write must leave the values in memory as they were; otherwise a later save would put
  // the copy's records on disk after the caller was told it had failed.
  EXPECT_EQ(store_->GetString("moto"), "old moto");
  EXPECT_EQ(store_->GetString("services"), "ServicesAllow:True|PlayTime:1000|Ads:False");
  fs::remove(folder);
  fs::rename(dir_ / "moved", folder);

  // It works: the five records, the play time raised to the device's 1000.
  std::optional<SavedRecords> written = WriteProgressCopy(*store_, opened.copy, 1000, error);
  ASSERT_TRUE(written);
  SavedRecords expected = Records();
  // The play time is the larger of 812.5 and 1000, while Ads:True comes from the copy, not from
  // the device's old record.
  expected[4] = "ServicesAllow:True|PlayTime:1000|Ads:True";
  EXPECT_EQ(*written, expected);
  // A second store reads the folder anew, so values held only in the memory of store_ would not
  // pass.
  EXPECT_EQ(StoredRecords(*Store(folder)), expected) << "on disk";
}

TEST_F(ProgressCopyTest, AKeptCopysFileIsNamedByItsMoment) {
  EXPECT_EQ(ProgressCopyFileName(engine::FromParts(2026, 12, 3, 9, 5, 7)), "trundlewick-progress-20261203-090507.txt");
  // An empty record keeps its place between two '#', so five records give four separators and the
  // later ones do not shift.
  EXPECT_EQ(JoinRecords({"a", "", "c", "d", "e"}), "a##c#d#e");
}

}  // namespace
}  // namespace game
