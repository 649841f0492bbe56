/*
 * Converts UTC instants to and from calendar parts and ISO text, and supplies the current time.
 * Parsing checks the fields before FromParts builds the instant; formatting goes through Split. A
 * simulated clock computes Now from an origin instant and the real seconds paired with it, so
 * nothing has to tick it.
 */
#include "engine/platform/wall_clock.h"

#include <charconv>
#include <cstdio>

namespace engine {

using namespace std::chrono;

UtcParts Split(UtcTime t) {
  // floor rounds towards the past, so the remainder stays non-negative even for instants before
  // 1970.
  auto day = floor<days>(t);
  year_month_day ymd{day};
  auto rest = t - day;
  auto h = duration_cast<hours>(rest);
  rest -= h;
  auto m = duration_cast<minutes>(rest);
  rest -= m;
  auto s = duration_cast<seconds>(rest);
  rest -= s;
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(h.count()),
          int(m.count()), int(s.count()), int(duration_cast<milliseconds>(rest).count())};
}

UtcTime FromParts(int year, int month, int day, int hour, int minute, int second) {
  sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                              std::chrono::day{unsigned(day)}};
  return time_point_cast<milliseconds>(d + hours{hour} + minutes{minute} + seconds{second});
}

std::optional<UtcTime> ParseIso8601(std::string_view text) {
  int parts[6] = {0, 0, 0, 0, 0, 0};
  const char separators[6] = {'-', '-', 'T', ':', ':', 'Z'};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 6; ++i) {
    if (p >= end) {
      if (i < 5) return std::nullopt;  // year to minute are required
      break;
    }
    auto [next, ec] = std::from_chars(p, end, parts[i]);
    if (ec != std::errc() || next == p) return std::nullopt;
    p = next;
    if (p < end) {
      // A Z straight after the minutes ends the text early: "2026-12-23T10:00Z" leaves the seconds
      // at 0.
      if (*p != separators[i] && !(i == 4 && *p == 'Z')) return std::nullopt;
      if (i == 4 && *p == 'Z') {
        ++p;
        break;
      }
      ++p;
    }
  }
  if (p != end) return std::nullopt;
  year_month_day ymd{std::chrono::year{parts[0]}, std::chrono::month{unsigned(parts[1])},
                     std::chrono::day{unsigned(parts[2])}};
  // Second 60 passes and carries over in FromParts: 23:59:60 becomes 00:00:00 of the next day.
  if (!ymd.ok() || parts[3] > 23 || parts[4] > 59 || parts[5] > 60 || parts[3] < 0 || parts[4] < 0 ||
      parts[5] < 0)
    return std::nullopt;
  return FromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}

std::string FormatIso8601(UtcTime t) {
  UtcParts p = Split(t);
  char buf[32];
  // Milliseconds are dropped, so parsing the result gives back only the whole second.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

WallClock WallClock::System() { return WallClock{}; }

WallClock WallClock::Simulated(UtcTime start) {
  WallClock c;
  c.simulated_ = true;
  c.origin_ = start;
  return c;
}

UtcTime WallClock::Now(double real_seconds) const {
  if (!simulated_) return time_point_cast<milliseconds>(system_clock::now());
  // Adding 0.5 before the cast rounds to the nearest millisecond: 1.2346 s gives 1235.
  auto elapsed = milliseconds(static_cast<long long>((real_seconds - origin_real_) * 1000.0 + 0.5));
  return origin_ + elapsed;
}

// Also turns a system clock into a simulated one; Now at real_seconds + 2.5 then reads 2500 ms
// past `at`.
void WallClock::Set(UtcTime at, double real_seconds) {
  simulated_ = true;
  origin_ = at;
  origin_real_ = real_seconds;
}

}  // namespace engine
