#include "services/platform/cloud_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

namespace game::games {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSavedGameSuffix = ".savedgame";
constexpr const char* kAccountFormat = "trundlewick-games-service 1";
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

struct FileRead {
  bool missing = false;
  std::string bytes;
  std::string problem;  // "" when read (or missing)
};

/// The whole of a regular file of at most `limit` bytes.
FileRead ReadWhole(const fs::path& path, std::uintmax_t limit) {
  FileRead read;
  const std::string name = path.filename().string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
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
    read.problem = name + " holds " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) +
                   " the service keeps";
  } else {
    read.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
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
    read.bytes.resize(done);
  }
  ::close(fd);
  return read;
}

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
  temp += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create a new " + name + " (" + ErrnoText(errno) + ")";
  std::string error;
  std::size_t done = 0;
  while (error.empty() && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = "cannot write " + name + " (" + ErrnoText(n < 0 ? errno : ENOSPC) + ")";
    else done += static_cast<std::size_t>(n);
  }
  if (error.empty() && ::fsync(fd) != 0) error = "cannot flush " + name + " to disk (" + ErrnoText(errno) + ")";
  if (::close(fd) != 0 && error.empty()) error = "cannot close " + name + " (" + ErrnoText(errno) + ")";
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
    error = "cannot put the new " + name + " in place (" + ErrnoText(errno) + ")";
  if (!error.empty()) {
    fs::remove(temp, ec);
    return error;
  }
  return SyncFolder(path.parent_path());
}

// ---- the saved game --------------------------------------------------------------------------------

bool CloudFolder::ValidName(const std::string& name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

fs::path CloudFolder::SavedGamePath(const std::string& name) const { return dir_ / (name + kSavedGameSuffix); }

CloudFolder::SavedGameRead CloudFolder::ReadSavedGame(const std::string& name) const {
  SavedGameRead result;
  if (!ValidName(name)) {
    result.outcome = SavedGameRead::Outcome::kFailed;
    result.problem = "no saved game may be called \"" + name + "\"";
    return result;
  }
  FileRead read = ReadWhole(SavedGamePath(name), kMaxSavedGameBytes);
  if (read.missing) return result;
  if (!read.problem.empty()) {
    result.outcome = SavedGameRead::Outcome::kFailed;
    result.problem = std::move(read.problem);
    return result;
  }
  result.outcome = SavedGameRead::Outcome::kRead;
  result.bytes = std::move(read.bytes);
  return result;
}

std::string CloudFolder::WriteSavedGame(const std::string& name, const std::string& bytes) const {
  if (!ValidName(name)) return "no saved game may be called \"" + name + "\"";
  if (bytes.size() > kMaxSavedGameBytes)
    return "a saved game of " + std::to_string(bytes.size()) + " bytes is more than the service keeps";
  return WriteFileAtomically(SavedGamePath(name), bytes);
}

std::string CloudFolder::RemoveSavedGame(const std::string& name) const {
  if (!ValidName(name)) return "no saved game may be called \"" + name + "\"";
  std::error_code ec;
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
  return file.dump(2, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
}

bool CloudFolder::ParseAccount(const std::string& text, AccountRecord& account, std::vector<std::string>& problems) {
  account = {};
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
        const auto unlocked = entry.is_object() ? entry.find("unlocked") : entry.end();
        const auto steps = entry.is_object() ? entry.find("steps") : entry.end();
        if (!PlausibleId(id) || unlocked == entry.end() || !unlocked->is_boolean() || steps == entry.end() ||
            !steps->is_number_integer() || steps->get<long long>() < 0 ||
            steps->get<long long>() > std::numeric_limits<int>::max()) {
          problems.push_back("achievement entry \"" + id.substr(0, kMaxIdLength) + "\" skipped");
          continue;
        }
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
        if (!PlausibleId(id) || best == entry.end() || !best->is_number_integer()) {
          problems.push_back("leaderboard entry \"" + id.substr(0, kMaxIdLength) + "\" skipped");
          continue;
        }
        account.best_scores[id] = best->get<std::int64_t>();
      }
    }
  }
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
