#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "engine/core/runtime.h"

namespace engine {

namespace {
/// Writes all of `text` to `fd`; false with errno set when the file refuses.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

Logger::~Logger() {
  if (fd_ >= 0) ::close(fd_);
}

void Logger::Write(std::string line) {
  std::lock_guard lock(mutex_);
  bool to_stderr = echo_ || (fd_ < 0 && file_failing_);
  if (fd_ >= 0) {
    const bool written = WriteAll(fd_, line + '\n');
    if (!written && !file_failing_)
      std::cerr << "the log file " << path_.string() << " cannot be written (" << std::strerror(errno)
                << "); log lines go to standard error\n";
    file_failing_ = !written;
    to_stderr = to_stderr || !written;
  }
  if (to_stderr) std::cerr << line << '\n';
  lines_.push_back(std::move(line));
}

std::vector<std::string> Logger::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Logger::Contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void Logger::MirrorToFile(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = path;
  file_failing_ = false;
  if (path.empty()) return;
  // The log holds what the game did with the player's saved game: only the player reads it.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    std::cerr << "the log file " << path.string() << " cannot be opened (" << std::strerror(errno)
              << "); log lines go to standard error\n";
    file_failing_ = true;
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    std::cerr << "the log file " << path.string() << " is not a file; log lines go to standard error\n";
    file_failing_ = true;
    return;
  }
  ::fchmod(fd_, 0600);
}

void Logger::EchoToStderr(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

bool Logger::EchoesToStderr() const {
  std::lock_guard lock(mutex_);
  return echo_;
}

void Log(std::string line) { Runtime::Current().log().Write(std::move(line)); }

}  // namespace engine
