// The platform log: plain diagnostic lines, every one kept for the life of the process and
// mirrored to a file in the data folder. Safe to call from any thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Logger {
 public:
  Logger() = default;
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  /// Appends one line (no trailing newline needed). Thread-safe.
  void Write(std::string line);

  /// Every line written so far, in order.
  std::vector<std::string> Lines() const;

  /// True when some line contains `text`.
  bool Contains(std::string_view text) const;

  /// Mirrors every later line to `path` (appending; a new file is private to the user, an old
  /// one is made so). An empty path stops mirroring. A line the file cannot take (a full disk, a
  /// read-only folder) goes to standard error instead, after one line that says so, until the
  /// file takes lines again.
  void MirrorToFile(const std::filesystem::path& path);

  /// Also print every line on standard error (off by default; the window build turns it on).
  void EchoToStderr(bool on);
  bool EchoesToStderr() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int fd_ = -1;                   // the mirror file
  std::filesystem::path path_;    // its path
  bool file_failing_ = false;     // its last write failed: lines go to standard error
  bool echo_ = false;
};

/// Writes a line to the log of the current game process (see Runtime).
void Log(std::string line);

}  // namespace engine
