// The encrypted settings store: string keys to string values, kept in one file of the data folder.
//
// The file is encrypted with XChaCha20-Poly1305 under a key that Argon2id derives from the build's
// password and salt (once per process for each pair). Every save replaces the file atomically and
// keeps the previous good file beside it as a backup, so a process killed in the middle of a save
// leaves either the old or the new settings. A damaged file is reported in the log and the backup
// is used; the store never crashes on bad input and never resets silently while a good copy exists.
//
// A file that cannot be read now (a permission taken away, a read error, no file handles left) is
// not damage: the store then saves nothing for the rest of its life, so that the unread file is
// never replaced, and says so. A damaged file is never deleted by a save either: it is moved aside
// under a name with the time of the move (the newest few are kept). Files are opened so that a
// symbolic link, a pipe or a device in their place is refused, and temporary files are created
// anew each time; whatever else stands where a temporary or backup file goes is cleared away.
//
// One store object is used from one thread at a time (the main thread); only the key cache behind
// it is shared, and that is thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/store_files.h"

namespace engine {

/// Cost of the Argon2id key derivation. The values are written into every settings file, so a
/// later build that changes them can still read files written with the old ones.
struct KeyDerivationLimits {
  std::uint32_t ops = 0;        // passes over memory
  std::uint32_t memory_kib = 0; // working memory in KiB

  /// The game's setting: libsodium's interactive passes (2) with 19 MiB of memory, the Argon2id
  /// minimum the OWASP password-storage guidance gives for 2 passes (about 21 ms on a desktop
  /// core). libsodium's interactive memory, 64 MiB, costs four times as long and a 64 MiB burst
  /// at every start, which a low-end phone may answer by killing the app; it would buy little,
  /// since the password and salt ship inside the package.
  static KeyDerivationLimits Phone();
  /// The cheapest limits libsodium accepts (1 pass, 8 KiB). For tests that need many keys.
  static KeyDerivationLimits TestOnlyMinimal();

  friend bool operator==(const KeyDerivationLimits&, const KeyDerivationLimits&) = default;
};

class SecurePrefs {
 public:
  /// Where the values of an open store came from.
  enum class Source {
    kNew,     // no file and no backup: a first start
    kMain,    // the settings file
    kBackup,  // the settings file was missing or damaged; the backup was good (logged)
    kReset,   // both were damaged: started empty (logged)
    kNoKey,   // the key could not be derived (no memory): nothing read, Save refuses (logged)
    kNotRead, // a file could not be read for now (not damage): the backup's values when it was
              // good, else empty; Save refuses until the store is opened again (logged)
  };

  /// Why the last Save failed.
  enum class SaveProblem {
    kNone,
    kNotRead,     // the store could not read its files when it was opened (Source::kNotRead)
    kNoKey,       // there is no key (Source::kNoKey)
    kNoSpace,     // the disk (or the user's quota) is full
    kNotWritable, // the folder or a file may not be written (read-only, permissions)
    kOther,       // any other refusal of the file system
  };

  /// How many files set aside as damaged a folder keeps ("settings.dat.damaged-<UTC time>").
  static constexpr int kDamagedFilesKept = 3;

  static constexpr std::string_view kDefaultFileName = "settings.dat";

  /// Opens `folder`/`file_name` (nothing is written until Save). Derives the key from `password`
  /// and `salt` unless this process already did for the same pair and limits; neither string is
  /// kept. Throws std::invalid_argument for limits outside what a settings file may record.
  /// A file whose header asks for a costlier derivation than these limits or the phone's
  /// (whichever is higher) is damaged, found so before any work is done on it. `files`: the
  /// file-system calls (null: the system's).
  SecurePrefs(std::filesystem::path folder, std::string file_name, std::string_view password,
              std::string_view salt, KeyDerivationLimits limits = KeyDerivationLimits::Phone(),
              std::shared_ptr<StoreFiles> files = nullptr);
  ~SecurePrefs();
  SecurePrefs(const SecurePrefs&) = delete;
  SecurePrefs& operator=(const SecurePrefs&) = delete;

  bool HasKey(std::string_view key) const;
  /// The value under `key`, or `fallback` when there is none.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  /// Values may hold any bytes, NUL included; tens of KiB are normal.
  void SetString(std::string_view key, std::string value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Writes every value to disk, atomically. False (with a log line saying why) when the file
  /// system refused or the store could not read its files when opened; the values in memory stay
  /// as they are and the previous file stays readable.
  bool Save();
  /// Why the last Save failed (kNone after a Save that succeeded, or before the first).
  SaveProblem last_save_problem() const { return last_save_problem_; }

  /// Seals `plain` for keeping outside the store: XChaCha20-Poly1305 under a key of its own that
  /// libsodium's key derivation makes from the store's key for `purpose` (exactly 8 characters,
  /// such as "progress"), with `associated` authenticated but not hidden. The nonce (24 bytes)
  /// comes first. Only a store opened with the same password and salt opens it again; nullopt
  /// when the store has no key. Throws std::invalid_argument for a purpose of another length.
  std::optional<std::string> Seal(std::string_view purpose, std::string_view associated, std::string_view plain) const;
  /// The text Seal sealed, or nullopt when `sealed` was changed in any way, is cut short, was
  /// sealed for another purpose or associated data, or with another store's key.
  std::optional<std::string> Unseal(std::string_view purpose, std::string_view associated, std::string_view sealed) const;
  /// Bytes a seal adds to its text (the nonce and the tag).
  static std::size_t SealOverhead();

  Source source() const { return source_; }
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& backup_path() const { return backup_path_; }

  /// Key derivations this process has run so far (each one costs tens of milliseconds).
  static std::uint64_t KeyDerivationCount();
  /// Derives the key of (`password`, `salt`, `limits`) on a thread of its own, so that a store
  /// opened with them later in this process finds it made, or waits only for the rest of that
  /// derivation (the start's other work runs meanwhile); the copies of both strings are wiped
  /// once it is done. The future is ready when the derivation has ended. Throws
  /// std::invalid_argument for limits outside what a settings file may record.
  static std::future<void> DeriveKeyAhead(std::string password, std::string salt,
                                          KeyDerivationLimits limits = KeyDerivationLimits::Phone());

  struct Key;  // a derived key, kept in locked memory by the process-wide cache

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::filesystem::path backup_path_;
  KeyDerivationLimits limits_;
  std::shared_ptr<StoreFiles> files_;
  std::shared_ptr<const Key> key_;  // null when the derivation failed (out of memory)

  std::map<std::string, std::string, std::less<>> values_;
  Source source_ = Source::kNew;
  // The verified bytes of the settings file as it is on disk now; empty when that file is missing
  // or damaged. Save writes them as the backup, so a damaged file never replaces a good backup.
  std::vector<unsigned char> good_file_;
  // The settings file on disk is damaged: the next Save moves it aside instead of deleting it.
  bool main_damaged_ = false;
  // Why a file could not be read at opening (Source::kNotRead), for the log line of every Save.
  std::string not_read_;
  SaveProblem last_save_problem_ = SaveProblem::kNone;

  // Moves the damaged file at `path` aside and removes the oldest copies beyond the few kept; an
  // empty string, or what went wrong (`error`: its errno).
  std::string SetAsideDamaged(const std::filesystem::path& path, int& error);
  // Clears the place of a temporary file (`only_folders`: of the backup, where a rename replaces
  // anything but a folder); an empty string, or what stands there and will not go.
  std::string ClearWay(const std::filesystem::path& path, bool only_folders);
  // Writes `bytes` to a new temporary file `path` and waits until they are on the disk; an empty
  // string, or what went wrong (`error`: its errno).
  std::string WriteDurably(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                           int& error);
};

}  // namespace engine
