// The sealed cloud copy of the saved game: a copy comes back exactly as it was committed, on this
// install or on another one of the same build (a fresh store in another folder), and a copy that
// is readable text from before, changed anywhere, cut short anywhere, another game's, of another
// format or sealed with another key is refused with its reason. The simulated world's bad copies
// are refused for the reason they are named after.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game_process.h"
#include "engine/core/runtime.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "services/cloud_copy.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::SecurePrefs;
using testing::TempDir;

/// Five records joined as the game joins them.
std::string Joined() {
  // The loop adds 200 entries of 14 bytes, about 2,800 in all, so a cut or a changed byte at the
  // middle lands well past the header. The letter wraps after Z, so names repeat (i = 0 and i = 26
  // both give MoneySaveAA); a copy that merged duplicates would not compare equal.
  std::string money = "MoneySave:340|MoneySaveK:812|MoneySaveM:1";
  for (int i = 0; i < 200; ++i) money += "|MoneySaveA" + std::string(1, static_cast<char>('A' + i % 26)) + ":0";
  return "Moto1Status:2|Moto1Letter:|Moto1Price:300|Moto2Status:1#Slot1Status:1|Slot1Moto:Moto2#" + money +
         "#Level:6|UnlockMotos:9|GuideWelcome:1|ScrewsSave:25#ServicesAllow:True|PlayTime:812.5|Ads:True";
}

/// A store opened as `password` and `salt` (the shipped ones unless named), with the game's limits.
std::unique_ptr<SecurePrefs> StoreIn(const fs::path& folder, std::string password = "", std::string salt = "") {
  const engine::BuildConfig config = engine::BuildConfig::Load(testing::AssetsDir());
  // An empty argument stands for the shipped value, so a test can swap the password or the salt
  // alone, but cannot ask for an empty one. Two folders opened with the same pair must be able to
  // open each other's copies.
  if (password.empty()) password = config.GetString("secure_store.password");
  if (salt.empty()) salt = config.GetString("secure_store.salt");
  return std::make_unique<SecurePrefs>(folder, std::string(SecurePrefs::kDefaultFileName), password, salt);
}

// Keeps one runtime current for the length of a test, and a temporary folder under which each test
// opens its stores.
class CloudCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = engine::Runtime::MakeCurrent(&runtime_); }
  // Puts back the runtime that SetUp displaced while runtime_ is still alive, so the current
  // pointer does not outlast the member it points to.
  void TearDown() override { engine::Runtime::MakeCurrent(previous_); }

  std::string Seal(const SecurePrefs& prefs, const std::string& joined = Joined()) {
    std::optional<std::string> sealed = SealCloudCopy(prefs, joined);
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed seal is recorded
    // here and the test goes on with an empty string, which the later checks then refuse.
    EXPECT_TRUE(sealed);
    return sealed.value_or("");
  }

  engine::Runtime runtime_;
  engine::Runtime* previous_ = nullptr;
  TempDir dir_;
};

TEST_F(CloudCopyTest, ACopyComesBackExactlyAsCommittedAndHidesTheRecords) {
  auto store = StoreIn(dir_.path() / "device");
  const std::string sealed = Seal(*store);
  // With a start position of 0, rfind can match only at index 0, so this asks whether the copy
  // begins with the mark.
  EXPECT_EQ(sealed.rfind("TWCS", 0), 0u);
  EXPECT_EQ(sealed.find("MoneySave"), std::string::npos) << "the records are sealed, not readable";
  EXPECT_EQ(sealed.find("PlayTime"), std::string::npos);
  const OpenedCloudCopy opened = OpenCloudCopy(*store, sealed);
  ASSERT_EQ(opened.problem, CloudCopyProblem::kNone) << opened.detail;
  EXPECT_EQ(opened.joined, Joined());

  const std::string again = Seal(*store);
  EXPECT_NE(again, sealed) << "every commit has a fresh nonce";
  EXPECT_EQ(OpenCloudCopy(*store, again).joined, Joined());
}

TEST_F(CloudCopyTest, ACopySealedByOneInstallOpensOnAnother) {
  // The first install has played and saved: its store file, with its own fresh nonce, is on disk.
  const fs::path first = dir_.path() / "first phone", second = dir_.path() / "second phone";
  // Declared outside the block because the copy has to outlive the store that sealed it.
  std::string sealed;
  {
    auto store = StoreIn(first);
    store->SetString("others", "ScrewsSave:25");
    // The save puts the store file on disk; without it the reopening further down would report
    // kNew instead of kMain.
    ASSERT_TRUE(store->Save());
    sealed = Seal(*store);
  }
  // A new install: no store file at all.
  auto fresh = StoreIn(second);
  ASSERT_EQ(fresh->source(), SecurePrefs::Source::kNew);
  OpenedCloudCopy opened = OpenCloudCopy(*fresh, sealed);
  ASSERT_EQ(opened.problem, CloudCopyProblem::kNone) << opened.detail;
  EXPECT_EQ(opened.joined, Joined());
  // And back: what the new install commits opens on the first, reopened from its file.
  auto reopened = StoreIn(first);
  ASSERT_EQ(reopened->source(), SecurePrefs::Source::kMain);
  // The fresh store has never been saved, so what it seals can depend only on the password and
  // salt it was opened with, not on a store file.
  opened = OpenCloudCopy(*reopened, Seal(*fresh, "A:1#B:2#C:3#D:4#PlayTime:9"));
  ASSERT_EQ(opened.problem, CloudCopyProblem::kNone) << opened.detail;
  EXPECT_EQ(opened.joined, "A:1#B:2#C:3#D:4#PlayTime:9");
}

TEST_F(CloudCopyTest, EachBadCopyIsRefusedWithItsReason) {
  auto store = StoreIn(dir_.path() / "device");
  const std::string sealed = Seal(*store);
  // Flips the lowest bit of one byte in a copy of the sealed bytes, leaving the original intact
  // for the next case. The index must be below the size.
  auto changed_at = [&](std::size_t at) {
    std::string s = sealed;
    s[at] = static_cast<char>(s[at] ^ 0x01);
    return s;
  };
  // Offset of the first byte after the header: the 4-byte mark, the version at index 4, one more
  // byte, the name from index 6, then 4 bytes. An 11-letter name gives 21.
  const std::size_t header = 4 + 1 + 1 + kCloudCopyGame.size() + 4;
  struct Case {
    const char* what;
    std::string bytes;
    CloudCopyProblem problem;
    const char* detail;  // a piece of the log's detail
  };
  // The header is judged before the seal: flipping version 1 gives 0 and reports another format,
  // and flipping the name's first letter from t to u reports another game, though both also break
  // the seal. A wrong password or salt cannot be told from changed bytes, so those cases expect
  // kEdited.
  const Case cases[] = {
      {"the readable records of an older build", Joined(), CloudCopyProblem::kNotSealed, "readable records"},
      {"something else altogether", std::string("\x89PNG\r\n\x1a\n", 8), CloudCopyProblem::kNotSealed,
       "does not start as a sealed copy does"},
      {"its mark alone", sealed.substr(0, 3), CloudCopyProblem::kTruncated, "inside its header"},
      {"cut inside the game's name", sealed.substr(0, 9), CloudCopyProblem::kTruncated, "inside its header"},
      {"cut in the middle", sealed.substr(0, sealed.size() / 2), CloudCopyProblem::kTruncated, "bytes are there"},
      {"its last byte missing", sealed.substr(0, sealed.size() - 1), CloudCopyProblem::kTruncated, "bytes are there"},
      {"bytes added", sealed + "\n", CloudCopyProblem::kEdited, "1 byte was added"},
      {"a byte of the records changed", changed_at(sealed.size() / 2), CloudCopyProblem::kEdited, "does not match"},
      {"its last byte changed", changed_at(sealed.size() - 1), CloudCopyProblem::kEdited, "does not match"},
      {"its nonce changed", changed_at(header), CloudCopyProblem::kEdited, "does not match"},
      {"its format version changed", changed_at(4), CloudCopyProblem::kOtherFormat, "format version 0"},
      {"its game's name changed", changed_at(6), CloudCopyProblem::kForeign, "a copy of \"urundlewick\""},
      {"sealed as another game", SealCloudCopyAs(*store, Joined(), "pocketfarm", kCloudCopyVersion).value_or(""),
       CloudCopyProblem::kForeign, "pocketfarm"},
      {"sealed in a later format", SealCloudCopyAs(*store, Joined(), kCloudCopyGame, 2).value_or(""),
       CloudCopyProblem::kOtherFormat, "format version 2"},
      {"sealed with another build's key", Seal(*StoreIn(dir_.path() / "other", "another password")),
       CloudCopyProblem::kEdited, "does not match"},
      {"sealed with another salt", Seal(*StoreIn(dir_.path() / "salty", "", "another salt")), CloudCopyProblem::kEdited,
       "does not match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OpenedCloudCopy opened = OpenCloudCopy(*store, c.bytes);
    EXPECT_EQ(opened.problem, c.problem) << opened.detail;
    EXPECT_NE(opened.detail.find(c.detail), std::string::npos) << opened.detail;
    // A refused copy must hand back no records, so a caller that overlooks the problem has nothing
    // to load.
    EXPECT_TRUE(opened.joined.empty());
    EXPECT_FALSE(DescribeCloudProblem(opened.problem).empty());
  }
}

TEST_F(CloudCopyTest, NoCutAndNoChangedByteEverOpens) {
  auto store = StoreIn(dir_.path() / "device");
  // Short records, 58 bytes, keep the two loops below small, since they open the copy once for
  // each length and twice for each byte.
  const std::string sealed = Seal(*store, "Moto1Status:2#Slot1Status:1#MoneySave:0#Level:1#PlayTime:5");
  // Runs from the empty string up to one byte short of the whole. The reason varies with where the
  // cut falls, so only success is ruled out.
  for (std::size_t size = 0; size < sealed.size(); ++size)
    EXPECT_NE(OpenCloudCopy(*store, sealed.substr(0, size)).problem, CloudCopyProblem::kNone) << "cut to " << size;
  for (std::size_t at = 0; at < sealed.size(); ++at)
    for (unsigned char flip : {0x01, 0x80}) {
      // Starts again from the intact copy, so exactly one bit differs in each attempt: the lowest
      // with 0x01, the highest with 0x80.
      std::string changed = sealed;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      EXPECT_NE(OpenCloudCopy(*store, changed).problem, CloudCopyProblem::kNone) << "byte " << at << " ^ " << int(flip);
    }
}

TEST_F(CloudCopyTest, TheCloudKeyIsNotThePlayersCopyKey) {
  // The same header and records sealed for the player's own copies: another key, refused.
  auto store = StoreIn(dir_.path() / "device");
  const std::string sealed = Seal(*store);
  const std::size_t header = 4 + 1 + 1 + kCloudCopyGame.size() + 4;
  // Sealing the same records under the same header leaves the key as the difference, which is why
  // the refusal expected below is kEdited and not a complaint about length or header.
  const std::optional<std::string> progress = store->Seal("progress", sealed.substr(0, header), Joined());
  ASSERT_TRUE(progress);
  const OpenedCloudCopy opened = OpenCloudCopy(*store, sealed.substr(0, header) + *progress);
  EXPECT_EQ(opened.problem, CloudCopyProblem::kEdited) << opened.detail;
}

TEST_F(CloudCopyTest, TheWorldsFormsAreRefusedForWhatTheyAreNamed) {
  auto store = StoreIn(dir_.path() / "device");
  struct Case {
    const char* form;
    CloudCopyProblem problem;
  } cases[] = {
      {"sealed", CloudCopyProblem::kNone},         {"plain", CloudCopyProblem::kNotSealed},
      {"edited", CloudCopyProblem::kEdited},       {"cut", CloudCopyProblem::kTruncated},
      {"foreign", CloudCopyProblem::kForeign},     {"other-format", CloudCopyProblem::kOtherFormat},
      {"other-key", CloudCopyProblem::kEdited},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const std::optional<std::string> bytes = CloudCopyInForm(*store, Joined(), c.form);
    // ASSERT ends the whole test, not just this form, because the next line dereferences the
    // result.
    ASSERT_TRUE(bytes);
    const OpenedCloudCopy opened = OpenCloudCopy(*store, *bytes);
    EXPECT_EQ(opened.problem, c.problem) << opened.detail;
    if (c.problem == CloudCopyProblem::kNone) {
      EXPECT_EQ(opened.joined, Joined());
    }
  }
  // An unknown form name yields no bytes at all, rather than falling back to a good copy.
  EXPECT_FALSE(CloudCopyInForm(*store, Joined(), "scrambled"));
  // Checked after the loop because the "other-key" form has to have run for a second store to have
  // left a folder behind.
  EXPECT_FALSE(fs::exists(store->path().parent_path() / "another-build")) << "the other build's store wrote nothing";
}

}  // namespace
}  // namespace game
