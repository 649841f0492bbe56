// Every number the game writes into its saved records or reads back from them, and the
// three-decimal split that turns a float amount of money into base-1000 digits.
//
// All of it is independent of the machine's locale: '.' is always the decimal point, booleans
// are "True"/"False", and nothing here goes through printf or iostreams. Parsers never throw;
// they return nullopt for text they do not understand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// A calendar day as the saved game stores it ("MM/dd/yyyy").
struct CalendarDate {
  int year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// ---- writing ---------------------------------------------------------------------------------

/// Decimal digits, '-' when negative: 0, 20, -1583.
std::string FormatInt(int value);

/// A float as the saved game writes it: 614.4, 1.0197, 0.95, 1E+07, 1.677722E+07, 1E-05.
///
/// The digits are the shortest ones that read back as the same float when there are at most 7
/// of them, otherwise the value rounded half away from zero to 7 significant digits; trailing
/// zeros are dropped. With e the decimal exponent of the first digit (614.4 has e = 2), the
/// text is plain when -5 < e < 7 and "d.dddE+XX"/"d.dddE-XX" (sign always, at least two exponent
/// digits) otherwise, so 1234567 stays plain, 1E+07 and 0.0001 / 1E-05 switch over. Zero (either
/// sign) is "0"; NaN and the infinities are "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);

/// A double the same way with up to 15 significant digits (plain when -5 < e < 15):
/// 500.5, 1234567.125, 1E+15.
std::string FormatDouble(double value);

/// "True" or "False".
std::string FormatBool(bool value);

/// "MM/dd/yyyy" with leading zeros: 12/31/2024, 01/05/2026.
std::string FormatDate(const CalendarDate& date);

// ---- reading ---------------------------------------------------------------------------------
// Each parser takes the whole text (no surrounding blanks) and accepts what the matching writer
// produces plus ordinary decimal text ("+5", "0.50", ".5", "1e-3").

/// Decimal int with an optional sign; nullopt when out of range.
std::optional<int> ParseInt(std::string_view text);

/// Float in fixed or exponent form, "NaN", "Infinity", "-Infinity". Values too large for a
/// float give nullopt; values too small give zero (with their sign).
std::optional<float> ParseFloat(std::string_view text);

/// Double, same rules as ParseFloat.
std::optional<double> ParseDouble(std::string_view text);

/// "True" / "False", any letter case.
std::optional<bool> ParseBool(std::string_view text);

/// "MM/dd/yyyy", also with one-digit month or day ("1/5/2026"); the day must exist.
std::optional<CalendarDate> ParseDate(std::string_view text);

// ---- money splitting -------------------------------------------------------------------------

/// An amount written with three decimals and cut at the point: 629.14 → {629, 140}.
struct ThousandthsSplit {
  std::int64_t whole = 0;
  int thousandths = 0;  // 0..999
  friend bool operator==(const ThousandthsSplit&, const ThousandthsSplit&) = default;
};

/// Splits a float amount the way letter money needs it: the float is rounded to 7 significant
/// digits first and then to 3 decimals (both half away from zero), so 12345.678 → {12345, 680},
/// 1.2 → {1, 200}, 0.5 → {0, 500}, 300 → {300, 0}. Nullopt for negative, NaN, infinite or
/// values of 1E+15 and more.
std::optional<ThousandthsSplit> SplitThousandths(float amount);

/// The same split for a double rounded to 15 significant digits first; this is how money
/// normalisation turns x / 1000 into the carry and the digit that stays.
std::optional<ThousandthsSplit> SplitThousandthsDouble(double value);

}  // namespace game
