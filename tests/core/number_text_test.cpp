/*
 * Pins how numbers, booleans and dates are written as text, what is accepted when they are read
 * back, and how an amount splits into a whole part and thousandths. Most tests run a table of
 * inputs and expected results through one loop. A refused text or amount comes back as an empty
 * optional, which keeps it apart from a genuine zero or false. The last test repeats a sample
 * under a decimal-comma locale, which is process-wide state, and so puts the classic locale back
 * at its end.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace game {
namespace {

struct FloatCase {
  float value;
  const char* text;
};

// Seven digits are taken from the float's exact value, not from its shortest text: the largest
// float reads 3.4028235E+38 but is really 3.40282346...E+38, so it gives 3.402823, where rounding
// the text again would give 3.402824. Plain notation holds from 0.0001 up to seven digits before
// the point; the cases outside that range get an exponent with a sign and at least two digits.
// Negative zero loses its sign.
TEST(NumberText, FloatWritesShortestFormOfAtMostSevenDigits) {
  const FloatCase cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {300.0f, "300"},
      {1.5f, "1.5"},
      {0.95f, "0.95"},
      {614.4f, "614.4"},
      {1.0197f, "1.0197"},
      {0.1f, "0.1"},
      {1.9f, "1.9"},
      {0.3f, "0.3"},
      {12345.678f, "12345.68"},   // shortest form has 8 digits: rounded to 7
      {123456.7f, "123456.7"},
      {1234567.0f, "1234567"},    // 7 digits before the point stay plain
      {9999999.0f, "9999999"},
      {1e7f, "1E+07"},
      {1e10f, "1E+10"},
      {16777216.0f, "1.677722E+07"},
      {1234567.5f, "1234568"},    // a tie at the 8th digit rounds away from zero...
      {1234566.5f, "1234567"},    // ...not to the even neighbour
      {3.4028235e38f, "3.402823E+38"},
      {-3.5f, "-3.5"},
      {-614.4f, "-614.4"},
      {-1e7f, "-1E+07"},
      {-16777216.0f, "-1.677722E+07"},
      {0.0001f, "0.0001"},
      {0.00025f, "0.00025"},
      {1e-5f, "1E-05"},
      {1.5e-5f, "1.5E-05"},
      {-2e-6f, "-2E-06"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},  // one digit reads back
      {std::numeric_limits<float>::min(), "1.175494E-38"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << "value " << c.value;
}

TEST(NumberText, DoubleWritesUpToFifteenDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {1234.0, "1234"},
      {500.5, "500.5"},
      {1234567.125, "1234567.125"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},  // 0.30000000000000004 has 17 digits
      {1.0 / 3.0, "0.333333333333333"},
      {-2.5, "-2.5"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1e-5, "1E-05"},
      {1e-300, "1E-300"},
      {1e300, "1E+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDouble(c.value), c.text) << "value " << c.value;
}

TEST(NumberText, FloatTextReadsBackAsTheSameFloat) {
  // Every amount with two decimals below 100 000 has at most 7 digits, so its text is exact.
  for (int i = 0; i < 10'000'000; i += 7) {
    // An int below 2^24 converts to float without loss and the division rounds once, so the value
    // is the float nearest to i / 100, the same one a correct parser picks for the text. For i = 7
    // that is 0.07; the last i, 9999997, gives 99999.97.
    const float value = static_cast<float>(i) / 100.0f;
    const std::string text = FormatFloat(value);
    auto back = ParseFloat(text);
    ASSERT_TRUE(back) << text;
    ASSERT_EQ(*back, value) << text;
  }
  // These fit in seven digits. A float such as 16777216 would not survive, since its text
  // 1.677722E+07 reads back as 16777220.
  for (float value : {1e7f, 1e-5f, -3.5f, 0.95f, 1.0197f, 6.02e23f})
    EXPECT_EQ(ParseFloat(FormatFloat(value)), value);
  for (double value : {500.5, 1234567.125, 0.1, -2.5, 1e-5, 1e15, 123456789.987654, 6.02e23})
    EXPECT_EQ(ParseDouble(FormatDouble(value)), value);
}

TEST(NumberText, ParsesFloats) {
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"614.4", 614.4f},
      {"1.0197", 1.0197f},
      {"1E+07", 1e7f},
      {"1.677722E+07", 16777220.0f},
      {"16777216", 16777216.0f},
      {"1E-05", 1e-5f},
      {"-3.5", -3.5f},
      {"+5", 5.0f},
      {"0.50", 0.5f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1e-3", 0.001f},
      {"1E-45", std::numeric_limits<float>::denorm_min()},
      {"1E-50", 0.0f},  // too small: zero
      {"1E+50", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"1,5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e", std::nullopt},
      {"0x10", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << "text '" << c.text << "'";
  EXPECT_TRUE(std::isnan(ParseFloat("NaN").value()));
  EXPECT_EQ(ParseFloat("Infinity"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
  // -0.0f == 0.0f holds, so a plain comparison would miss a lost sign. Reading keeps the sign that
  // FormatFloat drops.
  EXPECT_TRUE(std::signbit(ParseFloat("-1E-50").value()));
}

TEST(NumberText, ParsesDoubles) {
  EXPECT_EQ(ParseDouble("500.5"), 500.5);
  EXPECT_EQ(ParseDouble("1234567.125"), 1234567.125);
  EXPECT_EQ(ParseDouble("0"), 0.0);
  EXPECT_EQ(ParseDouble("1.23456789012346E+17"), 1.23456789012346e17);
  EXPECT_EQ(ParseDouble("-2.5"), -2.5);
  EXPECT_EQ(ParseDouble("1E-400"), 0.0);
  EXPECT_EQ(ParseDouble("1E+400"), std::nullopt);
  // An exponent far outside the range of a double is still sorted by its sign: too large is
  // refused, too small becomes zero.
  EXPECT_EQ(ParseDouble("1E+99999"), std::nullopt);
  EXPECT_EQ(ParseDouble("1E-99999"), 0.0);
  EXPECT_EQ(ParseDouble("500,5"), std::nullopt);
  EXPECT_EQ(ParseDouble(""), std::nullopt);
}

TEST(NumberText, IntsAndBooleans) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(1583), "1583");
  EXPECT_EQ(FormatInt(-20), "-20");
  EXPECT_EQ(FormatInt(std::numeric_limits<int>::min()), "-2147483648");

  const struct {
    const char* text;
    // The whole text must be one integer with at most one sign. 2147483648, one above the largest
    // int, is refused and not wrapped or clamped.
    std::optional<int> value;
  } ints[] = {
      {"0", 0},           {"20", 20},           {"-1583", -1583},
      {"+7", 7},          {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt}, {"1.0", std::nullopt}, {"", std::nullopt},
      {"-", std::nullopt}, {"+", std::nullopt}, {"+-1", std::nullopt},
      {"12a", std::nullopt}, {" 1", std::nullopt},
  };
  for (const auto& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << "text '" << c.text << "'";

  EXPECT_EQ(FormatBool(true), "True");
  EXPECT_EQ(FormatBool(false), "False");
  EXPECT_EQ(ParseBool("True"), true);
  EXPECT_EQ(ParseBool("False"), false);
  EXPECT_EQ(ParseBool("true"), true);
  EXPECT_EQ(ParseBool("FALSE"), false);
  for (const char* bad : {"", "1", "0", "Tru", "Truee", "yes"})
    EXPECT_EQ(ParseBool(bad), std::nullopt) << bad;
}

TEST(NumberText, Dates) {
  EXPECT_EQ(FormatDate({2024, 12, 31}), "12/31/2024");
  EXPECT_EQ(FormatDate({2026, 1, 5}), "01/05/2026");
  EXPECT_EQ(FormatDate({999, 3, 4}), "03/04/0999");

  const struct {
    const char* text;
    // Fields run year, month, day here but month, day, year in the text. One-digit months and days
    // are read, while the year needs four digits. The day is checked against the month's length:
    // 2000 divides by 400 and has a 29 February, 1900 divides by 100 but not by 400 and has none.
    std::optional<CalendarDate> date;
  } cases[] = {
      {"12/31/2024", CalendarDate{2024, 12, 31}},
      {"01/05/2026", CalendarDate{2026, 1, 5}},
      {"1/5/2026", CalendarDate{2026, 1, 5}},
      {"02/29/2024", CalendarDate{2024, 2, 29}},
      {"02/29/2000", CalendarDate{2000, 2, 29}},
      {"02/29/2023", std::nullopt},
      {"02/29/1900", std::nullopt},
      {"04/31/2024", std::nullopt},
      {"13/01/2024", std::nullopt},
      {"00/10/2024", std::nullopt},
      {"12/00/2024", std::nullopt},
      {"12/32/2024", std::nullopt},
      {"12/31/24", std::nullopt},
      {"12/31/20245", std::nullopt},
      {"2024-12-31", std::nullopt},
      {"12/31/2024 10:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDate(c.text), c.date) << "text '" << c.text << "'";
}

TEST(NumberText, SplitsFloatAmountsIntoThousandths) {
  const struct {
    float amount;
    std::int64_t whole;
    // Counts thousandths, not the digits after the point: 20 stands for .020. 1.0197 rounds to
    // 1.020 and so gives {1, 20}.
    int thousandths;
  } cases[] = {
      {12345.678f, 12345, 680},  // seven significant digits first
      {1.2f, 1, 200},
      {629.14f, 629, 140},
      {0.5f, 0, 500},
      {300.0f, 300, 0},
      {0.0f, 0, 0},
      {1500.0f, 1500, 0},
      {523.7f, 523, 700},
      {0.8f, 0, 800},
      {1.0197f, 1, 20},
      {0.9995f, 1, 0},        // 0.9995000 → 1.000
      {999.9999f, 1000, 0},   // carries into the whole part
      {0.0005f, 0, 1},
      {0.0004f, 0, 0},
      {0.00001f, 0, 0},
      {16777216.0f, 16777220, 0},
      {1e9f, 1000000000, 0},
  };
  for (const auto& c : cases) {
    auto split = SplitThousandths(c.amount);
    ASSERT_TRUE(split) << c.amount;
    EXPECT_EQ(*split, (ThousandthsSplit{c.whole, c.thousandths})) << "amount " << c.amount;
  }
  for (float bad : {-1.2f, -0.001f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity(), 1e16f})
    EXPECT_EQ(SplitThousandths(bad), std::nullopt) << bad;
  EXPECT_EQ(SplitThousandths(-0.0f), (ThousandthsSplit{0, 0}));
}

TEST(NumberText, SplitsDoubleQuotientsIntoThousandths) {
  EXPECT_EQ(SplitThousandthsDouble(1.2), (ThousandthsSplit{1, 200}));
  EXPECT_EQ(SplitThousandthsDouble(0.001), (ThousandthsSplit{0, 1}));
  EXPECT_EQ(SplitThousandthsDouble(999.999), (ThousandthsSplit{999, 999}));
  // 1234.5675 is stored as 1234.56749999…; fifteen digits first make it a tie that rounds up.
  EXPECT_EQ(SplitThousandthsDouble(1234.5675), (ThousandthsSplit{1234, 568}));
  EXPECT_EQ(SplitThousandthsDouble(-1.0), std::nullopt);

  // What normalisation needs: x / 1000 splits into x div 1000 and x mod 1000.
  auto check = [](std::int64_t x) {
    // x / 1000 often has no exact binary form. Rounding to fifteen digits first recovers the
    // intended decimals, as 1583 gives 1.583 and then {1, 583}.
    auto split = SplitThousandthsDouble(static_cast<double>(x) / 1000.0);
    ASSERT_TRUE(split) << x;
    ASSERT_EQ(*split, (ThousandthsSplit{x / 1000, static_cast<int>(x % 1000)})) << x;
  };
  for (std::int64_t x = 0; x < 200'000; ++x) check(x);
  // The step's last three digits, 331, share no factor with 1000, so the remainders vary as x
  // climbs past 2^32 in some 430 samples.
  for (std::int64_t x = 200'000; x < 4'300'000'000; x += 9'973'331) check(x);
  check(std::numeric_limits<std::int32_t>::max());
  // 2LL makes the product 64 bits wide; in int it would overflow. The sum 4294968293 must split
  // into {4294968, 293}.
  check(2LL * std::numeric_limits<std::int32_t>::max() + 999);
}

// A user locale with a decimal comma, for iostreams and (when one is installed) for the C library.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
  std::string do_truename() const override { return "wahr"; }
  std::string do_falsename() const override { return "falsch"; }
};

TEST(NumberText, IgnoresTheMachineLocale) {
  // The locale owns the facet and deletes it, so the bare new does not leak. A locale built this
  // way has no name, so the C library's locale is set separately below.
  std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // Stays null when none of the names is installed; the checks then run with just the C++ locale
  // changed.
  const char* c_locale = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if ((c_locale = std::setlocale(LC_ALL, name))) break;

  EXPECT_EQ(FormatFloat(614.4f), "614.4");
  EXPECT_EQ(FormatFloat(16777216.0f), "1.677722E+07");
  EXPECT_EQ(FormatDouble(1234567.125), "1234567.125");
  EXPECT_EQ(FormatInt(1583000), "1583000");
  EXPECT_EQ(FormatBool(true), "True");
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(ParseFloat("1,5"), std::nullopt);
  EXPECT_EQ(ParseDouble("1E-400"), 0.0);
  EXPECT_EQ(SplitThousandths(629.14f), (ThousandthsSplit{629, 140}));
  EXPECT_EQ(SplitThousandthsDouble(1234.5675), (ThousandthsSplit{1234, 568}));

  // The checks above are EXPECT, which do not leave the test on failure, so these restoring lines
  // are still reached and later tests start from the classic locale.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace game
