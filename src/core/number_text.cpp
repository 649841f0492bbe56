#include "core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace game {
namespace {

// A finite non-zero number as decimal digits: value = ±0.d0 d1 d2 … × 10^(exponent + 1), that
// is d0 stands for 10^exponent. `digits` holds no leading zero.
struct Digits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Reads the "d.ddde±XX" text that std::to_chars writes in scientific form.
Digits FromScientific(std::string_view text) {
  Digits d;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i)
    if (text[i] != '.') d.digits.push_back(text[i]);
  int exponent = 0;
  if (i < text.size()) {
    ++i;  // 'e'
    if (i < text.size() && text[i] == '+') ++i;
    std::from_chars(text.data() + i, text.data() + text.size(), exponent);
  }
  d.exponent = exponent;
  return d;
}

void StripTrailingZeros(Digits& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// Keeps the first `keep` digits (keep >= 1), rounding half away from zero on the digits that
// follow; a carry out of the first digit moves the exponent up.
void RoundHalfAway(Digits& d, std::size_t keep) {
  if (d.digits.size() <= keep) return;
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (!up) return;
  std::size_t i = keep;
  while (i > 0) {
    --i;
    if (d.digits[i] != '9') {
      ++d.digits[i];
      return;
    }
    d.digits[i] = '0';
  }
  d.digits.insert(d.digits.begin(), '1');
  d.digits.pop_back();
  ++d.exponent;
}

// The shortest digits that read back as the same value.
template <class T>
Digits Shortest(T value) {
  std::array<char, 64> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
  Digits d = FromScientific(std::string_view(buf.data(), r.ptr - buf.data()));
  StripTrailingZeros(d);
  return d;
}

// `value` rounded half away from zero to `significant` digits (finite, non-zero).
//
// std::to_chars rounds the exact binary value correctly but to nearest-even. One extra digit
// is asked for; unless that digit came out as '5' (the exact value could then lie on either
// side of the half, or on it) it decides the rounding by itself. Otherwise the exact decimal
// expansion, which a double always has within 767 significant digits, decides.
Digits Rounded(double value, int significant) {
  std::array<char, 64> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific,
                         significant);
  Digits d = FromScientific(std::string_view(buf.data(), r.ptr - buf.data()));
  if (d.digits.size() > static_cast<std::size_t>(significant) && d.digits[significant] == '5') {
    std::string exact(800, '\0');
    auto e = std::to_chars(exact.data(), exact.data() + exact.size(), value,
                           std::chars_format::scientific, 780);
    d = FromScientific(std::string_view(exact.data(), e.ptr - exact.data()));
  }
  RoundHalfAway(d, significant);
  return d;
}

// The general form of .NET-style printers: plain when -5 < exponent < precision, otherwise
// mantissa and "E±XX".
std::string General(const Digits& d, int precision) {
  std::string out;
  if (d.negative) out.push_back('-');
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent >= precision || d.exponent < -4) {
    out.push_back(d.digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    out.push_back('E');
    out.push_back(d.exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(d.exponent);
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return out;
  }
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
    return out;
  }
  const int before_point = d.exponent + 1;
  if (n <= before_point) {
    out += d.digits;
    out.append(static_cast<std::size_t>(before_point - n), '0');
  } else {
    out.append(d.digits, 0, before_point);
    out.push_back('.');
    out.append(d.digits, before_point);
  }
  return out;
}

template <class T>
std::string FormatReal(T value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  Digits d = Shortest(value);
  if (d.digits.size() > static_cast<std::size_t>(precision)) {
    d = Rounded(static_cast<double>(value), precision);
    StripTrailingZeros(d);
  }
  return General(d, precision);
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // An explicit '+' is ordinary text; from_chars does not take it.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  }
  T value{};
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ptr != last) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small: a long double tells which. Too small reads as zero.
    long double wide = 0;
    auto wide_result = std::from_chars(first, last, wide, std::chars_format::general);
    const bool negative = text.front() == '-';
    if (wide_result.ec == std::errc() && std::fabs(wide) < 1.0L) return negative ? -T(0) : T(0);
    if (wide_result.ec == std::errc::result_out_of_range) {
      // Beyond even a long double: judge by the sign of the written exponent.
      const auto e = text.find_first_of("eE");
      if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-')
        return negative ? -T(0) : T(0);
    }
    return std::nullopt;
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<ThousandthsSplit> SplitAt(double value, int significant) {
  if (!(value >= 0) || std::isinf(value) || value >= 1e15) return std::nullopt;
  if (value == 0) return ThousandthsSplit{};
  Digits d = Rounded(value, significant);
  // Digit i stands for 10^(exponent - i); the thousandths digit is i = exponent + 3.
  const int keep = d.exponent + 4;
  std::int64_t thousandths_count = 0;  // the amount in thousandths
  if (keep <= 0) {
    if (keep == 0 && d.digits[0] >= '5') thousandths_count = 1;
  } else {
    RoundHalfAway(d, static_cast<std::size_t>(keep));
    for (char c : d.digits) thousandths_count = thousandths_count * 10 + (c - '0');
    // Digits that were fewer than `keep` still stand for their place value.
    for (int i = d.exponent - static_cast<int>(d.digits.size()) + 4; i > 0; --i)
      thousandths_count *= 10;
  }
  return ThousandthsSplit{thousandths_count / 1000, static_cast<int>(thousandths_count % 1000)};
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads 1..max_len decimal digits starting at `pos`; advances `pos`.
std::optional<int> ReadDigits(std::string_view text, std::size_t& pos, std::size_t min_len,
                              std::size_t max_len) {
  std::size_t end = pos;
  while (end < text.size() && end - pos < max_len && text[end] >= '0' && text[end] <= '9') ++end;
  if (end - pos < min_len) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < end; ++i) value = value * 10 + (text[i] - '0');
  pos = end;
  return value;
}

void AppendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

std::string FormatInt(int value) {
  std::array<char, 16> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), r.ptr);
}

std::string FormatFloat(float value) { return FormatReal(value, 7); }

std::string FormatDouble(double value) { return FormatReal(value, 15); }

std::string FormatBool(bool value) { return value ? "True" : "False"; }

std::string FormatDate(const CalendarDate& date) {
  std::string out;
  AppendPadded(out, date.month, 2);
  out.push_back('/');
  AppendPadded(out, date.day, 2);
  out.push_back('/');
  AppendPadded(out, date.year, 4);
  return out;
}

std::optional<int> ParseInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  int value = 0;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), last, value);
  if (ec != std::errc() || ptr != last || text.empty()) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }

std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::optional<bool> ParseBool(std::string_view text) {
  auto equals = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (equals("true")) return true;
  if (equals("false")) return false;
  return std::nullopt;
}

std::optional<CalendarDate> ParseDate(std::string_view text) {
  std::size_t pos = 0;
  auto month = ReadDigits(text, pos, 1, 2);
  if (!month || pos >= text.size() || text[pos++] != '/') return std::nullopt;
  auto day = ReadDigits(text, pos, 1, 2);
  if (!day || pos >= text.size() || text[pos++] != '/') return std::nullopt;
  auto year = ReadDigits(text, pos, 4, 4);
  if (!year || pos != text.size()) return std::nullopt;
  if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month))
    return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

std::optional<ThousandthsSplit> SplitThousandths(float amount) {
  return SplitAt(static_cast<double>(amount), 7);
}

std::optional<ThousandthsSplit> SplitThousandthsDouble(double value) {
  return SplitAt(value, 15);
}

}  // namespace game
