#include "engine/platform/secure_prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/faulty_store_files.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyDerivationLimits;
using engine::SecurePrefs;
using Source = SecurePrefs::Source;
using SaveProblem = SecurePrefs::SaveProblem;
using engine::testing::FaultyFiles;
using Values = std::map<std::string, std::string>;
using Bytes = std::vector<char>;

constexpr const char* kPassword = "q8VmR2xkT5pLw9ZcH";
constexpr const char* kSalt = "N3fYb7JsD1uGe6KaQo";
constexpr const char* kFile = "settings.dat";
constexpr std::size_t kPrefixBytes = 44;  // header and nonce in front of the ciphertext

const char* const kRecords[] = {"moto", "slot", "money", "others", "services"};

// Deterministic filler: the same (seed, size) always gives the same bytes.
std::string Filler(std::uint64_t seed, std::size_t size) {
  std::string text(size, '\0');
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (char& c : text) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    c = static_cast<char>('A' + state % 26);
  }
  return text;
}

// Five records of the sizes a real saved game has; `generation` changes every value.
Values GameRecords(int generation) {
  const std::string tag = "gen" + std::to_string(generation) + "|";
  return {
      {"moto", tag + Filler(generation * 5 + 0, 1800)},
      {"slot", tag + Filler(generation * 5 + 1, 3600)},
      {"money", tag + Filler(generation * 5 + 2, 30000)},
      {"others", tag + "LastBuyed:Moto7|Ærøskøbing|日本語|🏍|" + Filler(generation * 5 + 3, 1500)},
      {"services", tag + "ServicesAllow:True|PlayTime:1234.5|Ads:False" + std::string("\0nul", 4)},
  };
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

void FlipBit(const fs::path& path, std::size_t at) {
  Bytes bytes = ReadBytes(path);
  ASSERT_LT(at, bytes.size());
  bytes[at] ^= 0x10;
  WriteBytes(path, bytes);
}

bool Contains(const Bytes& haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// The names of the files a folder keeps as damaged copies of the settings file, oldest first.
std::vector<std::string> DamagedCopies(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;  // no folder yet: none
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(std::string(kFile) + ".damaged-", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SecurePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::Runtime::MakeCurrent(&runtime_);
    std::string pattern = testing::TempDir() + "secure_prefs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    engine::Runtime::MakeCurrent(previous_);
    fs::remove_all(dir_);
  }

  // Opens the store of `folder` through the fixture's file calls (no fault until a test sets one).
  std::unique_ptr<SecurePrefs> Open(const fs::path& folder, const char* password = kPassword,
                                    const char* salt = kSalt,
                                    KeyDerivationLimits limits = KeyDerivationLimits::Phone()) {
    return std::make_unique<SecurePrefs>(folder, kFile, password, salt, limits, files_);
  }

  // Stores `values` as the whole content and saves.
  static void SaveValues(SecurePrefs& prefs, const Values& values) {
    prefs.DeleteAll();
    for (const auto& [key, value] : values) prefs.SetString(key, value);
    ASSERT_TRUE(prefs.Save());
  }

  // Every key of `values` holds its value, and nothing else is there.
  static void ExpectValues(const SecurePrefs& prefs, const Values& values) {
    for (const auto& [key, value] : values) {
      EXPECT_TRUE(prefs.HasKey(key)) << key;
      EXPECT_EQ(prefs.GetString(key), value) << key;
    }
    for (const char* key : kRecords) EXPECT_EQ(prefs.HasKey(key), values.count(key) == 1) << key;
  }

  // Log lines written since the last ForgetLog.
  std::string LogText() {
    const auto lines = runtime_.log().Lines();
    std::string text;
    for (std::size_t i = log_start_; i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
  }
  bool Logged(std::string_view text) { return LogText().find(text) != std::string::npos; }
  void ForgetLog() { log_start_ = runtime_.log().Lines().size(); }

  engine::Runtime runtime_;
  engine::Runtime* previous_ = nullptr;
  std::size_t log_start_ = 0;
  fs::path dir_;
  std::shared_ptr<FaultyFiles> files_ = std::make_shared<FaultyFiles>();
};

TEST_F(SecurePrefsTest, ValuesSurviveReopenAndDeletesPersist) {
  const Values values = GameRecords(1);
  {
    auto prefs = Open(dir_);
    EXPECT_EQ(prefs->source(), Source::kNew);
    EXPECT_FALSE(prefs->HasKey("moto"));
    SaveValues(*prefs, values);
  }
  {
    auto prefs = Open(dir_);
    EXPECT_EQ(prefs->source(), Source::kMain);
    ExpectValues(*prefs, values);
    EXPECT_EQ(prefs->GetString("services").size(), values.at("services").size());  // NUL kept
    EXPECT_EQ(prefs->GetString("absent"), "");
    EXPECT_EQ(prefs->GetString("absent", "fallback"), "fallback");
    prefs->SetString("empty", "");
    prefs->DeleteKey("moto");
    prefs->DeleteKey("never there");
    ASSERT_TRUE(prefs->Save());
  }
  {
    auto prefs = Open(dir_);
    EXPECT_FALSE(prefs->HasKey("moto"));
    EXPECT_TRUE(prefs->HasKey("empty"));
    EXPECT_EQ(prefs->GetString("empty", "fallback"), "");
    EXPECT_EQ(prefs->GetString("money"), values.at("money"));
    prefs->DeleteAll();
    ASSERT_TRUE(prefs->Save());
  }
  auto prefs = Open(dir_);
  EXPECT_EQ(prefs->source(), Source::kMain);
  for (const char* key : kRecords) EXPECT_FALSE(prefs->HasKey(key));
  EXPECT_EQ(LogText(), "") << "a healthy store logs nothing";
}

TEST_F(SecurePrefsTest, FileHoldsNeitherValuesNorSecretsAndEveryWriteHasItsOwnNonce) {
  auto prefs = Open(dir_);
  SaveValues(*prefs, GameRecords(2));
  const Bytes first = ReadBytes(dir_ / kFile);
  ASSERT_TRUE(prefs->Save());  // same content again
  const Bytes second = ReadBytes(dir_ / kFile);

  for (const Bytes* file : {&first, &second}) {
    EXPECT_FALSE(Contains(*file, "LastBuyed:Moto7"));
    EXPECT_FALSE(Contains(*file, GameRecords(2).at("money").substr(0, 40)));
    EXPECT_FALSE(Contains(*file, kPassword));
    EXPECT_FALSE(Contains(*file, kSalt));
  }
  ASSERT_EQ(first.size(), second.size());
  EXPECT_FALSE(std::equal(first.begin() + 20, first.begin() + kPrefixBytes, second.begin() + 20))
      << "the nonce was reused";
  EXPECT_EQ(ReadBytes(dir_ / (std::string(kFile) + ".bak")), first) << "backup = previous file";
}

// Damage done to a good settings file, and what the log must say about it.
struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> apply;
  const char* logged;
};

std::vector<Damage> DamageCases(const fs::path& other_password_file) {
  return {
      {"truncated to half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); },
       "is truncated"},
      {"truncated inside the header", [](const fs::path& f) { fs::resize_file(f, 10); },
       "is truncated (10 bytes"},
      {"zero length", [](const fs::path& f) { fs::resize_file(f, 0); }, "is empty (zero length)"},
      {"bit flip in the values", [](const fs::path& f) { FlipBit(f, fs::file_size(f) / 2); },
       "cannot be decrypted"},
      {"bit flip in the tag", [](const fs::path& f) { FlipBit(f, fs::file_size(f) - 1); },
       "cannot be decrypted"},
      {"bit flip in the nonce", [](const fs::path& f) { FlipBit(f, 30); }, "cannot be decrypted"},
      {"bit flip in the reserved header bytes", [](const fs::path& f) { FlipBit(f, 6); },
       "cannot be decrypted"},
      {"bit flip in the signature", [](const fs::path& f) { FlipBit(f, 0); },
       "is not a settings file"},
      {"bit flip in the recorded length", [](const fs::path& f) { FlipBit(f, 19); },
       "damaged header"},
      {"bytes appended",
       [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "xyz"; },
       "3 bytes too many"},
      {"garbage of the same size",
       [](const fs::path& f) {
         const std::string junk = Filler(99, fs::file_size(f));
         WriteBytes(f, Bytes(junk.begin(), junk.end()));
       },
       "is not a settings file"},
      {"written with another password",
       [other_password_file](const fs::path& f) { fs::copy_file(other_password_file, f, fs::copy_options::overwrite_existing); },
       "written with another password"},
      {"missing", [](const fs::path& f) { fs::remove(f); }, "is missing"},
      {"a folder in its place",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       "is not a regular file"},
  };
}

TEST_F(SecurePrefsTest, DamagedFileFallsBackToTheBackupAndKeepsItGood) {
  const fs::path other = dir_ / "other";
  SaveValues(*Open(other, "another password!"), GameRecords(9));

  for (const Damage& damage : DamageCases(other / kFile)) {
    SCOPED_TRACE(damage.name);
    ForgetLog();
    const fs::path folder = dir_ / damage.name;
    {
      auto prefs = Open(folder);
      SaveValues(*prefs, GameRecords(1));  // becomes the backup
      SaveValues(*prefs, GameRecords(2));
    }
    damage.apply(folder / kFile);

    auto prefs = Open(folder);
    EXPECT_EQ(prefs->source(), Source::kBackup);
    ExpectValues(*prefs, GameRecords(1));
    const std::string log = LogText();
    EXPECT_NE(log.find(damage.logged), std::string::npos) << log;
    EXPECT_NE(log.find("using the backup settings.dat.bak"), std::string::npos) << log;

    // The next save replaces the damaged file without touching the good backup.
    SaveValues(*prefs, GameRecords(3));
    EXPECT_EQ(Open(folder)->source(), Source::kMain);
    ExpectValues(*Open(folder), GameRecords(3));
    if (std::string(damage.name) != "missing") {
      EXPECT_EQ(DamagedCopies(folder).size(), 1u) << "the damaged file was deleted";
    }
    fs::remove(folder / kFile);
    auto from_backup = Open(folder);
    EXPECT_EQ(from_backup->source(), Source::kBackup);
    ExpectValues(*from_backup, GameRecords(1));
  }
}

TEST_F(SecurePrefsTest, AnotherPasswordOrSaltStartsEmptyWithoutDestroyingTheFile) {
  struct Other {
    const char* name;
    const char* password;
    const char* salt;
  };
  const Other others[] = {{"password", "Q8VmR2xkT5pLw9ZcH", kSalt},
                          {"salt", kPassword, "N3fYb7JsD1uGe6KaQO"}};
  for (const Other& other : others) {
    SCOPED_TRACE(other.name);
    ForgetLog();
    const fs::path folder = dir_ / other.name;
    SaveValues(*Open(folder), GameRecords(4));
    const Bytes original = ReadBytes(folder / kFile);

    auto prefs = Open(folder, other.password, other.salt);
    EXPECT_EQ(prefs->source(), Source::kReset);
    ExpectValues(*prefs, {});
    EXPECT_TRUE(Logged("settings.dat cannot be decrypted (damaged, or written with another password)"))
        << LogText();
    EXPECT_TRUE(Logged("starting with empty settings")) << LogText();
    EXPECT_EQ(ReadBytes(folder / kFile), original) << "opening must not write";

    // Saving under the other secrets sets the unreadable file aside instead of deleting it.
    SaveValues(*prefs, GameRecords(5));
    const std::vector<std::string> aside = DamagedCopies(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(folder / aside[0]), original);
    ExpectValues(SecurePrefs(folder, aside[0], kPassword, kSalt), GameRecords(4));
    ExpectValues(*Open(folder, other.password, other.salt), GameRecords(5));
  }
}

TEST_F(SecurePrefsTest, BothFilesBadStartsEmptyWithALogLine) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& main, const fs::path& backup)> apply;
    std::vector<const char*> logged;
  };
  const Case cases[] = {
      {"both bit-flipped",
       [](const fs::path& m, const fs::path& b) {
         FlipBit(m, 100);
         FlipBit(b, 100);
       },
       {"settings.dat cannot be decrypted", "the backup settings.dat.bak cannot be decrypted"}},
      {"main missing, backup truncated",
       [](const fs::path& m, const fs::path& b) {
         fs::remove(m);
         fs::resize_file(b, 60);
       },
       {"settings.dat is missing", "the backup settings.dat.bak is truncated (60 of"}},
      {"main zero length, no backup",
       [](const fs::path& m, const fs::path& b) {
         fs::resize_file(m, 0);
         fs::remove(b);
       },
       {"settings.dat is empty (zero length)", "the backup settings.dat.bak is missing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetLog();
    const fs::path folder = dir_ / c.name;
    {
      auto prefs = Open(folder);
      SaveValues(*prefs, GameRecords(1));
      SaveValues(*prefs, GameRecords(2));
    }
    c.apply(folder / kFile, folder / "settings.dat.bak");

    auto prefs = Open(folder);
    EXPECT_EQ(prefs->source(), Source::kReset);
    ExpectValues(*prefs, {});
    for (const char* text : c.logged) EXPECT_TRUE(Logged(text)) << text << "\n" << LogText();
    EXPECT_TRUE(Logged("starting with empty settings")) << LogText();

    SaveValues(*prefs, GameRecords(3));
    auto reopened = Open(folder);
    EXPECT_EQ(reopened->source(), Source::kMain);
    ExpectValues(*reopened, GameRecords(3));
  }
}

TEST_F(SecurePrefsTest, FileSystemErrorsFailTheSaveAndKeepBothCopies) {
  const fs::path folder = dir_ / "data";
  const fs::path away = dir_ / "data.away";
  struct Case {
    const char* name;
    std::function<void()> block;
    std::function<void()> unblock;
    const char* logged;
    SaveProblem problem;
  };
  rlimit saved_limit{};
  const Case cases[] = {
      {"the folder is a file",
       [&] {
         fs::rename(folder, away);
         WriteBytes(folder, {'x'});
       },
       [&] {
         fs::remove(folder);
         fs::rename(away, folder);
       },
       "cannot create the folder", SaveProblem::kOther},
      {"the temporary file cannot be created",
       [&] { files_->Fail("create", "settings.dat.tmp", EACCES); },
       [&] { files_->Clear(); }, "cannot create settings.dat.tmp (Permission denied)", SaveProblem::kNotWritable},
      {"the backup cannot be written",
       [&] { files_->Fail("create", "settings.dat.bak.tmp", EROFS); },
       [&] { files_->Clear(); }, "cannot create settings.dat.bak.tmp (Read-only file system)", SaveProblem::kNotWritable},
      {"the disk fills up under the new file",
       [&] { files_->Fail("write", "settings.dat.tmp", ENOSPC); },
       [&] { files_->Clear(); }, "cannot write settings.dat.tmp (No space left on device)", SaveProblem::kNoSpace},
      {"the new file cannot reach the disk",
       [&] { files_->Fail("fsync", "settings.dat.tmp", EIO); },
       [&] { files_->Clear(); }, "cannot flush settings.dat.tmp to disk (Input/output error)", SaveProblem::kOther},
      {"the disk is full",  // as the kernel reports it when a write hits the file size limit
       [&] {
         signal(SIGXFSZ, SIG_IGN);
         getrlimit(RLIMIT_FSIZE, &saved_limit);
         rlimit small = saved_limit;
         small.rlim_cur = 8192;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         setrlimit(RLIMIT_FSIZE, &saved_limit);
         signal(SIGXFSZ, SIG_DFL);
       },
       "cannot write settings.dat.tmp", SaveProblem::kNoSpace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetLog();
    fs::remove_all(folder);
    auto prefs = Open(folder);
    SaveValues(*prefs, GameRecords(1));
    SaveValues(*prefs, GameRecords(2));
    for (const auto& [key, value] : GameRecords(3)) prefs->SetString(key, value);

    c.block();
    const bool saved = prefs->Save();
    c.unblock();

    EXPECT_FALSE(saved);
    EXPECT_EQ(prefs->last_save_problem(), c.problem);
    EXPECT_TRUE(Logged("could not save settings.dat")) << LogText();
    EXPECT_TRUE(Logged(c.logged)) << LogText();
    ExpectValues(*prefs, GameRecords(3));
    EXPECT_FALSE(fs::exists(folder / "settings.dat.tmp")) << "temporary file left behind";

    auto on_disk = Open(folder);  // the failed save changed nothing on disk
    EXPECT_EQ(on_disk->source(), Source::kMain);
    ExpectValues(*on_disk, GameRecords(2));
    fs::remove(folder / kFile);
    ExpectValues(*Open(folder), GameRecords(1));

    EXPECT_TRUE(prefs->Save());  // the same store saves once the trouble is gone
    EXPECT_EQ(prefs->last_save_problem(), SaveProblem::kNone);
    ExpectValues(*Open(folder), GameRecords(3));
  }
}

// A file that cannot be read now is not damage: the store keeps both files as they are, saves
// nothing however often it is asked, and a second such start changes nothing either; once the
// file reads again, the saved game is there.
TEST_F(SecurePrefsTest, ReadErrorAtOpeningKeepsBothFilesAndSavesNothing) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> prepare;  // before the fault
    std::vector<std::tuple<const char*, const char*, int>> faults;
    int values;      // the generation the store opens with (0: empty)
    const char* logged;
    Source after;    // once the fault is gone
    int after_values;
  };
  const Case cases[] = {
      {"the settings file may not be opened (owned by another user)", {}, {{"open", "settings.dat", EACCES}}, 1,
       "settings.dat cannot be read (Permission denied); using the backup settings.dat.bak", Source::kMain, 2},
      {"no file handles left", {}, {{"open", "settings.dat", EMFILE}, {"open", "settings.dat.bak", EMFILE}}, 0,
       "settings.dat cannot be read (Too many open files) and the backup settings.dat.bak cannot be read",
       Source::kMain, 2},
      {"a read error in the settings file", {}, {{"read", "settings.dat", EIO}}, 1,
       "settings.dat cannot be read (Input/output error)", Source::kMain, 2},
      {"main missing, backup unreadable", [](const fs::path& f) { fs::remove(f / kFile); },
       {{"open", "settings.dat.bak", EACCES}}, 0,
       "settings.dat is missing and the backup settings.dat.bak cannot be read (Permission denied)", Source::kBackup, 1},
      {"main damaged, backup unreadable", [](const fs::path& f) { FlipBit(f / kFile, 100); },
       {{"read", "settings.dat.bak", EIO}}, 0,
       "settings.dat cannot be decrypted (damaged, or written with another password) and the backup settings.dat.bak "
       "cannot be read (Input/output error)",
       Source::kBackup, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetLog();
    files_->Clear();
    const fs::path folder = dir_ / c.name;
    {
      auto prefs = Open(folder);
      SaveValues(*prefs, GameRecords(1));  // becomes the backup
      SaveValues(*prefs, GameRecords(2));
    }
    if (c.prepare) c.prepare(folder);
    const Bytes main_before = fs::exists(folder / kFile) ? ReadBytes(folder / kFile) : Bytes{};
    const Bytes backup_before = ReadBytes(folder / "settings.dat.bak");
    for (const auto& [call, name, error] : c.faults) files_->Fail(call, name, error);

    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      auto prefs = Open(folder);
      EXPECT_EQ(prefs->source(), Source::kNotRead);
      ExpectValues(*prefs, c.values ? GameRecords(c.values) : Values{});
      EXPECT_TRUE(Logged(c.logged)) << LogText();
      EXPECT_TRUE(Logged("nothing is saved until the files can be read")) << LogText();
      // A new game played on top of it is never written.
      for (const auto& [key, value] : GameRecords(7)) prefs->SetString(key, value);
      EXPECT_FALSE(prefs->Save());
      EXPECT_FALSE(prefs->Save());
      EXPECT_EQ(prefs->last_save_problem(), SaveProblem::kNotRead);
      EXPECT_TRUE(Logged("when the game started; nothing is saved until it can be read")) << LogText();
      EXPECT_EQ(fs::exists(folder / kFile) ? ReadBytes(folder / kFile) : Bytes{}, main_before);
      EXPECT_EQ(ReadBytes(folder / "settings.dat.bak"), backup_before);
      EXPECT_TRUE(DamagedCopies(folder).empty());
      EXPECT_FALSE(fs::exists(folder / "settings.dat.tmp"));
    }

    files_->Clear();
    auto healthy = Open(folder);
    EXPECT_EQ(healthy->source(), c.after);
    ExpectValues(*healthy, GameRecords(c.after_values));
  }
}

// Every damaged file a save moves aside is kept under a name of its own with the time it was set
// aside, never written over by a later one; the newest few are kept.
TEST_F(SecurePrefsTest, DamagedFilesAreKeptWithTheirTimeAndNeverOverwritten) {
  const fs::path folder = dir_ / "data";
  std::vector<Bytes> damaged;  // every damaged file, in the order they were set aside
  SaveValues(*Open(folder), GameRecords(0));  // the backup of the first round
  for (int round = 1; round <= SecurePrefs::kDamagedFilesKept + 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SaveValues(*Open(folder), GameRecords(round));
    FlipBit(folder / kFile, 60 + static_cast<std::size_t>(round));
    damaged.push_back(ReadBytes(folder / kFile));
    auto prefs = Open(folder);
    ASSERT_EQ(prefs->source(), Source::kBackup);
    SaveValues(*prefs, GameRecords(round + 100));

    const std::vector<std::string> copies = DamagedCopies(folder);
    const std::size_t kept = std::min<std::size_t>(damaged.size(), SecurePrefs::kDamagedFilesKept);
    ASSERT_EQ(copies.size(), kept);
    for (std::size_t i = 0; i < kept; ++i) {
      EXPECT_EQ(ReadBytes(folder / copies[i]), damaged[damaged.size() - kept + i]) << copies[i];
      // settings.dat.damaged-YYYYMMDDTHHMMSSZ, with "-02" for a second one in the same second
      const std::string stamp = copies[i].substr(std::string(kFile).size() + 9, 16);
      EXPECT_EQ(stamp.size(), 16u);
      EXPECT_EQ(stamp[8], 'T') << copies[i];
      EXPECT_EQ(stamp[15], 'Z') << copies[i];
    }
  }
}

// A damaged header that asks for a costly key derivation (a phone killing the app at every start
// before the file is ever set aside) is damage, found before any key is derived for it.
TEST_F(SecurePrefsTest, HeaderAskingForACostlierDerivationThanThisBuildWritesIsDamage) {
  struct Case {
    const char* name;
    std::uint32_t ops, memory_kib;
  };
  const KeyDerivationLimits phone = KeyDerivationLimits::Phone();
  const Case cases[] = {
      {"256 MiB of memory", phone.ops, 256u * 1024},
      {"one KiB more than the phone's", phone.ops, phone.memory_kib + 1},
      {"eight passes", 8, phone.memory_kib},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetLog();
    const fs::path folder = dir_ / c.name;
    {
      auto prefs = Open(folder);
      SaveValues(*prefs, GameRecords(1));
      SaveValues(*prefs, GameRecords(2));
    }
    Bytes file = ReadBytes(folder / kFile);
    for (int i = 0; i < 4; ++i) {
      file[8 + i] = static_cast<char>(c.ops >> (8 * i));
      file[12 + i] = static_cast<char>(c.memory_kib >> (8 * i));
    }
    WriteBytes(folder / kFile, file);

    const std::uint64_t derivations = SecurePrefs::KeyDerivationCount();
    auto prefs = Open(folder);
    EXPECT_EQ(SecurePrefs::KeyDerivationCount(), derivations) << "a key was derived for the damaged header";
    EXPECT_EQ(prefs->source(), Source::kBackup);
    ExpectValues(*prefs, GameRecords(1));
    EXPECT_TRUE(Logged("settings.dat has a damaged header (it asks for a key derivation of")) << LogText();
  }
}

// What may stand where the store's files go: a pipe is never waited on, a symbolic link never
// followed, a folder in the place of a temporary or backup file is cleared away (a folder with
// something in it is moved aside whole), and every save afterwards works.
TEST_F(SecurePrefsTest, PipesLinksAndFoldersInTheWayNeitherHangNorBlockNorRedirectASave) {
  const fs::path elsewhere = dir_ / "elsewhere";
  SaveValues(*Open(elsewhere), GameRecords(9));
  const fs::path victim = dir_ / "victim.txt";
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> plant;
    Source opens;
    int values;
    const char* logged;  // "" for nothing in particular
  };
  const Case cases[] = {
      {"a pipe as the settings file",
       [](const fs::path& f) {
         fs::remove(f / kFile);
         ASSERT_EQ(mkfifo((f / kFile).c_str(), 0600), 0);
       },
       Source::kBackup, 1, "settings.dat is not a regular file"},
      {"a pipe as the backup, no settings file",
       [](const fs::path& f) {
         fs::remove(f / kFile);
         fs::remove(f / "settings.dat.bak");
         ASSERT_EQ(mkfifo((f / "settings.dat.bak").c_str(), 0600), 0);
       },
       Source::kReset, 0, "the backup settings.dat.bak is not a regular file"},
      {"a link to another game's settings as the settings file",
       [&](const fs::path& f) {
         fs::remove(f / kFile);
         fs::create_symlink(elsewhere / kFile, f / kFile);
       },
       Source::kBackup, 1, "settings.dat is a symbolic link"},
      {"a link to a victim as the temporary file",
       [&](const fs::path& f) { fs::create_symlink(victim, f / "settings.dat.tmp"); }, Source::kMain, 2, ""},
      {"a link to a victim as the backup's temporary file",
       [&](const fs::path& f) { fs::create_symlink(victim, f / "settings.dat.bak.tmp"); }, Source::kMain, 2, ""},
      {"a pipe as the temporary file",
       [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "settings.dat.tmp").c_str(), 0600), 0); }, Source::kMain, 2, ""},
      {"an empty folder as the temporary file",
       [](const fs::path& f) { fs::create_directory(f / "settings.dat.tmp"); }, Source::kMain, 2,
       "removed an empty folder that stood where settings.dat.tmp goes"},
      {"a folder with a file in it as the backup's temporary file",
       [](const fs::path& f) {
         fs::create_directory(f / "settings.dat.bak.tmp");
         WriteBytes(f / "settings.dat.bak.tmp" / "keep.txt", {'k'});
       },
       Source::kMain, 2, "moved the folder settings.dat.bak.tmp out of the way, to settings.dat.bak.tmp.in-the-way-"},
      {"a folder with a file in it as the backup",
       [](const fs::path& f) {
         fs::remove(f / "settings.dat.bak");
         fs::create_directory(f / "settings.dat.bak");
         WriteBytes(f / "settings.dat.bak" / "keep.txt", {'k'});
       },
       Source::kMain, 2, "moved the folder settings.dat.bak out of the way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetLog();
    const fs::path folder = dir_ / c.name;
    WriteBytes(victim, {'v', 'i', 'c', 't', 'i', 'm'});
    {
      auto prefs = Open(folder);
      SaveValues(*prefs, GameRecords(1));
      SaveValues(*prefs, GameRecords(2));
    }
    c.plant(folder);

    // Opening must not wait for a writer of a pipe; if it does, the test opens the pipe's other
    // end so that the store (and the test) can go on, and fails.
    auto opening = std::async(std::launch::async, [&] { return Open(folder); });
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "opening the store waits on a pipe";
      for (const char* name : {kFile, "settings.dat.bak"}) {
        const int fd = ::open((folder / name).c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
    auto prefs = opening.get();
    EXPECT_EQ(prefs->source(), c.opens);
    ExpectValues(*prefs, c.values ? GameRecords(c.values) : Values{});

    for (int save = 3; save <= 4; ++save) {
      SCOPED_TRACE("save " + std::to_string(save));
      for (const auto& [key, value] : GameRecords(save)) prefs->SetString(key, value);
      EXPECT_TRUE(prefs->Save()) << LogText();
      auto reopened = Open(folder);
      EXPECT_EQ(reopened->source(), Source::kMain);
      ExpectValues(*reopened, GameRecords(save));
    }
    if (*c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << LogText();
    }
    EXPECT_EQ(ReadBytes(victim), (Bytes{'v', 'i', 'c', 't', 'i', 'm'})) << "a link was written through";
    EXPECT_EQ(ReadBytes(elsewhere / kFile).size(), fs::file_size(elsewhere / kFile));
    ExpectValues(*Open(elsewhere), GameRecords(9));
    struct stat info {};
    ASSERT_EQ(lstat((folder / kFile).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    ASSERT_EQ(lstat((folder / "settings.dat.bak").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // What stood in the way and held something is still there, beside the store.
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().find(".in-the-way-") != std::string::npos) {
        EXPECT_TRUE(fs::exists(entry.path() / "keep.txt"));
      }
    }
  }
}

TEST_F(SecurePrefsTest, FilesRecordTheirKeyDerivationLimits) {
  const KeyDerivationLimits old_limits = KeyDerivationLimits::TestOnlyMinimal();
  const KeyDerivationLimits new_limits{old_limits.ops, old_limits.memory_kib * 2};
  SaveValues(*Open(dir_, kPassword, kSalt, old_limits), GameRecords(1));

  // A build with other limits still reads the old file, and writes its own limits from then on.
  auto prefs = Open(dir_, kPassword, kSalt, new_limits);
  EXPECT_EQ(prefs->source(), Source::kMain);
  ExpectValues(*prefs, GameRecords(1));
  SaveValues(*prefs, GameRecords(2));
  const Bytes file = ReadBytes(dir_ / kFile);
  ASSERT_GE(file.size(), 16u);
  EXPECT_EQ(static_cast<unsigned char>(file[12]) | static_cast<unsigned char>(file[13]) << 8,
            static_cast<int>(new_limits.memory_kib));
  ExpectValues(*Open(dir_, kPassword, kSalt, old_limits), GameRecords(2));

  const KeyDerivationLimits invalid[] = {{0, 19456}, {2, 4}, {9, 19456}, {2, 512 * 1024}};
  for (const KeyDerivationLimits& limits : invalid)
    EXPECT_THROW(Open(dir_, kPassword, kSalt, limits), std::invalid_argument);
}

TEST_F(SecurePrefsTest, ConcurrentOpensDeriveTheKeyOnce) {
  const char* salt = "fresh salt threads";  // a pair no other test uses
  const std::uint64_t before = SecurePrefs::KeyDerivationCount();
  std::vector<std::thread> threads;
  std::vector<int> ok(8, 0);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      const fs::path folder = dir_ / std::to_string(i);
      SecurePrefs prefs(folder, kFile, kPassword, salt);
      prefs.SetString("moto", std::to_string(i));
      ok[i] = prefs.Save() && SecurePrefs(folder, kFile, kPassword, salt).GetString("moto") ==
                                  std::to_string(i);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ok, std::vector<int>(8, 1));
  EXPECT_EQ(SecurePrefs::KeyDerivationCount() - before, 1u);
}

// A key derived ahead (while the start does other work) is the one a store opened afterwards
// uses: that store derives nothing, and what it saves opens again; a store opened while the
// derivation runs waits for it instead of deriving the key a second time.
TEST_F(SecurePrefsTest, AKeyDerivedAheadIsTheOneTheStoreOpensWith) {
  struct Case {
    const char* salt;  // a pair no other test uses
    bool wait_first;   // the derivation has ended before the store opens
  } cases[] = {{"fresh salt ahead, ended", true}, {"fresh salt ahead, running", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.salt);
    const std::uint64_t before = SecurePrefs::KeyDerivationCount();
    std::future<void> ahead = SecurePrefs::DeriveKeyAhead(kPassword, c.salt);
    if (c.wait_first) {
      ahead.get();
      EXPECT_EQ(SecurePrefs::KeyDerivationCount() - before, 1u);
    }
    const fs::path folder = dir_ / c.salt;
    {
      SecurePrefs prefs(folder, kFile, kPassword, c.salt);
      SaveValues(prefs, GameRecords(3));
    }
    if (ahead.valid()) ahead.get();
    EXPECT_EQ(SecurePrefs::KeyDerivationCount() - before, 1u) << "the key was derived twice";
    ExpectValues(SecurePrefs(folder, kFile, kPassword, c.salt), GameRecords(3));
  }
  EXPECT_THROW(SecurePrefs::DeriveKeyAhead(kPassword, kSalt, {0, 19456}), std::invalid_argument);
}

// The value a child process writes under `key` in its save number `save`: it names both, and its
// size changes from save to save so that a mix of two saves could not pass for one.
std::string KillTestValue(int child, int save, std::string_view key) {
  const std::uint64_t seed = static_cast<std::uint64_t>(child) * 1000003 + save * 7919 + key[0];
  const std::size_t size = 200 + seed % (key == "money" ? 30000 : 4000);
  return std::to_string(child) + ":" + std::to_string(save) + ":" + Filler(seed, size);
}

// Kills a process that saves in a loop at random moments, then opens the store each time: it must
// hold the last confirmed save or the one in progress, read from the main file, never a mix, never
// garbage, and never nothing once a save has been confirmed.
// TW_KILL_TRIALS sets the number of kills (the long-test label runs 1 000).
TEST_F(SecurePrefsTest, KilledInTheMiddleOfSavesOpensWithTheOldOrTheNewContent) {
  const char* trials = std::getenv("TW_KILL_TRIALS");
  const int kKills = trials && std::atoi(trials) > 0 ? std::atoi(trials) : 120;
  const fs::path folder = dir_ / "data";
  Open(folder);  // derives the key here: every child inherits it

  // A save's duration on this machine sets the range of the kill moments.
  const fs::path probe = dir_ / "probe";
  auto probe_prefs = Open(probe);
  const auto start = std::chrono::steady_clock::now();
  for (int save = 0; save < 5; ++save) {
    for (const char* key : kRecords) probe_prefs->SetString(key, KillTestValue(0, save, key));
    ASSERT_TRUE(probe_prefs->Save());
  }
  const auto save_time = (std::chrono::steady_clock::now() - start) / 5;
  const auto seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> delay_us(
      0, 3 * std::chrono::duration_cast<std::chrono::microseconds>(save_time).count() + 100);

  int last_child = -1, last_save = -1;  // what the store held after the previous kill
  int kills_after_a_save = 0, unconfirmed_landed = 0;
  for (int child = 1; child <= kKills; ++child) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SecurePrefs prefs(folder, kFile, kPassword, kSalt);
      const char ready = 'r';
      if (write(fds[1], &ready, 1) != 1) _exit(3);
      for (std::int32_t save = 0;; ++save) {
        for (const char* key : kRecords) prefs.SetString(key, KillTestValue(child, save, key));
        if (!prefs.Save()) _exit(2);
        if (write(fds[1], &save, sizeof save) != sizeof save) _exit(3);
      }
    }
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    // Every other child is killed only after its first save has landed, so a loaded machine
    // (where the measured save time says little) still puts enough kills among the saves; the
    // others may also die before their first save.
    int confirmed = -1;
    if (child % 2 == 0) {
      ASSERT_EQ(read(fds[0], &confirmed, sizeof confirmed), static_cast<ssize_t>(sizeof confirmed));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child failed: " << status;
    for (std::int32_t save; read(fds[0], &save, sizeof save) == sizeof save;) confirmed = save;
    close(fds[0]);

    ForgetLog();
    auto prefs = Open(folder);
    ASSERT_EQ(LogText(), "") << "after kill " << child;
    ASSERT_TRUE(DamagedCopies(folder).empty()) << "after kill " << child;
    int found_child = -1, found_save = -1;
    if (prefs->HasKey("moto")) {
      ASSERT_EQ(prefs->source(), Source::kMain);
      ASSERT_EQ(std::sscanf(prefs->GetString("moto").c_str(), "%d:%d:", &found_child, &found_save), 2);
      for (const char* key : kRecords)
        ASSERT_EQ(prefs->GetString(key), KillTestValue(found_child, found_save, key))
            << "kill " << child << ", record " << key;
    }
    if (confirmed >= 0) {
      ++kills_after_a_save;
      ASSERT_EQ(found_child, child);
      ASSERT_TRUE(found_save == confirmed || found_save == confirmed + 1)
          << "kill " << child << ": found save " << found_save << ", confirmed " << confirmed;
      unconfirmed_landed += found_save == confirmed + 1;
    } else {
      const bool unchanged = found_child == last_child && found_save == last_save;
      const bool first_landed = found_child == child && found_save == 0;
      ASSERT_TRUE(unchanged || first_landed) << "kill " << child << ": found " << found_child
                                             << ":" << found_save;
    }
    last_child = found_child;
    last_save = found_save;
  }
  // The kills must have landed among saves, not only before the first one.
  EXPECT_GE(kills_after_a_save, kKills / 4);
  RecordProperty("kills_after_a_save", kills_after_a_save);
  RecordProperty("unconfirmed_save_landed", unconfirmed_landed);
  std::printf("%d kills, %d of them after a finished save (%d with the save in progress landed): every start read "
              "the settings file, none lost a finished save\n",
              kKills, kills_after_a_save, unconfirmed_landed);
}

// A seal for a copy kept outside the store opens only with the same store key, purpose and
// associated data, and only unchanged: every byte of it counts.
TEST_F(SecurePrefsTest, ASealOpensOnlyUnchangedWithTheSameKeyPurposeAndHeader) {
  const auto limits = KeyDerivationLimits::TestOnlyMinimal();
  auto prefs = Open(dir_, kPassword, kSalt, limits);
  const std::string plain = "Moto1Status:2|Moto1Letter:|Moto1Price:300#" + Filler(3, 5000);
  const std::optional<std::string> sealed = prefs->Seal("progress", "header", plain);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), plain.size() + SecurePrefs::SealOverhead());
  EXPECT_EQ(sealed->find("Moto1Status"), std::string::npos);  // the text is hidden, not only signed
  EXPECT_EQ(prefs->Unseal("progress", "header", *sealed), plain);
  // Two seals of the same text differ (a fresh nonce each time) and both open.
  const std::optional<std::string> again = prefs->Seal("progress", "header", plain);
  EXPECT_NE(again, sealed);
  EXPECT_EQ(prefs->Unseal("progress", "header", *again), plain);
  // The same password and salt in another store (another folder, another process) open it.
  const fs::path elsewhere = dir_ / "elsewhere";
  EXPECT_EQ(Open(elsewhere, kPassword, kSalt, limits)->Unseal("progress", "header", *sealed), plain);

  // Every byte: nonce, text and tag.
  for (std::size_t at = 0; at < sealed->size(); at += at < 40 || at + 40 > sealed->size() ? 1 : 97) {
    std::string changed = *sealed;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_FALSE(prefs->Unseal("progress", "header", changed)) << "byte " << at;
  }
  struct Case {
    const char* what;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"cut short by one byte", prefs->Unseal("progress", "header", sealed->substr(0, sealed->size() - 1))},
      {"a byte added", prefs->Unseal("progress", "header", *sealed + "x")},
      {"shorter than a nonce and a tag", prefs->Unseal("progress", "header", sealed->substr(0, 39))},
      {"empty", prefs->Unseal("progress", "header", "")},
      {"another header", prefs->Unseal("progress", "headex", *sealed)},
      {"another purpose", prefs->Unseal("settings", "header", *sealed)},
      {"another password", Open(dir_ / "a", "another password!", kSalt, limits)->Unseal("progress", "header", *sealed)},
      {"another salt", Open(dir_ / "b", kPassword, "another salt here!", limits)->Unseal("progress", "header", *sealed)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.opened) << c.what;
  EXPECT_THROW(prefs->Seal("short", "", plain), std::invalid_argument);
  EXPECT_THROW(prefs->Unseal("much too long", "", *sealed), std::invalid_argument);
}

}  // namespace
