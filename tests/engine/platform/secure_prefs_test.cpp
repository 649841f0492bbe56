#include "engine/platform/secure_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyDerivationLimits;
using engine::SecurePrefs;
using Source = SecurePrefs::Source;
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

  std::unique_ptr<SecurePrefs> Open(const fs::path& folder, const char* password = kPassword,
                                    const char* salt = kSalt,
                                    KeyDerivationLimits limits = KeyDerivationLimits::Phone()) {
    return std::make_unique<SecurePrefs>(folder, kFile, password, salt, limits);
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
      EXPECT_TRUE(fs::exists(folder / "settings.dat.damaged")) << "the damaged file was deleted";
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
    EXPECT_EQ(ReadBytes(folder / "settings.dat.damaged"), original);
    ExpectValues(SecurePrefs(folder, "settings.dat.damaged", kPassword, kSalt), GameRecords(4));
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
       "cannot create the folder"},
      {"the temporary file cannot be created",
       [&] { fs::create_directory(folder / "settings.dat.tmp"); },
       [&] { fs::remove(folder / "settings.dat.tmp"); }, "cannot create settings.dat.tmp"},
      {"the backup cannot be written",
       [&] { fs::create_directory(folder / "settings.dat.bak.tmp"); },
       [&] { fs::remove(folder / "settings.dat.bak.tmp"); }, "cannot create settings.dat.bak.tmp"},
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
       "cannot write settings.dat.tmp"},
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
    ExpectValues(*Open(folder), GameRecords(3));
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
TEST_F(SecurePrefsTest, KilledInTheMiddleOfSavesOpensWithTheOldOrTheNewContent) {
  constexpr int kKills = 120;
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
