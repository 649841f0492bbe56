// The UTC wall clock. Game code never reads the system clock: it asks this one, which in a
// headless run starts at a given instant and moves on with simulated real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

/// Calendar parts of a UTC instant.
struct UtcParts {
  int year, month, day, hour, minute, second, millisecond;
};
UtcParts Split(UtcTime t);
UtcTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
/// Parses "2026-12-23T10:00:00Z" (seconds and the Z optional).
std::optional<UtcTime> ParseIso8601(std::string_view text);
std::string FormatIso8601(UtcTime t);

class WallClock {
 public:
  /// The system clock (window runs).
  static WallClock System();
  /// A clock that reads `start` plus the real time simulated since (headless runs).
  static WallClock Simulated(UtcTime start);

  /// Now, given the process's real seconds since start.
  UtcTime Now(double real_seconds) const;
  /// Sets what Now reads at `real_seconds` (the scenario command `clock`).
  void Set(UtcTime at, double real_seconds);
  bool simulated() const { return simulated_; }

 private:
  bool simulated_ = false;
  UtcTime origin_{};
  double origin_real_ = 0;
};

}  // namespace engine
