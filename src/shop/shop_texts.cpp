/*
 * Turns money amounts held as a number and a letter into the shop's values and texts, and computes
 * a price's rise after a purchase. Neighbour finds the letter one step away and underlies each
 * change of letter. Showing a price runs from ShownPriceValue through ShownPriceOf to
 * ShownPriceText, while RaisedPrice takes the same first step only to choose its factor and then
 * works on the undiscounted price. Nothing is kept between calls: the sequence and the factors
 * come in as arguments.
 */
#include "shop/shop_texts.h"

#include <charconv>
#include <cmath>

#include "core/number_text.h"

namespace game {

namespace {

/// The letter before / after `letter` in the sequence; nullopt at either end or outside it.
std::optional<std::string> Neighbour(const LetterSequence& letters, std::string_view letter, int step) {
  const std::optional<std::size_t> i = letters.IndexOf(letter);
  if (!i) return std::nullopt;
  // The index is unsigned, so a step below 0 has to be refused before the subtraction wraps round.
  if (step < 0 && *i == 0) return std::nullopt;
  const std::size_t j = step < 0 ? *i - 1 : *i + 1;
  if (j >= letters.size()) return std::nullopt;
  return letters[j];
}

}  // namespace

ShownPrice ShownPriceValue(float price, std::string_view letter, const LetterSequence& letters) {
  ShownPrice out{price, std::string(letter)};
  if (price < 1)
    if (auto below = Neighbour(letters, letter, -1)) {
      out.value = static_cast<double>(price * 1000.f);
      out.letter = std::move(*below);
    }
  return out;
}

ShownPrice ShownPriceOf(float price, std::string_view letter, const LetterSequence& letters) {
  ShownPrice out = ShownPriceValue(price, letter, letters);
  // To the nearest thousandth (a half goes to the even one).
  out.value = std::nearbyint(out.value * 1000.0) / 1000.0;
  // Truncating after the rounding matters: 2.9996 in units becomes 3 first and stays 3, where
  // truncating alone would give 2.
  if (out.letter.empty()) out.value = std::trunc(out.value);
  return out;
}

std::string ShownPriceText(float price, std::string_view letter, const LetterSequence& letters) {
  const ShownPrice shown = ShownPriceOf(price, letter, letters);
  return FormatDouble(shown.value) + " " + shown.letter;
}

float PriceRiseFactor(double v) {
  if (v <= 100) return 1.5f;
  if (v <= 250) return 1.25f;
  if (v <= 500) return 1.12f;
  if (v <= 750) return 1.05f;
  return 1.03f;
}

StoredPrice RaisedPrice(float price, std::string_view letter, float discount_factor, const LetterSequence& letters) {
  // The discount only picks the band; the factor is applied to the stored price. 250 "" at
  // discount factor 1 falls in the ≤ 250 band and gives 312.5, cut to 312 below.
  const ShownPrice band = ShownPriceValue(price * discount_factor, letter, letters);
  StoredPrice out{price * PriceRiseFactor(band.value), std::string(letter)};
  if (out.price >= 1000)
    if (auto next = Neighbour(letters, letter, +1)) {
      out.letter = std::move(*next);
      out.price /= 1000;
    }
  if (out.letter.empty()) out.price = std::trunc(out.price);
  return out;
}

std::string FormatFixed(double value, int decimals) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A value whose digits do not fit the buffer goes to FormatDouble instead of being cut short.
  if (ec != std::errc()) return FormatDouble(value);
  std::string out(buffer, end);
  // "-0" and "-0.000" read as a plain zero.
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string EarningsText(float revenue_persec_amount, std::string_view revenue_persec_letter, float earning_factor,
                         float velocity_factor, const LetterSequence& letters) {
  const float e = revenue_persec_amount * earning_factor * velocity_factor;
  if (e >= 1000) {
    // The next letter; the last letter of the sequence keeps its own.
    const std::string next = Neighbour(letters, revenue_persec_letter, +1).value_or(std::string(revenue_persec_letter));
    return FormatFixed(static_cast<double>(e / 1000.f), 3) + " " + next + " /s";
  }
  if (revenue_persec_letter.empty()) return FormatDouble(std::trunc(static_cast<double>(e))) + "  /s";
  return FormatFixed(static_cast<double>(e), 3) + " " + std::string(revenue_persec_letter) + " /s";
}

std::string DiscountText(float discount_factor) {
  return FormatFixed(static_cast<double>((discount_factor - 1.f) * 100.f), 0);
}

std::string GroupedDigits(std::string_view digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Counting the digits still to come puts the short group first: in "5000" three are left at i
    // = 1, so the blank goes after the 5.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(' ');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace game
