/*
 * Turns saved games and the account into files in one folder, and back again with checks. Both
 * readers load bytes through ReadWhole and hand them to a function that works on text alone,
 * SavedGameBytes or ParseAccount; both writers build their text first and pass it to
 * WriteFileAtomically. Problems travel as sentences rather than error codes, with an empty string
 * meaning success, so callers test for emptiness before using a result. A CloudFolder holds
 * nothing but its folder path; the one value shared between calls is the atomic counter that keeps
 * temporary names apart.
 */
#include "services/platform/cloud_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace game::games {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSavedGameSuffix = ".savedgame";
constexpr std::string_view kSavedGameMagic = "trundlewick-saved-game 1";
constexpr const char* kAccountFormat = "trundlewick-games-service 1";
// Bounds an accepted identifier and also how much of a rejected one is quoted in a problem
// message.
constexpr std::size_t kMaxIdLength = 100;
constexpr std::uintmax_t kMaxAccountBytes = 1024 * 1024;

std::string ErrnoText(int e) { return std::strerror(e); }

/// An identifier the service could have issued: 1 to 100 printable ASCII characters.
bool PlausibleId(const std::string& id) {
  if (id.empty() || id.size() > kMaxIdLength) return false;
  for (char c : id)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// `missing` leaves `problem` empty, while `too_large` comes with a `problem` as well, so a caller
// that treats size differently from a read error has to look at the flag before the text.
struct FileRead {
  bool missing = false;
  bool too_large = false;
  std::string bytes;
  std::string problem;  // "" when read (or missing)
};

/// The whole of a regular file of at most `limit` bytes.
FileRead ReadWhole(const fs::path& path, std::uintmax_t limit) {
  FileRead read;
  const std::string name = path.filename().string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Absence is an ordinary answer, kept apart from the failures: a first run has no files yet.
    if (errno == ENOENT) read.missing = true;
    else read.problem = name + " cannot be opened (" + ErrnoText(errno) + ")";
    return read;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    read.problem = name + " cannot be examined (" + ErrnoText(errno) + ")";
  } else if (!S_ISREG(info.st_mode)) {
    read.problem = name + " is not a file";
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    // The size is compared before the buffer is allocated, so an oversized file costs neither
    // memory nor reading time.
    read.too_large = true;
    read.problem = name + " holds " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) +
                   " the service keeps";
  } else {
    read.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // read() may return fewer bytes than asked, so the loop continues from `done`; a call
    // interrupted by a signal is simply repeated.
    while (done < read.bytes.size()) {
      const ssize_t n = ::read(fd, read.bytes.data() + done, read.bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        read.problem = name + " cannot be read (" + ErrnoText(errno) + ")";
        break;
      }
      if (n == 0) break;  // shrank while being read: what is there
      done += static_cast<std::size_t>(n);
    }
    // Drops the zero bytes that the earlier resize put beyond what was really read.
    read.bytes.resize(done);
  }
  ::close(fd);
  return read;
}

/// 64-bit FNV-1a of `bytes`: enough to tell a damaged copy from the one that was written.
std::uint64_t Fnv1a64(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  // The unsigned type matters: a byte such as 0xE9 held in a signed char would be sign-extended
  // and change the upper bits of the hash, giving different sums on different platforms.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// Fills from the last digit backwards and keeps the leading zeros, so 0xab becomes
// "00000000000000ab". SavedGameBytes relies on the fixed width of 16 when it checks the checksum
// line.
std::string Hex16(std::uint64_t value) {
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 0xf];
  return out;
}

/// The next header line of `text` from `pos`, without its '\n'; `pos` moves past it. nullopt
/// when no line ends within 200 bytes.
std::optional<std::string_view> HeaderLine(std::string_view text, std::size_t& pos) {
  // An empty line is a valid result, an empty view, and differs from nullopt; that is how the end
  // of the header is told from a header that breaks off.
  const std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos || end - pos > 200) return std::nullopt;
  std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  return line;
}

// A rename is recorded in the folder, not in the file, so the folder needs its own flush for the
// new name to survive a power cut. EINVAL is let through because it means this kind of descriptor
// cannot be synchronised.
std::string SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open the folder to flush it (" + ErrnoText(errno) + ")";
  std::string error;
  if (::fsync(fd) != 0 && errno != EINVAL) error = "cannot flush the folder to disk (" + ErrnoText(errno) + ")";
  ::close(fd);
  return error;
}

}  // namespace

std::string WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string name = path.filename().string();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return "cannot make the folder of " + name + " (" + ec.message() + ")";
  fs::path temp = path;
  // Process id and counter make the name unique among the threads of this process too, for example
  // "Trundlewick.savedgame.4121-0.part". It stays in the target's folder because rename() cannot
  // cross file systems.
  temp += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create a new " + name + " (" + ErrnoText(errno) + ")";
  std::string error;
  std::size_t done = 0;
  while (error.empty() && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that accepts nothing is reported as a full disk; without this the loop would never
    // advance.
    if (n <= 0) error = "cannot write " + name + " (" + ErrnoText(n < 0 ? errno : ENOSPC) + ")";
    else done += static_cast<std::size_t>(n);
  }
  // The flush must come before the rename: otherwise a crash could leave the final name pointing
  // at contents that never reached the disk.
  if (error.empty() && ::fsync(fd) != 0) error = "cannot flush " + name + " to disk (" + ErrnoText(errno) + ")";
  if (::close(fd) != 0 && error.empty()) error = "cannot close " + name + " (" + ErrnoText(errno) + ")";
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
    error = "cannot put the new " + name + " in place (" + ErrnoText(errno) + ")";
  if (!error.empty()) {
    // The result of this removal is ignored so that the caller gets the error that stopped the
    // write.
    fs::remove(temp, ec);
    return error;
  }
  return SyncFolder(path.parent_path());
}

// ---- the saved game --------------------------------------------------------------------------------

bool CloudFolder::ValidName(const std::string& name) {
  // With neither '.' nor '/' allowed, a name cannot lead out of the folder or clash with the
  // ".damaged" and ".part" files.
  if (name.empty() || name.size() > 100) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

fs::path CloudFolder::SavedGamePath(const std::string& name) const { return dir_ / (name + kSavedGameSuffix); }

// The byte count and checksum cover only the bytes after the empty line. Any change to the line
// order or prefixes must be matched in SavedGameBytes, which reads them in exactly this sequence.
std::string CloudFolder::SavedGameText(const std::string& name, const std::string& bytes) {
  return std::string(kSavedGameMagic) + "\nname " + name + "\nbytes " + std::to_string(bytes.size()) + "\nfnv1a64 " +
         Hex16(Fnv1a64(bytes)) + "\n\n" + bytes;
}

// Checks run from the outside in: magic, name, count, checksum line, empty line, then the
// contents. `pos` advances with each header line and ends at the first content byte. `problem` is
// written only on failure, so the caller must pass it in empty.
std::string CloudFolder::SavedGameBytes(const std::string& name, const std::string& text, std::string& problem) {
  std::size_t pos = 0;
  const std::string_view whole = text;
  if (HeaderLine(whole, pos) != kSavedGameMagic) {
    problem = "it is not a saved game of the games service";
    return {};
  }
  const std::string_view name_line = HeaderLine(whole, pos).value_or("");
  // The second substr is reached only when the five-character prefix matched; on a shorter line
  // substr(5) would throw.
  if (name_line.substr(0, 5) != "name " || name_line.substr(5) != name) {
    problem = name_line.substr(0, 5) == "name "
                  ? "it is the saved game \"" + std::string(name_line.substr(5, 100)) + "\", not \"" + name + "\""
                  : "its header has no name";
    return {};
  }
  const std::string_view bytes_line = HeaderLine(whole, pos).value_or("");
  std::uint64_t declared = 0;
  // The min keeps `first` inside a line shorter than the prefix; from_chars then gets an empty
  // range and fails. For "bytes 28828" it parses "28828" and `end` equals `last`, whereas "bytes
  // 28828x" stops early and is refused.
  const char* first = bytes_line.data() + std::min<std::size_t>(6, bytes_line.size());
  const char* last = bytes_line.data() + bytes_line.size();
  auto [end, error] = std::from_chars(first, last, declared);
  if (bytes_line.substr(0, 6) != "bytes " || error != std::errc() || end != last) {
    problem = "its header has no byte count";
    return {};
  }
  const std::string_view hash_line = HeaderLine(whole, pos).value_or("");
  // 24 is the 8 characters of the prefix plus 16 hexadecimal digits.
  if (hash_line.substr(0, 8) != "fnv1a64 " || hash_line.size() != 24) {
    problem = "its header has no checksum";
    return {};
  }
  if (HeaderLine(whole, pos) != std::string_view()) {
    problem = "its header does not end";
    return {};
  }
  std::string bytes = text.substr(pos);
  // Length is compared before the checksum so that a half-copied file gets a message saying how
  // much of it arrived.
  if (bytes.size() < declared) {
    problem = "it is cut short (" + std::to_string(bytes.size()) + " of " + std::to_string(declared) + " bytes)";
    return {};
  }
  if (bytes.size() > declared) {
    problem = "it is longer than its header says (" + std::to_string(bytes.size()) + " bytes, not " +
              std::to_string(declared) + ")";
    return {};
  }
  if (Hex16(Fnv1a64(bytes)) != hash_line.substr(8)) {
    problem = "its bytes are not the ones that were saved (checksum)";
    return {};
  }
  return bytes;
}

CloudFolder::SavedGameRead CloudFolder::ReadSavedGame(const std::string& name) const {
  SavedGameRead result;
  if (!ValidName(name)) {
    result.outcome = SavedGameRead::Outcome::kFailed;
    result.problem = "no saved game may be called \"" + name + "\"";
    return result;
  }
  const fs::path path = SavedGamePath(name);
  // The extra 256 bytes leave room for the header, which takes 171 at most: 25 for the magic line,
  // 106 for a 100-character name, 14 for a seven-digit count, 25 for the checksum and 1 for the
  // empty line.
  FileRead read = ReadWhole(path, kMaxSavedGameBytes + 256);
  if (read.missing) return result;
  const bool too_large = read.too_large;
  // A read error says nothing about the contents, so the file stays where it is for a later try.
  // Excess size does condemn the file, and goes on to be set aside below.
  if (!read.problem.empty() && !too_large) {
    result.outcome = SavedGameRead::Outcome::kFailed;
    result.problem = std::move(read.problem);
    return result;
  }
  std::string problem = std::move(read.problem);
  std::string bytes = too_large ? std::string() : SavedGameBytes(name, read.bytes, problem);
  if (problem.empty()) {
    result.outcome = SavedGameRead::Outcome::kRead;
    result.bytes = std::move(bytes);
    return result;
  }
  // Kept for whoever wants to look at it; the next commit writes a whole one in its place.
  fs::path aside = path;
  aside += ".damaged";
  std::error_code ec;
  // On POSIX this replaces an earlier ".damaged" file of the same name, so only the latest one is
  // kept. The outcome is kDamaged even if the rename fails.
  fs::rename(path, aside, ec);
  result.outcome = SavedGameRead::Outcome::kDamaged;
  result.problem = path.filename().string() + ": " + problem +
                   (ec ? "; it could not be set aside (" + ec.message() + ")" : "; set aside as " + aside.filename().string());
  return result;
}

std::string CloudFolder::WriteSavedGame(const std::string& name, const std::string& bytes) const {
  if (!ValidName(name)) return "no saved game may be called \"" + name + "\"";
  if (bytes.size() > kMaxSavedGameBytes)
    return "a saved game of " + std::to_string(bytes.size()) + " bytes is more than the service keeps";
  return WriteFileAtomically(SavedGamePath(name), SavedGameText(name, bytes));
}

std::string CloudFolder::RemoveSavedGame(const std::string& name) const {
  if (!ValidName(name)) return "no saved game may be called \"" + name + "\"";
  std::error_code ec;
  // Removing a file that does not exist sets no error, so the call can be repeated.
  fs::remove(SavedGamePath(name), ec);
  return ec ? "cannot remove the saved game (" + ec.message() + ")" : std::string();
}

// ---- the account -----------------------------------------------------------------------------------

std::string CloudFolder::AccountText(const AccountRecord& account) {
  nlohmann::ordered_json achievements = nlohmann::ordered_json::object();
  for (const auto& [id, state] : account.achievements)
    achievements[id] = {{"unlocked", state.unlocked}, {"steps", state.steps}};
  nlohmann::ordered_json scores = nlohmann::ordered_json::object();
  for (const auto& [id, best] : account.best_scores) scores[id] = {{"best", best}};
  nlohmann::ordered_json file = {{"format", kAccountFormat}, {"achievements", achievements}, {"leaderboards", scores}};
  // Output is pure ASCII, and invalid UTF-8 in an identifier is replaced instead of making dump()
  // throw. Sorted maps and ordered JSON give equal accounts identical text.
  return file.dump(2, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
}

bool CloudFolder::ParseAccount(const std::string& text, AccountRecord& account, std::vector<std::string>& problems) {
  account = {};
  // With exceptions turned off, malformed text yields a discarded value, which the next test
  // catches.
  const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
  if (file.is_discarded() || !file.is_object()) {
    problems.push_back("the account file is not JSON of the games service");
    return false;
  }
  const auto format = file.find("format");
  if (format == file.end() || !format->is_string() || format->get<std::string>() != kAccountFormat) {
    problems.push_back("the account file is not the games service's (no \"format\": \"" + std::string(kAccountFormat) + "\")");
    return false;
  }
  if (auto a = file.find("achievements"); a != file.end()) {
    if (!a->is_object()) {
      problems.push_back("the account's achievements are not a table");
    } else {
      for (const auto& [id, entry] : a->items()) {
        // For an entry that is not an object, end() stands in for "not found", so the single
        // condition below rejects it without looking inside.
        const auto unlocked = entry.is_object() ? entry.find("unlocked") : entry.end();
        const auto steps = entry.is_object() ? entry.find("steps") : entry.end();
        if (!PlausibleId(id) || unlocked == entry.end() || !unlocked->is_boolean() || steps == entry.end() ||
            !steps->is_number_integer() || steps->get<long long>() < 0 ||
            steps->get<long long>() > std::numeric_limits<int>::max()) {
          problems.push_back("achievement entry \"" + id.substr(0, kMaxIdLength) + "\" skipped");
          continue;
        }
        // The narrowing to int loses nothing, since the range was checked above.
        account.achievements[id] = {unlocked->get<bool>(), static_cast<int>(steps->get<long long>())};
      }
    }
  }
  if (auto l = file.find("leaderboards"); l != file.end()) {
    if (!l->is_object()) {
      problems.push_back("the account's leaderboards are not a table");
    } else {
      for (const auto& [id, entry] : l->items()) {
        const auto best = entry.is_object() ? entry.find("best") : entry.end();
        // Unlike steps, a best score may be negative; only its being an integer is required.
        if (!PlausibleId(id) || best == entry.end() || !best->is_number_integer()) {
          problems.push_back("leaderboard entry \"" + id.substr(0, kMaxIdLength) + "\" skipped");
          continue;
        }
        account.best_scores[id] = best->get<std::int64_t>();
      }
    }
  }
  // True even when entries were skipped: `problems` names them, and the file stays in use.
  return true;
}

AccountRecord CloudFolder::ReadAccount(std::vector<std::string>& problems) const {
  AccountRecord account;
  const fs::path path = dir_ / kAccountFile;
  FileRead read = ReadWhole(path, kMaxAccountBytes);
  if (read.missing) return account;
  bool usable = read.problem.empty();
  if (!usable) problems.push_back(read.problem);
  else usable = ParseAccount(read.bytes, account, problems);
  if (!usable) {
    // Kept for whoever wants to look at it; the account starts again beside it.
    fs::path aside = path;
    aside += ".damaged";
    std::error_code ec;
    fs::rename(path, aside, ec);
    problems.push_back(ec ? "the damaged account file could not be set aside (" + ec.message() + ")"
                          : "the damaged account file was set aside as " + aside.filename().string());
    account = {};
  }
  return account;
}

std::string CloudFolder::WriteAccount(const AccountRecord& account) const {
  return WriteFileAtomically(dir_ / kAccountFile, AccountText(account));
}

}  // namespace game::games
