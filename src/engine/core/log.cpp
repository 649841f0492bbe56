#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <system_error>

#include "engine/core/runtime.h"
#include "engine/platform/wall_clock.h"

namespace engine {

namespace fs = std::filesystem;

std::string FormatLogTime(std::chrono::system_clock::time_point t) {
  const UtcParts p = Split(std::chrono::floor<std::chrono::milliseconds>(t));
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day, p.hour, p.minute,
                p.second, p.millisecond);
  return text;
}

void Logger::Write(std::string line) {
  std::lock_guard lock(mutex_);
  if (echo_) std::cerr << line << '\n';
  if (file_.is_open()) {
    const std::string stamped = FormatLogTime(now_ ? now_() : std::chrono::system_clock::now()) + " " + line + "\n";
    if (file_size_ > 0 && file_size_ + stamped.size() > rotate_at_) Rotate();
    if (file_.is_open()) {
      file_ << stamped;
      file_.flush();
      file_size_ += stamped.size();
    }
  }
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
  // Made with the owner's read and write alone before anything is written into it; an older file
  // with wider rights is narrowed too.
  int fd = ::open(file_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  fs::permissions(file_path_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  file_.open(file_path_, std::ios::app | std::ios::binary);
  file_size_ = file_.is_open() ? fs::file_size(file_path_, ec) : 0;
  if (ec) file_size_ = 0;
}

void Logger::Rotate() {
  file_.close();
  fs::path previous = file_path_;
  previous += ".1";
  std::error_code ec;
  fs::rename(file_path_, previous, ec);  // replaces the previous one
  OpenFile();
}

void Logger::MirrorToFile(const fs::path& path, std::uintmax_t rotate_at_bytes) {
  std::lock_guard lock(mutex_);
  if (file_.is_open()) file_.close();
  file_path_ = path;
  rotate_at_ = rotate_at_bytes;
  file_size_ = 0;
  if (!path.empty()) OpenFile();
}

void Logger::EchoToStderr(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

void Logger::SetClock(std::function<std::chrono::system_clock::time_point()> now) {
  std::lock_guard lock(mutex_);
  now_ = std::move(now);
}

void Log(std::string line) { Runtime::Current().log().Write(std::move(line)); }

}  // namespace engine
