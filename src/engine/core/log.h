// The platform log: plain diagnostic lines, every one kept for the life of the process and
// mirrored to a file in the data folder. Safe to call from any thread.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Logger {
 public:
  /// Appends one line (no trailing newline needed). Thread-safe.
  void Write(std::string line);

  /// Every line written so far, in order.
  std::vector<std::string> Lines() const;

  /// True when some line contains `text`.
  bool Contains(std::string_view text) const;

  /// Mirrors every later line to `path` (appending). An empty path stops mirroring.
  void MirrorToFile(const std::filesystem::path& path);

  /// Also print every line on standard error (off by default; the window build turns it on).
  void EchoToStderr(bool on);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::ofstream file_;
  bool echo_ = false;
};

/// Writes a line to the log of the current game process (see Runtime).
void Log(std::string line);

}  // namespace engine
