#include "data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "engine/platform/device.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockFileName = "trundlewick.lock";

/// The process id written in an open lock file, or 0.
long ReadHolder(int fd) {
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  std::string_view digits(text, static_cast<std::size_t>(n));
  while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ')) digits.remove_suffix(1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return ec == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

/// A new empty folder under the system's temporary folder.
bool MakeTemporaryFolder(fs::path& out, std::string& error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "trundlewick-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a temporary data folder in " + base.string() + ": " + std::strerror(errno);
    return false;
  }
  out = pattern;
  return true;
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
}

FolderLock::Outcome FolderLock::Acquire(const fs::path& folder) {
  holder_pid = 0;
  problem.clear();
  const fs::path file = folder / kLockFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = "cannot open " + file.string() + ": " + std::strerror(errno);
    return Outcome::kNoLocks;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      // The holder writes its id right after it locks: give it a moment if it is still at it.
      for (int attempt = 0; attempt < 20 && holder_pid == 0; ++attempt) {
        holder_pid = ReadHolder(fd);
        if (holder_pid == 0) ::usleep(5000);
      }
      ::close(fd);
      return Outcome::kBusy;
    }
    problem = "cannot lock " + file.string() + ": " + std::strerror(err);
    ::close(fd);
    return Outcome::kNoLocks;
  }
  const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds all the same; only a second game's message loses the holder's id.
  }
  fd_ = fd;
  return Outcome::kHeld;
}

bool PlaysThePlayersGame(const Options& options) {
  // A copy of the progress is taken from, or brought back into, the player's own saved game.
  if (!options.export_save.empty() || !options.import_save.empty()) return true;
  return !options.headless && options.scenario.empty() && options.screenshot.empty() && !options.first_frame;
}

std::unique_ptr<DataFolder> DataFolder::Open(const Options& options, std::string& error, std::string& warning) {
  std::unique_ptr<DataFolder> folder(new DataFolder());
  if (!options.data_dir.empty()) {
    folder->path_ = options.data_dir;
  } else if (PlaysThePlayersGame(options)) {
    folder->path_ = engine::DefaultDataDir();
  } else {
    if (!MakeTemporaryFolder(folder->path_, error)) return nullptr;
    folder->temporary_ = true;
  }
  std::error_code ec;
  fs::create_directories(folder->path_, ec);
  if (ec) {
    error = "cannot create the data folder " + folder->path_.string() + ": " + ec.message();
    return nullptr;
  }
  switch (folder->lock_.Acquire(folder->path_)) {
    case FolderLock::Outcome::kHeld: break;
    case FolderLock::Outcome::kBusy:
      error = "another game is already playing on the data folder " + folder->path_.string() +
              (folder->lock_.holder_pid ? " (process " + std::to_string(folder->lock_.holder_pid) + ")" : "") +
              ".\n  Close that game first, or give this one a folder of its own with --data-dir DIR.";
      return nullptr;
    case FolderLock::Outcome::kNoLocks:
      warning = folder->lock_.problem + "; playing without a lock, so do not start a second game on " +
                folder->path_.string();
      break;
  }
  return folder;
}

DataFolder::~DataFolder() {
  if (!temporary_) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace app
