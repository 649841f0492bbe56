#include "engine/platform/secure_prefs.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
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
// Bounds on the limits a file may record, so that a damaged header cannot stall the start-up
// with a derivation of many seconds or hundreds of MiB.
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
  bool missing = false;
  std::string problem;  // empty when the file was good; else completes "<file> ..."
  Bytes file;           // the raw file, when good
  Values values;
};

// Reads the whole file, refusing anything too large to be a settings file.
FileRead ReadRaw(const fs::path& path) {
  FileRead read;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      read.missing = true;
      read.problem = "is missing";
    } else {
      read.problem = "cannot be read (" + ErrnoText(errno) + ")";
    }
    return read;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    read.problem = "is not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > kPrefixBytes + kMaxCiphertext) {
    read.problem = "is too large to be a settings file (" + std::to_string(info.st_size) + " bytes)";
  } else {
    read.file.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < read.file.size()) {
      const ssize_t n = ::read(fd, read.file.data() + done, read.file.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        read.problem = "cannot be read (" + ErrnoText(errno) + ")";
        break;
      }
      if (n == 0) break;  // shrank while being read
      done += static_cast<std::size_t>(n);
    }
    read.file.resize(done);
  }
  ::close(fd);
  return read;
}

// Writes `bytes` to `path` (created private to the app) and waits until they are on the disk.
// Returns an empty string, or what went wrong.
std::string WriteDurably(const fs::path& path, const Bytes& bytes) {
  const std::string name = path.filename().string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create " + name + " (" + ErrnoText(errno) + ")";
  std::string error;
  std::size_t done = 0;
  while (error.empty() && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = "cannot write " + name + " (" + ErrnoText(n < 0 ? errno : ENOSPC) + ")";
    else done += static_cast<std::size_t>(n);
  }
  if (error.empty() && ::fsync(fd) != 0)
    error = "cannot flush " + name + " to disk (" + ErrnoText(errno) + ")";
  if (::close(fd) != 0 && error.empty())
    error = "cannot close " + name + " (" + ErrnoText(errno) + ")";
  return error;
}

// Makes the renames in `folder` durable. File systems that cannot sync a folder say EINVAL.
std::string SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open the folder to flush it (" + ErrnoText(errno) + ")";
  std::string error;
  if (::fsync(fd) != 0 && errno != EINVAL)
    error = "cannot flush the folder to disk (" + ErrnoText(errno) + ")";
  ::close(fd);
  return error;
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
                         std::string_view salt, KeyDerivationLimits limits)
    : folder_(std::move(folder)),
      path_(folder_ / file_name),
      backup_path_(folder_ / (file_name + ".bak")),
      limits_(limits) {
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

  // Checks a file read from disk and decrypts it. The password and salt are needed again only
  // for a file written with other limits, which needs a key of its own.
  auto open = [&](const fs::path& path) {
    FileRead read = ReadRaw(path);
    if (!read.problem.empty()) return read;
    auto fail = [&](std::string problem) {
      read.problem = std::move(problem);
      read.file.clear();
      return read;
    };
    const Bytes& file = read.file;
    if (file.empty()) return fail("is empty (zero length)");
    if (file.size() < kHeaderBytes)
      return fail("is truncated (" + std::to_string(file.size()) + " bytes, shorter than its header)");
    if (!std::equal(kMagic.begin(), kMagic.end(), file.begin())) return fail("is not a settings file");
    if (GetU16(file.data() + 4) != kVersion)
      return fail("has an unknown format version (" + std::to_string(GetU16(file.data() + 4)) + ")");
    const KeyDerivationLimits file_limits{GetU32(file.data() + 8), GetU32(file.data() + 12)};
    const std::uint32_t cipher_size = GetU32(file.data() + 16);
    if (!ValidLimits(file_limits) || cipher_size < kTagBytes || cipher_size > kMaxCiphertext)
      return fail("has a damaged header");
    const std::size_t expected = kPrefixBytes + cipher_size;
    if (file.size() < expected)
      return fail("is truncated (" + std::to_string(file.size()) + " of " + std::to_string(expected) +
                  " bytes)");
    if (file.size() > expected)
      return fail("has " + std::to_string(file.size() - expected) + " bytes too many");

    std::shared_ptr<const Key> key = key_;
    if (file_limits != limits_) {
      key = DeriveKey(password, salt, file_limits);
      if (!key) return fail("needs a key that there was no memory to derive");
    }
    Bytes plain(cipher_size - kTagBytes);
    unsigned long long plain_size = 0;
    const bool decrypted =
        crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plain_size, nullptr, file.data() + kPrefixBytes, cipher_size, file.data(),
            kHeaderBytes, file.data() + kHeaderBytes, key->bytes) == 0;
    const bool parsed = decrypted && Parse(plain, read.values);
    sodium_memzero(plain.data(), plain.size());
    if (!decrypted) return fail("cannot be decrypted (damaged, or written with another password)");
    if (!parsed) {
      read.values.clear();
      return fail("holds malformed values");
    }
    return read;
  };

  FileRead main = open(path_);
  if (main.problem.empty()) {
    values_ = std::move(main.values);
    good_file_ = std::move(main.file);
    source_ = Source::kMain;
    return;
  }
  main_damaged_ = !main.missing;
  FileRead backup = open(backup_path_);
  const std::string backup_name = backup_path_.filename().string();
  if (backup.problem.empty()) {
    values_ = std::move(backup.values);
    source_ = Source::kBackup;
    Log("SecurePrefs: " + name + " " + main.problem + "; using the backup " + backup_name);
    return;
  }
  if (main.missing && backup.missing) return;  // nothing saved yet: a first start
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

bool SecurePrefs::Save() {
  const std::string name = path_.filename().string();
  auto failed = [&](const std::string& what) {
    Log("SecurePrefs: could not save " + name + ": " + what + "; the settings stay in memory");
    return false;
  };
  if (!key_) return failed("there is no key");

  Bytes plain = Serialise(values_);
  if (plain.size() > kMaxCiphertext - kTagBytes) {
    sodium_memzero(plain.data(), plain.size());
    return failed("the values are too large (" + std::to_string(plain.size()) + " bytes)");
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

  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return failed("cannot create the folder (" + ec.message() + ")");

  // 1. The new content goes to a temporary file, fully on disk before anything else changes.
  const fs::path temp = WithSuffix(path_, ".tmp");
  if (std::string error = WriteDurably(temp, file); !error.empty()) {
    ::unlink(temp.c_str());
    return failed(error);
  }
  // 2. The file being replaced becomes the backup, from the bytes checked when they were read or
  //    written, never from a damaged file. Until the rename below the old backup stays whole.
  if (!good_file_.empty()) {
    const fs::path backup_temp = WithSuffix(backup_path_, ".tmp");
    std::string error = WriteDurably(backup_temp, good_file_);
    if (error.empty() && ::rename(backup_temp.c_str(), backup_path_.c_str()) != 0)
      error = "cannot replace the backup (" + ErrnoText(errno) + ")";
    if (!error.empty()) {
      ::unlink(backup_temp.c_str());
      ::unlink(temp.c_str());
      return failed(error);
    }
  } else if (main_damaged_) {
    // Kept for inspection rather than deleted: it may only be unreadable to this build.
    const fs::path aside = WithSuffix(path_, ".damaged");
    if (::rename(path_.c_str(), aside.c_str()) == 0)
      Log("SecurePrefs: kept the unreadable " + name + " as " + aside.filename().string());
  }
  // 3. The new file takes the old one's place in one step: a reader sees the old or the new.
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return failed("cannot replace it (" + ErrnoText(error) + ")");
  }
  good_file_ = std::move(file);
  main_damaged_ = false;
  // 4. The renames themselves reach the disk.
  if (std::string error = SyncFolder(folder_); !error.empty()) return failed(error);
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

}  // namespace engine
