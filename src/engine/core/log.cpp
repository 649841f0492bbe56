#include "engine/core/log.h"

#include <iostream>

#include "engine/core/runtime.h"

namespace engine {

void Logger::Write(std::string line) {
  std::lock_guard lock(mutex_);
  if (echo_) std::cerr << line << '\n';
  if (file_.is_open()) {
    file_ << line << '\n';
    file_.flush();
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

void Logger::MirrorToFile(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  if (file_.is_open()) file_.close();
  if (!path.empty()) file_.open(path, std::ios::app);
}

void Logger::EchoToStderr(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

void Log(std::string line) { Runtime::Current().log().Write(std::move(line)); }

}  // namespace engine
