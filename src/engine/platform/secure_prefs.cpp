#include "engine/platform/secure_prefs.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// File layout, integers little-endian:
//    0  "TWKV"
//    4  u16 format version (1), u16 reserved (0)
//    8  u32 Argon2id passes, u32 Argon2id memory in KiB
//   16  u32 ciphertext length
//   20  24-byte nonce, fresh for every write
//   44  ciphertext: the values, then the 16-byte tag
// The first 20 bytes are the associated data: a changed header fails decryption like changed data.
// The values: u32 count, then per entry u32 key length, key, u32 value length, value.
namespace {

constexpr std::array<unsigned char, 4> kMagic = {'T', 'W', 'K', 'V'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 20;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kPrefixBytes = kHeaderBytes + kNonceBytes;
// A whole save is a few tens of KiB; anything near this is damage, not data.
constexpr std::uint32_t kMaxCiphertext = 64u << 20;
// Bounds on the limits a store may be opened with. A file may ask for no more than the store's
// own limits or the phone's, whichever is higher (see SecurePrefs::SecurePrefs).
constexpr std::uint32_t kMaxOps = 8;
constexpr std::uint32_t kMaxMemoryKib = 256u * 1024;

bool ValidLimits(const KeyDerivationLimits& limits) {
  return limits.ops >= crypto_pwhash_argon2id_OPSLIMIT_MIN && limits.ops <= kMaxOps &&
         limits.memory_kib >= crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024 &&
         limits.memory_kib <= kMaxMemoryKib;
}

void PutU16(unsigned char* out, std::uint16_t v) {
  out[0] = static_cast<unsigned char>(v);
  out[1] = static_cast<unsigned char>(v >> 8);
}
void PutU32(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t GetU16(const unsigned char* in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}
std::uint32_t GetU32(const unsigned char* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return v;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// ---- Serialised values ------------------------------------------------------------------------

using Values = std::map<std::string, std::string, std::less<>>;

void AppendSized(Bytes& out, std::string_view text) {
  const std::size_t at = out.size();
  out.resize(at + 4 + text.size());
  PutU32(out.data() + at, static_cast<std::uint32_t>(text.size()));
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

Bytes Serialise(const Values& values) {
  std::size_t size = 4;
  for (const auto& [key, value] : values) size += 8 + key.size() + value.size();
  Bytes out;
  out.reserve(size);
  out.resize(4);
  PutU32(out.data(), static_cast<std::uint32_t>(values.size()));
  for (const auto& [key, value] : values) {
    AppendSized(out, key);
    AppendSized(out, value);
  }
  return out;
}

bool Parse(const Bytes& in, Values& out) {
  std::size_t at = 0;
  auto read_sized = [&](std::string& text) {
    if (in.size() - at < 4) return false;
    const std::uint32_t size = GetU32(in.data() + at);
    at += 4;
    if (in.size() - at < size) return false;
    text.assign(reinterpret_cast<const char*>(in.data() + at), size);
    at += size;
    return true;
  };
  if (in.size() < 4) return false;
  const std::uint32_t count = GetU32(in.data());
  at = 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key, value;
    if (!read_sized(key) || !read_sized(value)) return false;
    out.insert_or_assign(std::move(key), std::move(value));
  }
  return at == in.size();
}

// ---- Key cache ---------------------------------------------------------------------------------

struct CachedKey {
  std::array<unsigned char, crypto_generichash_BYTES> pair;  // hash of password and salt
  KeyDerivationLimits limits;
  std::shared_ptr<const SecurePrefs::Key> key;
};

std::mutex g_cache_mutex;
std::atomic<std::uint64_t> g_derivations{0};

std::vector<CachedKey>& Cache() {
  // Never destroyed: a store living in another static may still need it at exit.
  static auto* cache = new std::vector<CachedKey>();
  return *cache;
}

std::array<unsigned char, crypto_generichash_BYTES> PairId(std::string_view password,
                                                           std::string_view salt) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
  for (std::string_view part : {password, salt}) {
    unsigned char size[8];
    PutU32(size, static_cast<std::uint32_t>(part.size()));
    PutU32(size + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(part.size()) >> 32));
    crypto_generichash_update(&state, size, sizeof size);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part.data()),
                              part.size());
  }
  std::array<unsigned char, crypto_generichash_BYTES> id;
  crypto_generichash_final(&state, id.data(), id.size());
  return id;
}

}  // namespace

struct SecurePrefs::Key {
  unsigned char* bytes;  // kKeyBytes in guarded memory that is never swapped out
  Key() : bytes(static_cast<unsigned char*>(sodium_malloc(kKeyBytes))) {
    if (!bytes) throw std::bad_alloc();
  }
  ~Key() { sodium_free(bytes); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
};

namespace {

// The key of (password, salt, limits): from the cache, or derived now (once per process).
// Null when Argon2id could not get its memory.
std::shared_ptr<const SecurePrefs::Key> DeriveKey(std::string_view password, std::string_view salt,
                                                  const KeyDerivationLimits& limits) {
  const auto pair = PairId(password, salt);
  // Held during the derivation: a second thread asking for the same key waits for this one.
  std::lock_guard lock(g_cache_mutex);
  for (const auto& entry : Cache())
    if (entry.pair == pair && entry.limits == limits) return entry.key;

  // Argon2id takes a 16-byte salt; the configured salt string is hashed down to it.
  unsigned char salt16[crypto_pwhash_argon2id_SALTBYTES];
  crypto_generichash(salt16, sizeof salt16, reinterpret_cast<const unsigned char*>(salt.data()),
                     salt.size(), nullptr, 0);
  auto key = std::make_shared<SecurePrefs::Key>();
  const int result = crypto_pwhash(key->bytes, kKeyBytes, password.data(), password.size(), salt16,
                                   limits.ops, static_cast<std::size_t>(limits.memory_kib) * 1024,
                                   crypto_pwhash_ALG_ARGON2ID13);
  sodium_memzero(salt16, sizeof salt16);
  if (result != 0) return nullptr;
  ++g_derivations;
  Cache().push_back({pair, limits, key});
  return key;
}

// What reading one settings file gave.
struct FileRead {
  enum class Outcome { kGood, kMissing, kDamaged, kNotRead };
  Outcome outcome = Outcome::kGood;
  std::string problem;  // empty when the file was good; else completes "<file> ..."
  Bytes file;           // the raw file, when good
  Values values;
};

// What a refusal of the file system means for the player.
SecurePrefs::SaveProblem ProblemOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return SecurePrefs::SaveProblem::kNoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
      return SecurePrefs::SaveProblem::kNotWritable;
    default:
      return SecurePrefs::SaveProblem::kOther;
  }
}

// "20261223T100000Z": the UTC time of the system clock, for the names of files set aside.
std::string FileStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// Makes the renames in `folder` durable. File systems that cannot sync a folder say EINVAL.
std::string SyncFolder(StoreFiles& files, const fs::path& folder, int& error) {
  const int fd = files.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return "cannot open the folder to flush it (" + ErrnoText(error) + ")";
  }
  std::string text;
  if (files.Fsync(fd) != 0 && errno != EINVAL) {
    error = errno;
    text = "cannot flush the folder to disk (" + ErrnoText(error) + ")";
  }
  files.Close(fd);
  return text;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

}  // namespace

// ---- KeyDerivationLimits -----------------------------------------------------------------------

KeyDerivationLimits KeyDerivationLimits::Phone() {
  return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, 19 * 1024};
}

KeyDerivationLimits KeyDerivationLimits::TestOnlyMinimal() {
  return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN / 1024};
}

// ---- SecurePrefs -------------------------------------------------------------------------------

SecurePrefs::SecurePrefs(fs::path folder, std::string file_name, std::string_view password,
                         std::string_view salt, KeyDerivationLimits limits,
                         std::shared_ptr<StoreFiles> files)
    : folder_(std::move(folder)),
      path_(folder_ / file_name),
      backup_path_(folder_ / (file_name + ".bak")),
      limits_(limits),
      files_(files ? std::move(files) : StoreFiles::System()) {
  if (!ValidLimits(limits_)) throw std::invalid_argument("SecurePrefs: key-derivation limits out of range");
  const std::string name = path_.filename().string();
  if (sodium_init() < 0) {
    Log("SecurePrefs: libsodium failed to start; " + name + " is neither read nor saved");
    source_ = Source::kNoKey;
    return;
  }
  key_ = DeriveKey(password, salt, limits_);
  if (!key_) {
    Log("SecurePrefs: no memory to derive the key; " + name + " is neither read nor saved");
    source_ = Source::kNoKey;
    return;
  }
  // The costliest derivation a file may ask for: what this build writes, or the phone's setting
  // when the store runs cheaper (a test). A damaged header asking for more is found before any
  // of that work is done.
  const KeyDerivationLimits ceiling{std::max(limits_.ops, KeyDerivationLimits::Phone().ops),
                                    std::max(limits_.memory_kib, KeyDerivationLimits::Phone().memory_kib)};
  StoreFiles& fs_calls = *files_;

  // Reads one settings file, checks it and decrypts it. The password and salt are needed again
  // only for a file written with other limits, which needs a key of its own.
  auto open = [&](const fs::path& path) {
    using Outcome = FileRead::Outcome;
    FileRead read;
    auto fail = [&](Outcome outcome, std::string problem) {
      read.outcome = outcome;
      read.problem = std::move(problem);
      read.file.clear();
      read.values.clear();
      return read;
    };
    auto damaged = [&](std::string problem) { return fail(Outcome::kDamaged, std::move(problem)); };
    auto not_read = [&](int error) { return fail(Outcome::kNotRead, "cannot be read (" + ErrnoText(error) + ")"); };

    // Never blocks on a pipe, never follows a symbolic link, never becomes a terminal.
    const int fd = fs_calls.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
      const int error = errno;
      if (error == ENOENT) return fail(Outcome::kMissing, "is missing");
      if (error == ELOOP) return damaged("is a symbolic link, not a settings file");
      return not_read(error);
    }
    struct Closer {
      StoreFiles& files;
      int fd;
      ~Closer() { files.Close(fd); }
    } closer{fs_calls, fd};
    // Reads exactly `size` bytes at the file's position; false with `error` set (0: the file
    // ended first).
    auto read_exactly = [&](unsigned char* into, std::size_t size, int& error) {
      std::size_t done = 0;
      while (done < size) {
        const ssize_t n = fs_calls.Read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          error = errno;
          return false;
        }
        if (n == 0) {
          error = 0;
          return false;
        }
        done += static_cast<std::size_t>(n);
      }
      return true;
    };

    struct stat info {};
    if (fs_calls.Fstat(fd, &info) != 0) return not_read(errno);
    if (!S_ISREG(info.st_mode)) return damaged("is not a regular file");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size == 0) return damaged("is empty (zero length)");
    if (size < kHeaderBytes)
      return damaged("is truncated (" + std::to_string(size) + " bytes, shorter than its header)");

    // The header first: nothing more is read, and no key derived, for a file it rules out.
    std::array<unsigned char, kHeaderBytes> header{};
    int error = 0;
    if (!read_exactly(header.data(), header.size(), error))
      return error ? not_read(error) : damaged("is truncated (it shrank while being read)");
    if (!std::equal(kMagic.begin(), kMagic.end(), header.begin())) return damaged("is not a settings file");
    if (GetU16(header.data() + 4) != kVersion)
      return damaged("has an unknown format version (" + std::to_string(GetU16(header.data() + 4)) + ")");
    const KeyDerivationLimits file_limits{GetU32(header.data() + 8), GetU32(header.data() + 12)};
    const std::uint32_t cipher_size = GetU32(header.data() + 16);
    if (!ValidLimits(file_limits) || cipher_size < kTagBytes || cipher_size > kMaxCiphertext)
      return damaged("has a damaged header");
    if (file_limits.ops > ceiling.ops || file_limits.memory_kib > ceiling.memory_kib)
      return damaged("has a damaged header (it asks for a key derivation of " + std::to_string(file_limits.ops) +
                     " passes over " + std::to_string(file_limits.memory_kib) + " KiB, more than this build writes)");
    const std::uint64_t expected = kPrefixBytes + static_cast<std::uint64_t>(cipher_size);
    if (size < expected)
      return damaged("is truncated (" + std::to_string(size) + " of " + std::to_string(expected) + " bytes)");
    if (size > expected) return damaged("has " + std::to_string(size - expected) + " bytes too many");

    read.file.resize(static_cast<std::size_t>(expected));
    std::copy(header.begin(), header.end(), read.file.begin());
    if (!read_exactly(read.file.data() + kHeaderBytes, read.file.size() - kHeaderBytes, error))
      return error ? not_read(error) : damaged("is truncated (it shrank while being read)");
    const Bytes& file = read.file;

    std::shared_ptr<const Key> key = key_;
    if (file_limits != limits_) {
      key = DeriveKey(password, salt, file_limits);
      // Short of memory now, not a fault of the file.
      if (!key) return fail(Outcome::kNotRead, "cannot be read now (no memory to derive its key)");
    }
    Bytes plain(cipher_size - kTagBytes);
    unsigned long long plain_size = 0;
    const bool decrypted =
        crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plain_size, nullptr, file.data() + kPrefixBytes, cipher_size, file.data(),
            kHeaderBytes, file.data() + kHeaderBytes, key->bytes) == 0;
    const bool parsed = decrypted && Parse(plain, read.values);
    sodium_memzero(plain.data(), plain.size());
    if (!decrypted) return damaged("cannot be decrypted (damaged, or written with another password)");
    if (!parsed) return damaged("holds malformed values");
    return read;
  };

  using Outcome = FileRead::Outcome;
  FileRead main = open(path_);
  if (main.outcome == Outcome::kGood) {
    values_ = std::move(main.values);
    good_file_ = std::move(main.file);
    source_ = Source::kMain;
    return;
  }
  main_damaged_ = main.outcome == Outcome::kDamaged;
  FileRead backup = open(backup_path_);
  const std::string backup_name = backup_path_.filename().string();
  if (main.outcome == Outcome::kNotRead || backup.outcome == Outcome::kNotRead) {
    // The file that could not be read may hold the newest saved game: saving now would replace
    // it (or set it aside as damaged) with what this session makes of an older copy or of none.
    source_ = Source::kNotRead;
    not_read_ = main.outcome == Outcome::kNotRead ? name + " " + main.problem : "the backup " + backup_name + " " + backup.problem;
    std::string used = "starting with empty settings";
    if (backup.outcome == Outcome::kGood) {
      values_ = std::move(backup.values);
      used = "using the backup " + backup_name;
    }
    Log("SecurePrefs: " + name + " " + main.problem + (backup.outcome == Outcome::kGood ? "" : " and the backup " + backup_name + " " + backup.problem) +
        "; " + used + "; nothing is saved until the files can be read, so that the saved game there is not replaced");
    return;
  }
  if (backup.outcome == Outcome::kGood) {
    values_ = std::move(backup.values);
    source_ = Source::kBackup;
    Log("SecurePrefs: " + name + " " + main.problem + "; using the backup " + backup_name);
    return;
  }
  if (main.outcome == Outcome::kMissing && backup.outcome == Outcome::kMissing) return;  // a first start
  source_ = Source::kReset;
  Log("SecurePrefs: " + name + " " + main.problem + " and the backup " + backup_name + " " +
      backup.problem + "; starting with empty settings");
}

SecurePrefs::~SecurePrefs() = default;

bool SecurePrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string SecurePrefs::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  return it != values_.end() ? it->second : std::string(fallback);
}

void SecurePrefs::SetString(std::string_view key, std::string value) {
  const auto it = values_.find(key);
  if (it != values_.end()) it->second = std::move(value);
  else values_.emplace(std::string(key), std::move(value));
}

void SecurePrefs::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void SecurePrefs::DeleteAll() { values_.clear(); }

std::string SecurePrefs::ClearWay(const fs::path& path, bool only_folders) {
  StoreFiles& files = *files_;
  const std::string name = path.filename().string();
  struct stat info {};
  if (files.Lstat(path.c_str(), &info) != 0)
    return errno == ENOENT ? "" : "cannot look at " + name + " (" + ErrnoText(errno) + ")";
  if (S_ISDIR(info.st_mode)) {
    if (files.Rmdir(path.c_str()) == 0) {
      Log("SecurePrefs: removed an empty folder that stood where " + name + " goes");
      return "";
    }
    // A folder with something in it is moved out of the way, not deleted.
    const fs::path aside = WithSuffix(path, ".in-the-way-" + FileStamp());
    if (files.RenameNoReplace(path.c_str(), aside.c_str()) == 0) {
      Log("SecurePrefs: moved the folder " + name + " out of the way, to " + aside.filename().string());
      return "";
    }
    return "a folder " + name + " is in the way and cannot be moved (" + ErrnoText(errno) + ")";
  }
  if (only_folders) return "";  // a rename replaces a file or a link, never what a link points at
  if (files.Unlink(path.c_str()) != 0) return "cannot remove the old " + name + " (" + ErrnoText(errno) + ")";
  // A temporary file a killed save left is expected; anything else is worth a line.
  if (!S_ISREG(info.st_mode)) Log("SecurePrefs: removed what stood where " + name + " goes (not a file)");
  return "";
}

std::string SecurePrefs::WriteDurably(const fs::path& path, const Bytes& bytes, int& error) {
  StoreFiles& files = *files_;
  const std::string name = path.filename().string();
  // Created anew, private to the app: an old file, or a link planted there, is never written through.
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    if (std::string in_the_way = ClearWay(path, false); !in_the_way.empty()) {
      error = errno;
      return in_the_way;
    }
    fd = files.Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    return "cannot create " + name + " (" + ErrnoText(error) + ")";
  }
  std::string text;
  std::size_t done = 0;
  while (text.empty() && done < bytes.size()) {
    const ssize_t n = files.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      text = "cannot write " + name + " (" + ErrnoText(error) + ")";
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (text.empty() && files.Fsync(fd) != 0) {
    error = errno;
    text = "cannot flush " + name + " to disk (" + ErrnoText(error) + ")";
  }
  if (files.Close(fd) != 0 && text.empty()) {
    error = errno;
    text = "cannot close " + name + " (" + ErrnoText(error) + ")";
  }
  return text;
}

std::string SecurePrefs::SetAsideDamaged(const fs::path& path, int& error) {
  StoreFiles& files = *files_;
  const std::string name = path.filename().string();
  const std::string prefix = name + ".damaged";
  auto copies = [&] {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
      std::string entry_name = entry.path().filename().string();
      if (entry_name.rfind(prefix, 0) == 0) names.push_back(std::move(entry_name));
    }
    std::sort(names.begin(), names.end());  // by the time they were set aside
    return names;
  };
  // Never over an earlier copy, and named so that the names sort by time: a second copy in the
  // same second gets "-02", a third "-03", ...
  const std::string base = prefix + "-" + FileStamp();
  int next = 1;
  for (const std::string& copy : copies())
    if (copy.rfind(base, 0) == 0) next = std::max(next, 1 + (copy.size() > base.size() ? std::atoi(copy.c_str() + base.size() + 1) : 1));
  std::string aside;
  error = EEXIST;
  for (int n = next; n <= 99 && error == EEXIST; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%02d", n);
    aside = n == 1 ? base : base + suffix;
    error = files.RenameNoReplace(path.c_str(), (folder_ / aside).c_str()) == 0 ? 0 : errno;
  }
  if (error != 0) return "cannot keep the unreadable " + name + " aside (" + ErrnoText(error) + ")";
  Log("SecurePrefs: kept the unreadable " + name + " as " + aside);

  const std::vector<std::string> kept = copies();
  std::error_code ec;
  for (std::size_t i = 0; i + kDamagedFilesKept < kept.size(); ++i) {
    fs::remove_all(folder_ / kept[i], ec);
    Log("SecurePrefs: removed the oldest damaged copy " + kept[i]);
  }
  return "";
}

bool SecurePrefs::Save() {
  const std::string name = path_.filename().string();
  auto failed = [&](SaveProblem problem, const std::string& what) {
    last_save_problem_ = problem;
    Log("SecurePrefs: could not save " + name + ": " + what + "; the settings stay in memory");
    return false;
  };
  if (source_ == Source::kNotRead)
    return failed(SaveProblem::kNotRead, not_read_ + " when the game started; nothing is saved until it can be read, "
                                         "so that the saved game there is not replaced");
  if (!key_) return failed(SaveProblem::kNoKey, "there is no key");

  Bytes plain = Serialise(values_);
  if (plain.size() > kMaxCiphertext - kTagBytes) {
    sodium_memzero(plain.data(), plain.size());
    return failed(SaveProblem::kOther, "the values are too large (" + std::to_string(plain.size()) + " bytes)");
  }
  const auto cipher_size = static_cast<std::uint32_t>(plain.size() + kTagBytes);
  Bytes file(kPrefixBytes + cipher_size);
  std::copy(kMagic.begin(), kMagic.end(), file.begin());
  PutU16(file.data() + 4, kVersion);
  PutU16(file.data() + 6, 0);
  PutU32(file.data() + 8, limits_.ops);
  PutU32(file.data() + 12, limits_.memory_kib);
  PutU32(file.data() + 16, cipher_size);
  randombytes_buf(file.data() + kHeaderBytes, kNonceBytes);
  crypto_aead_xchacha20poly1305_ietf_encrypt(file.data() + kPrefixBytes, nullptr, plain.data(),
                                             plain.size(), file.data(), kHeaderBytes, nullptr,
                                             file.data() + kHeaderBytes, key_->bytes);
  sodium_memzero(plain.data(), plain.size());

  StoreFiles& files = *files_;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return failed(ProblemOf(ec.value()), "cannot create the folder (" + ec.message() + ")");

  int error = 0;
  // 1. The new content goes to a temporary file, fully on disk before anything else changes.
  const fs::path temp = WithSuffix(path_, ".tmp");
  if (std::string text = WriteDurably(temp, file, error); !text.empty()) {
    files.Unlink(temp.c_str());
    return failed(ProblemOf(error), text);
  }
  // 2. The file being replaced becomes the backup, from the bytes checked when they were read or
  //    written, never from a damaged file. Until the rename below the old backup stays whole.
  if (!good_file_.empty()) {
    const fs::path backup_temp = WithSuffix(backup_path_, ".tmp");
    std::string text = WriteDurably(backup_temp, good_file_, error);
    if (text.empty()) text = ClearWay(backup_path_, true);
    if (text.empty() && files.Rename(backup_temp.c_str(), backup_path_.c_str()) != 0) {
      error = errno;
      text = "cannot replace the backup (" + ErrnoText(error) + ")";
    }
    if (!text.empty()) {
      files.Unlink(backup_temp.c_str());
      files.Unlink(temp.c_str());
      return failed(ProblemOf(error), text);
    }
  } else if (main_damaged_) {
    // Kept for inspection rather than deleted: it may only be unreadable to this build.
    if (std::string text = SetAsideDamaged(path_, error); !text.empty()) {
      files.Unlink(temp.c_str());
      return failed(ProblemOf(error), text);
    }
  }
  // 3. The new file takes the old one's place in one step: a reader sees the old or the new. A
  //    folder that has appeared there since the store was opened is set aside first.
  int renamed = files.Rename(temp.c_str(), path_.c_str());
  if (renamed != 0 && (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST) &&
      SetAsideDamaged(path_, error).empty())
    renamed = files.Rename(temp.c_str(), path_.c_str());
  if (renamed != 0) {
    error = errno;
    files.Unlink(temp.c_str());
    return failed(ProblemOf(error), "cannot replace it (" + ErrnoText(error) + ")");
  }
  good_file_ = std::move(file);
  main_damaged_ = false;
  // 4. The renames themselves reach the disk.
  if (std::string text = SyncFolder(files, folder_, error); !text.empty()) return failed(ProblemOf(error), text);
  last_save_problem_ = SaveProblem::kNone;
  return true;
}

// ---- seals for copies kept outside the store ---------------------------------------------------

namespace {

// The seal's key for `purpose`, derived from the store's key; never the store's key itself, so a
// seal and the settings file never share a key.
bool SealKey(const SecurePrefs::Key& store_key, std::string_view purpose, unsigned char (&out)[kKeyBytes]) {
  static_assert(kKeyBytes == crypto_kdf_KEYBYTES, "the store's key is a key-derivation master key");
  char context[crypto_kdf_CONTEXTBYTES];
  std::copy(purpose.begin(), purpose.end(), context);
  return crypto_kdf_derive_from_key(out, sizeof out, 1, context, store_key.bytes) == 0;
}

const unsigned char* AsBytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::size_t SecurePrefs::SealOverhead() { return kNonceBytes + kTagBytes; }

std::optional<std::string> SecurePrefs::Seal(std::string_view purpose, std::string_view associated,
                                             std::string_view plain) const {
  unsigned char key[kKeyBytes];
  if (purpose.size() != crypto_kdf_CONTEXTBYTES)
    throw std::invalid_argument("SecurePrefs: a seal's purpose has exactly 8 characters");
  if (!key_ || !SealKey(*key_, purpose, key)) return std::nullopt;
  std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(out, kNonceBytes);
  crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonceBytes, nullptr, AsBytes(plain), plain.size(), AsBytes(associated),
                                             associated.size(), nullptr, out, key);
  sodium_memzero(key, sizeof key);
  return sealed;
}

std::optional<std::string> SecurePrefs::Unseal(std::string_view purpose, std::string_view associated,
                                               std::string_view sealed) const {
  unsigned char key[kKeyBytes];
  if (purpose.size() != crypto_kdf_CONTEXTBYTES)
    throw std::invalid_argument("SecurePrefs: a seal's purpose has exactly 8 characters");
  if (!key_ || sealed.size() < kNonceBytes + kTagBytes || !SealKey(*key_, purpose, key)) return std::nullopt;
  std::string plain(sealed.size() - kNonceBytes - kTagBytes, '\0');
  const bool opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
                          reinterpret_cast<unsigned char*>(plain.data()), nullptr, nullptr, AsBytes(sealed) + kNonceBytes,
                          sealed.size() - kNonceBytes, AsBytes(associated), associated.size(), AsBytes(sealed), key) == 0;
  sodium_memzero(key, sizeof key);
  if (!opened) return std::nullopt;
  return plain;
}

std::uint64_t SecurePrefs::KeyDerivationCount() { return g_derivations.load(); }

std::future<void> SecurePrefs::DeriveKeyAhead(std::string password, std::string salt, KeyDerivationLimits limits) {
  if (!ValidLimits(limits)) throw std::invalid_argument("SecurePrefs: key-derivation limits out of range");
  return std::async(std::launch::async, [password = std::move(password), salt = std::move(salt), limits]() mutable {
    // Nothing is said here: a store opened with these finds the key made, or says itself why not.
    if (sodium_init() >= 0) DeriveKey(password, salt, limits);
    sodium_memzero(password.data(), password.size());
    sodium_memzero(salt.data(), salt.size());
  });
}

}  // namespace engine
