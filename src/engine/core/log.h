// The platform log: plain diagnostic lines, every one kept for the life of the process and
// mirrored to a file in the data folder. Safe to call from any thread.
//
// The file ("game.log") is readable by its owner alone. Each of its lines starts with the UTC
// time it was written, to the millisecond ("2026-12-23T10:00:00.250Z start management"); the
// lines the process keeps (Lines, Contains) are the text alone, word for word. When the file grows
// past its size limit it becomes "game.log.1", replacing the one before, and a new file starts, so
// a game that plays for months keeps at most two files of the limit's size.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Logger {
 public:
  /// The size at which the log file is set aside as "<file>.1" and a new one begun: 1 MiB.
  static constexpr std::uintmax_t kRotateAtBytes = std::uintmax_t{1} << 20;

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

  /// Mirrors every later line to `path` (appending, after its UTC time; a new file is private to
  /// the user, an old one is made so), set aside as `path`.1 once it would grow past
  /// `rotate_at_bytes`. An empty path stops mirroring. A line the file cannot take (a full disk, a
  /// read-only folder) goes to standard error instead, after one line that says so, until the
  /// file takes lines again; a path that is not a plain file (a link, a pipe) is never opened.
  void MirrorToFile(const std::filesystem::path& path, std::uintmax_t rotate_at_bytes = kRotateAtBytes);

  /// Also print every line on standard error (off by default; --verbose turns it on).
  void EchoToStderr(bool on);
  bool EchoesToStderr() const;

  /// The clock of the file's times: the system's unless a test sets another.
  void SetClock(std::function<std::chrono::system_clock::time_point()> now);

 private:
  /// Opens `path_` for appending, made first when missing, for its owner alone. Lock held.
  void OpenFile();
  /// Sets the file aside as "<file>.1" and starts a new one. Lock held.
  void Rotate();

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int fd_ = -1;                   // the mirror file
  std::filesystem::path path_;    // its path
  std::uintmax_t file_size_ = 0, rotate_at_ = kRotateAtBytes;
  bool file_failing_ = false;     // its last write failed: lines go to standard error
  std::function<std::chrono::system_clock::time_point()> now_;
  bool echo_ = false;
};

/// "2026-12-23T10:00:00.250Z": a UTC time as the log file writes it.
std::string FormatLogTime(std::chrono::system_clock::time_point t);

/// Writes a line to the log of the current game process (see Runtime).
void Log(std::string line);

}  // namespace engine
