// The shop's numbers: the shown price of every money price (shop entries and the last-bought
// button), the price rise after a purchase with money, an entry's earnings and discount labels,
// and the wheels prices of the equipment entries grouped by thousands. All pure: they take the
// letter sequence and the factors they need and never look up the game.
#pragma once

#include <string>
#include <string_view>

#include "core/letter_money.h"

namespace game {

/// A money price as the shop shows it: a value and its letter.
struct ShownPrice {
  double value = 0;
  std::string letter;
  friend bool operator==(const ShownPrice&, const ShownPrice&) = default;
};

/// The first step of the shown price: a value below 1 is taken in the letter below (× 1000), so
/// 0.99 "K" is 990 "". The units letter has nothing below it and stays as it is.
ShownPrice ShownPriceValue(float price, std::string_view letter, const LetterSequence& letters);

/// The shown price of `price` (already multiplied by the discount factor) in `letter`: the first
/// step above, then to the nearest thousandth, and in the units letter to a whole number.
ShownPrice ShownPriceOf(float price, std::string_view letter, const LetterSequence& letters);

/// Its text: the value in its shortest form with '.' (no trailing zeros), a blank and the
/// letter. In the units letter the text ends in the blank: "336 ", "1.02 K", "990 ".
std::string ShownPriceText(float price, std::string_view letter, const LetterSequence& letters);

/// The rise of a moto's price after a purchase with money, chosen by the shown-price value v of
/// the discounted price: v ≤ 100 → 1.5, ≤ 250 → 1.25, ≤ 500 → 1.12, ≤ 750 → 1.05, above → 1.03.
float PriceRiseFactor(double shown_value);

/// A stored (undiscounted) price in its letter.
struct StoredPrice {
  float price = 0;
  std::string letter;
  friend bool operator==(const StoredPrice&, const StoredPrice&) = default;
};

/// The stored price after one purchase with money: the stored price × the factor of the
/// discounted price's band; 1000 or more moves to the next letter (divided by 1000 once); in the
/// units letter the new price loses its fraction. 300 "" → 336 "", 990 "" → 1.0197 "K", and with
/// discount 0.9, 1.1 "K" → 1.133 "K". The last letter has no next one: the price stays in it.
StoredPrice RaisedPrice(float price, std::string_view letter, float discount_factor, const LetterSequence& letters);

/// `value` with exactly `decimals` decimals and '.' ("F3" → 1.250, "F0" → -10).
std::string FormatFixed(double value, int decimals);

/// A moto entry's earnings: the per-second revenue × earning factor × speed factor, as
/// "1.250 K /s" (1000 or more in the letter: divided by 1000 in the next letter), "12  /s" (units:
/// a whole number and two blanks) or "629.140 M /s".
std::string EarningsText(float revenue_persec_amount, std::string_view revenue_persec_letter, float earning_factor,
                         float velocity_factor, const LetterSequence& letters);

/// The discount label: (factor − 1) × 100 as a whole number, "-10" for 0.9.
std::string DiscountText(float discount_factor);

/// Decimal digits grouped by three from the right with one blank between groups: "5000" →
/// "5 000", "900" → "900", "1000000" → "1 000 000".
std::string GroupedDigits(std::string_view digits);

}  // namespace game
