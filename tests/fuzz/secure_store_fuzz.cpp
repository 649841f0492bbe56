// Fuzz target for the settings store's file format: whatever bytes stand in the settings file or
// its backup, opening must not crash, hang or derive a key the header has no right to ask for;
// a store that opened good values must save them and read them back unchanged.
//
// The files live in memory (the store's file calls are replaced), with the build's password and
// salt and the phone's key-derivation limits. Input: the first byte picks the mode, the rest is
//   0  the settings file, no backup
//   1  the values' plain bytes, sealed here into a valid settings file (so the fuzzer reaches the
//      reading of the values, which it could not reach through the authentication tag)
//   2  the backup, no settings file
#include <fcntl.h>
#include <sodium.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "engine/platform/store_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

/// Files in memory, under one folder.
class MemoryFiles : public engine::StoreFiles {
 public:
  std::map<std::string, Bytes> files;

  int Open(const char* path, int flags, mode_t) override {
    const std::string name(path);
    if (flags & O_DIRECTORY) return New(name);
    auto it = files.find(name);
    if (flags & O_CREAT) {
      if (it != files.end() && (flags & O_EXCL)) return Fail(EEXIST);
      if (it == files.end() || (flags & O_TRUNC)) files[name].clear();
    } else if (it == files.end()) {
      return Fail(ENOENT);
    }
    return New(name);
  }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    Handle& h = handles_.at(fd);
    const Bytes& f = files[h.name];
    const std::size_t n = h.at < f.size() ? std::min(size, f.size() - h.at) : 0;
    std::memcpy(buffer, f.data() + h.at, n);
    h.at += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    Bytes& f = files[handles_.at(fd).name];
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    f.insert(f.end(), bytes, bytes + size);
    return static_cast<ssize_t>(size);
  }
  int Fstat(int fd, struct stat* info) override { return Describe(handles_.at(fd).name, info); }
  int Lstat(const char* path, struct stat* info) override { return Describe(path, info); }
  int Fsync(int) override { return 0; }
  int Close(int fd) override {
    handles_.erase(fd);
    return 0;
  }
  int Rename(const char* from, const char* to) override {
    auto it = files.find(from);
    if (it == files.end()) return Fail(ENOENT);
    Bytes moved = std::move(it->second);
    files.erase(it);
    files[to] = std::move(moved);
    return 0;
  }
  int RenameNoReplace(const char* from, const char* to) override {
    if (files.count(to)) return Fail(EEXIST);
    return Rename(from, to);
  }
  int Unlink(const char* path) override { return files.erase(path) ? 0 : Fail(ENOENT); }
  int Rmdir(const char*) override { return Fail(ENOENT); }

 private:
  struct Handle {
    std::string name;
    std::size_t at = 0;
  };
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  int New(const std::string& name) {
    handles_[next_] = {name, 0};
    return next_++;
  }
  int Describe(const std::string& name, struct stat* info) {
    auto it = files.find(name);
    if (it == files.end()) return Fail(ENOENT);
    *info = {};
    info->st_mode = S_IFREG | 0600;
    info->st_size = static_cast<off_t>(it->second.size());
    return 0;
  }
  std::map<int, Handle> handles_;
  int next_ = 3;
};

struct Build {
  std::string password, salt;
  fs::path folder;
  unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
};

/// The build's secrets, an empty real folder (the store makes sure it exists) and the key the
/// store derives from them, worked out the way the file format describes it.
const Build& TheBuild() {
  static const Build build = [] {
    Build b;
    engine::BuildConfig config = engine::BuildConfig::Load(fs::path(TW_SOURCE_DIR) / "assets");
    b.password = config.GetString("secure_store.password");
    b.salt = config.GetString("secure_store.salt");
    std::string pattern = (fs::temp_directory_path() / "secure_store_fuzz_XXXXXX").string();
    b.folder = ::mkdtemp(pattern.data());
    if (sodium_init() < 0) __builtin_trap();
    unsigned char salt16[crypto_pwhash_argon2id_SALTBYTES];
    crypto_generichash(salt16, sizeof salt16, reinterpret_cast<const unsigned char*>(b.salt.data()), b.salt.size(),
                       nullptr, 0);
    const engine::KeyDerivationLimits limits = engine::KeyDerivationLimits::Phone();
    if (crypto_pwhash(b.key, sizeof b.key, b.password.data(), b.password.size(), salt16, limits.ops,
                      static_cast<std::size_t>(limits.memory_kib) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
      __builtin_trap();
    return b;
  }();
  return build;
}

void PutU32(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

/// A settings file holding `plain` as its values, sealed with the build's key.
Bytes Seal(const unsigned char* plain, std::size_t size) {
  const engine::KeyDerivationLimits limits = engine::KeyDerivationLimits::Phone();
  constexpr std::size_t kHeader = 20, kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  const std::size_t cipher = size + crypto_aead_xchacha20poly1305_ietf_ABYTES;
  Bytes file(kHeader + kNonce + cipher, 0);
  std::memcpy(file.data(), "TWKV", 4);
  file[4] = 1;
  PutU32(file.data() + 8, limits.ops);
  PutU32(file.data() + 12, limits.memory_kib);
  PutU32(file.data() + 16, static_cast<std::uint32_t>(cipher));
  randombytes_buf(file.data() + kHeader, kNonce);
  crypto_aead_xchacha20poly1305_ietf_encrypt(file.data() + kHeader + kNonce, nullptr, plain, size, file.data(),
                                             kHeader, nullptr, file.data() + kHeader, TheBuild().key);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Build& build = TheBuild();
  engine::Runtime runtime;  // a log of its own
  auto files = std::make_shared<MemoryFiles>();
  const std::string main = (build.folder / "settings.dat").string(), backup = main + ".bak";
  const Bytes rest(data + 1, data + size);
  // A file written with other (allowed) limits makes the store derive a key of its own, tens of
  // milliseconds each and a key kept for the life of the process: such inputs are left out, so
  // that the fuzzer spends its time on the format rather than on Argon2id.
  if (data[0] % 3 != 1 && rest.size() >= 16) {
    auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(rest[at] | rest[at + 1] << 8 | rest[at + 2] << 16 |
                                        static_cast<std::uint32_t>(rest[at + 3]) << 24);
    };
    const engine::KeyDerivationLimits phone = engine::KeyDerivationLimits::Phone();
    const std::uint32_t ops = u32(8), memory_kib = u32(12);
    const bool allowed = ops >= 1 && ops <= phone.ops && memory_kib >= 8 && memory_kib <= phone.memory_kib;
    if (allowed && (ops != phone.ops || memory_kib != phone.memory_kib)) return 0;
  }
  switch (data[0] % 3) {
    case 0: files->files[main] = rest; break;
    case 1: files->files[main] = Seal(rest.data(), rest.size()); break;
    default: files->files[backup] = rest; break;
  }

  const std::uint64_t derivations = engine::SecurePrefs::KeyDerivationCount();
  engine::SecurePrefs prefs(build.folder, "settings.dat", build.password, build.salt,
                            engine::KeyDerivationLimits::Phone(), files);
  // The only key a file may make the store derive is the one of the build's own limits (cached).
  Check(engine::SecurePrefs::KeyDerivationCount() - derivations <= 1);
  using Source = engine::SecurePrefs::Source;
  const Source source = prefs.source();
  Check(source != Source::kNotRead && source != Source::kNoKey);
  if (source != Source::kMain && source != Source::kBackup) return 0;

  // Good values save and read back as they were.
  std::map<std::string, std::string> values;
  for (const char* key : {"moto", "slot", "money", "others", "services"}) values[key] = prefs.GetString(key, "\x01");
  Check(prefs.Save());
  engine::SecurePrefs again(build.folder, "settings.dat", build.password, build.salt,
                            engine::KeyDerivationLimits::Phone(), files);
  Check(again.source() == Source::kMain);
  for (const auto& [key, value] : values) Check(again.GetString(key, "\x01") == value);
  return 0;
}
