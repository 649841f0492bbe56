// The encrypted settings store: string keys to string values, kept in one file of the data folder.
//
// The file is encrypted with XChaCha20-Poly1305 under a key that Argon2id derives from the build's
// password and salt (once per process for each pair). Every save replaces the file atomically and
// keeps the previous good file beside it as a backup, so a process killed in the middle of a save
// leaves either the old or the new settings. A damaged file is reported in the log and the backup
// is used; the store never crashes on bad input and never resets silently while a good copy exists.
//
// One store object is used from one thread at a time (the main thread); only the key cache behind
// it is shared, and that is thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    kReset,   // both were damaged or unreadable: started empty (logged)
    kNoKey,   // the key could not be derived (no memory): nothing read, Save refuses (logged)
  };

  static constexpr std::string_view kDefaultFileName = "settings.dat";

  /// Opens `folder`/`file_name` (nothing is written until Save). Derives the key from `password`
  /// and `salt` unless this process already did for the same pair and limits; neither string is
  /// kept. Throws std::invalid_argument for limits outside what a settings file may record.
  SecurePrefs(std::filesystem::path folder, std::string file_name, std::string_view password,
              std::string_view salt, KeyDerivationLimits limits = KeyDerivationLimits::Phone());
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

  /// Writes every value to disk, atomically. False (with a log line) when the file system refused;
  /// the values in memory stay as they are and the previous file stays readable.
  bool Save();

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

  struct Key;  // a derived key, kept in locked memory by the process-wide cache

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::filesystem::path backup_path_;
  KeyDerivationLimits limits_;
  std::shared_ptr<const Key> key_;  // null when the derivation failed (out of memory)

  std::map<std::string, std::string, std::less<>> values_;
  Source source_ = Source::kNew;
  // The verified bytes of the settings file as it is on disk now; empty when that file is missing
  // or damaged. Save writes them as the backup, so a damaged file never replaces a good backup.
  std::vector<unsigned char> good_file_;
  // The settings file on disk is damaged: the next Save moves it aside instead of deleting it.
  bool main_damaged_ = false;
};

}  // namespace engine
