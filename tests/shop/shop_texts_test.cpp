#include "shop/shop_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

const LetterSequence& Letters() {
  static const LetterSequence letters = LetterSequence::NewGame();
  return letters;
}

TEST(ShownPrice, TextOfADiscountedPriceInItsLetter) {
  struct Case {
    float price;
    const char* letter;
    const char* shown;
  } cases[] = {
      {300, "", "300 "},           // the units: a whole number and a trailing blank
      {336.9f, "", "336 "},        // ... truncated, not rounded
      {1.1f * 0.9f, "K", "990 "},  // below 1: taken in the letter below
      {0.5f, "M", "500 K"},
      {1.0197f, "K", "1.02 K"},    // to the nearest thousandth, shortest form
      {1.2f, "K", "1.2 K"},
      {614.4f, "K", "614.4 K"},
      {1.0004f, "M", "1 M"},
      {999.9996f, "B", "1000 B"},  // rounding may reach 1000; the letter stays
      {659.7f, "T", "659.7 T"},
      {0.25f, "", "0 "},           // nothing below the units: stays, truncated
      {12.3456f, "AB", "12.346 AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " " + c.letter);
    EXPECT_EQ(ShownPriceText(c.price, c.letter, Letters()), c.shown);
  }
  // The first step alone gives the band a price rise uses.
  EXPECT_EQ(ShownPriceValue(0.99f, "K", Letters()).letter, "");
  EXPECT_NEAR(ShownPriceValue(0.99f, "K", Letters()).value, 990, 0.001);
  EXPECT_EQ(ShownPriceValue(527.52f, "", Letters()), (ShownPrice{527.52f, ""})) << "no rounding in the first step";
}

TEST(PriceRise, MotoOneBoughtAgainAndAgain) {
  // 300 → 336, 376, 421, 471, 527 (1.12 up to 500), then 553, 580 (1.05).
  StoredPrice p{300, ""};
  std::vector<float> seen;
  for (int i = 0; i < 7; ++i) {
    p = RaisedPrice(p.price, p.letter, 1, Letters());
    seen.push_back(p.price);
    EXPECT_EQ(p.letter, "");
  }
  EXPECT_EQ(seen, (std::vector<float>{336, 376, 421, 471, 527, 553, 580}));
}

TEST(PriceRise, BandsCarriesAndTheDiscount) {
  struct Case {
    float price;
    const char* letter;
    float discount;
    float raised;
    const char* raised_letter;
  } cases[] = {
      {100, "", 1, 150, ""},            // 1.5 up to 100
      {101, "", 1, 126, ""},            // 1.25 from there (126.25 truncated)
      {250, "", 1, 312, ""},            // 312.5 truncated
      {800, "", 1, 824, ""},            // 1.03 above 750
      {990, "", 1, 1.0197f, "K"},       // 1000 or more: the next letter, no truncation
      {1.1f, "K", 0.9f, 1.133f, "K"},   // the band of the discounted 990, applied to the stored 1.1
      {200, "K", 1, 250, "K"},          // 1.25: other letters keep their fraction
      {980, "M", 1, 1.0094f, "B"},
      {500, "", 0.5f, 625, ""},         // shown 250: 1.25 of the stored price
      {520, "", 0.5f, 582, ""},         // shown 260: 1.12, though 520 alone would rise by 1.05
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " " + c.letter + " x" + std::to_string(c.discount));
    const StoredPrice raised = RaisedPrice(c.price, c.letter, c.discount, Letters());
    EXPECT_FLOAT_EQ(raised.price, c.raised);
    EXPECT_EQ(raised.letter, c.raised_letter);
  }
  // The shop shows the discounted new price: 1.133 K × 0.9 = 1.0197 K.
  EXPECT_EQ(ShownPriceText(1.133f * 0.9f, "K", Letters()), "1.02 K");
  // The last letter has no next one: the price stays in it.
  const StoredPrice top = RaisedPrice(990, "ZZ", 1, Letters());
  EXPECT_EQ(top.letter, "ZZ");
  EXPECT_FLOAT_EQ(top.price, 1019.7f);
}

TEST(EntryLabels, EarningsDiscountAndWheelPrices) {
  EXPECT_EQ(EarningsText(12.7f, "", 1, 1, Letters()), "12  /s");
  EXPECT_EQ(EarningsText(500, "", 1.5f, 1.5f, Letters()), "1.125 K /s");  // 1125 carries to "K"
  EXPECT_EQ(EarningsText(629.14f, "M", 1, 1, Letters()), "629.140 M /s");
  EXPECT_EQ(EarningsText(800, "K", 1.25f, 1, Letters()), "1.000 M /s");
  EXPECT_EQ(EarningsText(2, "", 1.1f, 1.05f, Letters()), "2  /s");

  EXPECT_EQ(DiscountText(0.9f), "-10");
  EXPECT_EQ(DiscountText(0.8f), "-20");
  EXPECT_EQ(DiscountText(0.98f), "-2");
  EXPECT_EQ(FormatFixed(1.2505, 3), "1.250");  // the binary value lies just below the half
  EXPECT_EQ(FormatFixed(-0.0001, 3), "0.000");

  for (auto [digits, grouped] : std::vector<std::pair<const char*, const char*>>{
           {"5000", "5 000"}, {"1000", "1 000"}, {"999", "999"}, {"5", "5"}, {"150000", "150 000"}, {"2000000", "2 000 000"}})
    EXPECT_EQ(GroupedDigits(digits), grouped) << digits;
}

}  // namespace
}  // namespace game
