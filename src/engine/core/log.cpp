/*
 * Keeps log lines in memory and mirrors them to a file through a raw descriptor. Write stamps a
 * line, rotates the file if that line would pass the limit, writes it, then stores the bare text.
 * OpenFile and Rotate take no lock themselves: their callers hold the mutex, which isn't
 * recursive. A negative fd_ means no file is open, and file_failing_ then tells a mirror that
 * broke from one never asked for.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

#include "engine/core/runtime.h"
#include "engine/platform/wall_clock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

/// Writes all of `text` to `fd`; false with errno set when the file refuses.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero return sets no errno, so one is chosen here for the caller's message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string FormatLogTime(std::chrono::system_clock::time_point t) {
  // floor drops what is below a millisecond: 0.2509 s prints as .250.
  const UtcParts p = Split(std::chrono::floor<std::chrono::milliseconds>(t));
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day, p.hour, p.minute,
                p.second, p.millisecond);
  return text;
}

Logger::~Logger() {
  if (fd_ >= 0) ::close(fd_);
}

void Logger::Write(std::string line) {
  std::lock_guard lock(mutex_);
  bool to_stderr = echo_ || (fd_ < 0 && file_failing_);
  if (fd_ >= 0) {
    const std::string stamped = FormatLogTime(now_ ? now_() : std::chrono::system_clock::now()) + " " + line + "\n";
    // An empty file takes even a line longer than the limit, since rotating it would gain nothing.
    // With a limit of 100 and 90 bytes in the file, a 10-byte line still fits and an 11-byte one
    // rotates first.
    if (file_size_ > 0 && file_size_ + stamped.size() > rotate_at_) Rotate();
    // Tested again because Rotate leaves fd_ at -1 when the new file can't be opened.
    if (fd_ >= 0) {
      const bool written = WriteAll(fd_, stamped);
      if (!written && !file_failing_)
        std::cerr << "the log file " << path_.string() << " cannot be written (" << std::strerror(errno)
                  << "); log lines go to standard error\n";
      file_failing_ = !written;
      to_stderr = to_stderr || !written;
      if (written) file_size_ += stamped.size();
    } else {
      to_stderr = true;
    }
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

void Logger::OpenFile() {
  // The log holds what the game did with the player's saved game: only the player reads it. It is
  // never a link or a pipe, and an older file with wider rights is narrowed.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    std::cerr << "the log file " << path_.string() << " cannot be opened (" << std::strerror(errno)
              << "); log lines go to standard error\n";
    file_failing_ = true;
    return;
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answer concerns the very file that will
  // be written.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    std::cerr << "the log file " << path_.string() << " is not a file; log lines go to standard error\n";
    file_failing_ = true;
    return;
  }
  ::fchmod(fd_, 0600);
  // Bytes already in the file count towards the limit.
  file_size_ = static_cast<std::uintmax_t>(info.st_size);
}

void Logger::Rotate() {
  ::close(fd_);
  fd_ = -1;
  fs::path previous = path_;
  previous += ".1";
  std::error_code ec;
  fs::rename(path_, previous, ec);  // replaces the previous one
  // If the rename failed, this reopens the same file at its full size, and the next line tries to
  // rotate again.
  OpenFile();
}

void Logger::MirrorToFile(const fs::path& path, std::uintmax_t rotate_at_bytes) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = path;
  rotate_at_ = rotate_at_bytes;
  file_size_ = 0;
  file_failing_ = false;
  if (!path.empty()) OpenFile();
}

void Logger::EchoToStderr(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

bool Logger::EchoesToStderr() const {
  std::lock_guard lock(mutex_);
  return echo_;
}

void Logger::SetClock(std::function<std::chrono::system_clock::time_point()> now) {
  std::lock_guard lock(mutex_);
  now_ = std::move(now);
}

void Log(std::string line) { Runtime::Current().log().Write(std::move(line)); }

}  // namespace engine
