// The letter money arithmetic against a reference: the whole-table way the money jobs always
// worked (every table widened to all its letters, normalised and narrowed again), kept here as
// it was. On random tables and amounts, and on long carries and borrows, every operation must
// give the same status and the same digits, letter by letter, as the reference; the tables must
// also know their highest digit in use and whether they are normalised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/letter_money.h"
#include "core/number_text.h"

namespace game {
namespace reference {

using Wide = std::vector<std::int64_t>;

Wide Widen(const LetterMoney& table, std::size_t size) {
  Wide wide(size, 0);
  for (std::size_t i = 0; i < size; ++i) wide[i] = table.digit(i);
  return wide;
}

MoneyStatus Narrow(const Wide& wide, LetterMoney& table) {
  for (std::int64_t d : wide)
    if (d > std::numeric_limits<std::int32_t>::max() || d < std::numeric_limits<std::int32_t>::min())
      return MoneyStatus::Overflow;
  LetterMoney out(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) out.set_digit(i, static_cast<int>(wide[i]));
  table = std::move(out);
  return MoneyStatus::Ok;
}

MoneyStatus MergeAdd(Wide& digits, const LetterSequence& sequence, const AddTable& add) {
  struct Step {
    std::size_t index;
    ThousandthsSplit split;
  };
  std::vector<Step> steps;
  for (const auto& [letter, amount] : add) {
    auto index = sequence.IndexOf(letter);
    if (!index) return MoneyStatus::UnknownLetter;
    auto split = SplitThousandths(amount);
    if (!split) return MoneyStatus::InvalidAmount;
    steps.push_back({*index, *split});
  }
  for (const auto& [index, split] : steps) {
    digits[index] += split.whole;
    if (index != 0) digits[index - 1] += split.thousandths;
  }
  return MoneyStatus::Ok;
}

void Normalize(Wide& digits) {
  std::int64_t carry = 0;
  for (auto& digit : digits) {
    const std::int64_t x = carry + digit;
    if (x >= 0) {
      auto split = SplitThousandthsDouble(static_cast<double>(x) / 1000.0);
      if (split) {
        digit = split->thousandths;
        carry = split->whole;
        continue;
      }
    }
    std::int64_t rest = x % 1000;
    if (rest < 0) rest += 1000;
    digit = rest;
    carry = (x - rest) / 1000;
  }
}

std::optional<Wide> PriceDigits(std::size_t size, std::size_t index, const ThousandthsSplit& split) {
  Wide price(size, 0);
  price[index] = split.whole;
  if (index != 0) price[index - 1] = split.thousandths;
  std::int64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::int64_t x = carry + price[i];
    price[i] = x % 1000;
    carry = x / 1000;
  }
  if (carry != 0) return std::nullopt;
  return price;
}

int Compare(const Wide& a, const Wide& b) {
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

MoneyStatus MergeAddMoney(LetterMoney& table, const LetterSequence& sequence, const AddTable& add) {
  Wide digits = reference::Widen(table, sequence.size());
  if (auto status = reference::MergeAdd(digits, sequence, add); status != MoneyStatus::Ok) return status;
  return Narrow(digits, table);
}

void NormalizeMoney(LetterMoney& table, const LetterSequence& sequence) {
  Wide digits = reference::Widen(table, sequence.size());
  reference::Normalize(digits);
  reference::Narrow(digits, table);
}

MoneyStatus AddToTable(LetterMoney& table, const LetterSequence& sequence, const AddTable& add) {
  Wide digits = reference::Widen(table, sequence.size());
  if (auto status = reference::MergeAdd(digits, sequence, add); status != MoneyStatus::Ok) return status;
  reference::Normalize(digits);
  return Narrow(digits, table);
}

MoneyStatus AddMoney(LetterMoney& balance, LetterMoney& total, const LetterSequence& sequence, const AddTable& add) {
  LetterMoney new_balance = balance;
  LetterMoney new_total = total;
  if (auto status = reference::AddToTable(new_balance, sequence, add); status != MoneyStatus::Ok) return status;
  if (auto status = reference::AddToTable(new_total, sequence, add); status != MoneyStatus::Ok) return status;
  balance = std::move(new_balance);
  total = std::move(new_total);
  return MoneyStatus::Ok;
}

MoneyStatus RemoveMoney(LetterMoney& table, const LetterSequence& sequence, std::string_view letter, float amount) {
  auto index = sequence.IndexOf(letter);
  if (!index) return MoneyStatus::UnknownLetter;
  auto split = SplitThousandths(amount);
  if (!split) return MoneyStatus::InvalidAmount;
  Wide digits = reference::Widen(table, sequence.size());
  reference::Normalize(digits);
  auto price = reference::PriceDigits(digits.size(), *index, *split);
  if (!price || reference::Compare(digits, *price) < 0) return MoneyStatus::InsufficientBalance;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    std::int64_t d = digits[i] - (*price)[i] - borrow;
    borrow = d < 0 ? 1 : 0;
    digits[i] = d + borrow * 1000;
  }
  return Narrow(digits, table);
}

std::optional<bool> CheckPrice(const LetterMoney& balance, const LetterSequence& sequence, std::string_view letter,
                               float price) {
  auto split = SplitThousandths(price);
  if (!split) return std::nullopt;
  Wide digits = reference::Widen(balance, sequence.size());
  reference::Normalize(digits);
  auto index = sequence.IndexOf(letter);
  if (!index) return std::any_of(digits.begin(), digits.end(), [](std::int64_t d) { return d != 0; });
  auto wanted = reference::PriceDigits(digits.size(), *index, *split);
  if (!wanted) return false;
  return Compare(digits, *wanted) >= 0;
}

}  // namespace reference

namespace {

/// Digit by digit, and the size the operation left; plus what the table says of itself.
::testing::AssertionResult SameTable(const LetterMoney& got, const LetterMoney& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "size " << got.size() << ", reference " << want.size();
  for (std::size_t i = 0; i < want.size(); ++i)
    if (got.digit(i) != want.digit(i))
      return ::testing::AssertionFailure() << "digit " << i << " is " << got.digit(i) << ", reference " << want.digit(i);
  std::size_t used = want.size();
  while (used > 0 && want.digit(used - 1) == 0) --used;
  if (got.used() != used) return ::testing::AssertionFailure() << "used " << got.used() << ", highest digit " << used;
  const bool normal = std::all_of(want.digits().begin(), want.digits().end(), [](int d) { return d >= 0 && d <= 999; });
  if (got.normal() && !normal) return ::testing::AssertionFailure() << "says it is normalised but is not";
  return ::testing::AssertionSuccess();
}

/// Random tables, letters and amounts of every kind the game and its saved records can make.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : rng_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  /// A table of `size` positions (sometimes fewer or more than the sequence has): normalised
  /// with its digits in use up to a random letter, or all 999 up there, or with digits out of
  /// range (as a merge-add or a saved record can leave them).
  LetterMoney Table(std::size_t size) {
    std::size_t n = size;
    if (Chance(0.1)) n = static_cast<std::size_t>(Int(0, static_cast<int>(size)));
    else if (Chance(0.05)) n = size + static_cast<std::size_t>(Int(1, 5));
    LetterMoney table(n);
    if (n == 0) return table;
    const int kind = Int(0, 9);
    const std::size_t used = static_cast<std::size_t>(Int(0, static_cast<int>(std::min<std::size_t>(n, Chance(0.8) ? 12 : n))));
    for (std::size_t i = 0; i < used; ++i) {
      int d = kind == 0 ? 999 : Chance(0.2) ? 0 : Int(0, 999);
      if (kind == 1 && Chance(0.3)) d = Int(1000, std::numeric_limits<int>::max());
      if (kind == 2 && Chance(0.2)) d = -Int(1, 5000);
      table.set_digit(i, d);
    }
    return table;
  }

  /// A letter of the sequence, mostly among the low ones in use; now and then one outside it.
  std::string Letter(const LetterSequence& sequence) {
    if (Chance(0.03)) return "XYZ";
    const int top = static_cast<int>(sequence.size()) - 1;
    return sequence[static_cast<std::size_t>(Chance(0.85) ? Int(0, std::min(top, 12)) : Int(0, top))];
  }

  /// An amount: small, with thousandths or finer, whole, huge (near the split's limit), now and
  /// then one the split refuses.
  float Amount() {
    switch (Int(0, 9)) {
      case 0: return static_cast<float>(Int(0, 999));
      case 1: return static_cast<float>(Int(0, 999'999)) / 1000.0f;
      case 2: return std::uniform_real_distribution<float>(0, 2000)(rng_);
      case 3: return std::uniform_real_distribution<float>(0, 1e7f)(rng_);
      case 4: return std::uniform_real_distribution<float>(9.9e14f, 9.9999e14f)(rng_);
      case 5: return std::pow(10.0f, std::uniform_real_distribution<float>(-4, 15)(rng_));
      case 6: return Chance(0.5) ? -1.0f : Chance(0.5) ? std::numeric_limits<float>::quiet_NaN() : 2e15f;
      case 7: return 999.9995f;
      default: return 1.2f;
    }
  }

  AddTable Add(const LetterSequence& sequence) {
    AddTable add;
    const int entries = Int(0, 4);
    for (int i = 0; i < entries; ++i) add.Add(Letter(sequence), Amount());
    return add;
  }

 private:
  std::mt19937 rng_;
};

struct Sequences {
  LetterSequence full = LetterSequence::NewGame();  // 682 letters
  LetterSequence short_one = LetterSequence::FromSuffixes({"", "K", "M", "B", "T"});  // carries fall off its top
};

TEST(LetterMoneyArithmetic, EveryOperationMatchesTheWholeTableReferenceOnRandomTables) {
  Sequences sequences;
  Dice dice(20261225);
  for (int round = 0; round < 6000; ++round) {
    const LetterSequence& seq = dice.Chance(0.8) ? sequences.full : sequences.short_one;
    SCOPED_TRACE("round " + std::to_string(round));
    const LetterMoney start = dice.Table(seq.size());
    {
      LetterMoney mine = start, theirs = start;
      const AddTable add = dice.Add(seq);
      ASSERT_EQ(AddToTable(mine, seq, add), reference::AddToTable(theirs, seq, add));
      ASSERT_TRUE(SameTable(mine, theirs)) << "AddToTable";
    }
    {
      LetterMoney mine = start, theirs = start;
      const AddTable add = dice.Add(seq);
      ASSERT_EQ(MergeAddMoney(mine, seq, add), reference::MergeAddMoney(theirs, seq, add));
      ASSERT_TRUE(SameTable(mine, theirs)) << "MergeAddMoney";
      NormalizeMoney(mine, seq);
      reference::NormalizeMoney(theirs, seq);
      ASSERT_TRUE(SameTable(mine, theirs)) << "NormalizeMoney";
    }
    {
      LetterMoney balance = start, balance_ref = start;
      LetterMoney total = dice.Table(seq.size()), total_ref = total;
      const AddTable add = dice.Add(seq);
      ASSERT_EQ(AddMoney(balance, total, seq, add), reference::AddMoney(balance_ref, total_ref, seq, add));
      ASSERT_TRUE(SameTable(balance, balance_ref)) << "AddMoney balance";
      ASSERT_TRUE(SameTable(total, total_ref)) << "AddMoney total";
    }
    {
      LetterMoney mine = start, theirs = start;
      const std::string letter = dice.Letter(seq);
      const float amount = dice.Amount();
      ASSERT_EQ(RemoveMoney(mine, seq, letter, amount), reference::RemoveMoney(theirs, seq, letter, amount))
          << amount << " " << letter;
      ASSERT_TRUE(SameTable(mine, theirs)) << "RemoveMoney " << amount << " " << letter;
    }
    {
      const std::string letter = dice.Letter(seq);
      const float price = dice.Amount();
      ASSERT_EQ(CheckPrice(start, seq, letter, price), reference::CheckPrice(start, seq, letter, price))
          << price << " " << letter;
    }
  }
}

TEST(LetterMoneyArithmetic, AGameOfPaymentsPurchasesAndChecksStaysWithTheReference) {
  // One balance carried through many operations, as a long game does (the new way keeps its
  // knowledge of the digits in use from one operation to the next).
  Sequences sequences;
  Dice dice(7);
  for (const LetterSequence* seq : {&sequences.full, &sequences.short_one}) {
    LetterMoney mine(seq->size()), theirs(seq->size());
    LetterMoney total(seq->size()), total_ref(seq->size());
    for (int step = 0; step < 4000; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const int what = dice.Int(0, 9);
      if (what < 5) {
        const AddTable add = dice.Add(*seq);
        ASSERT_EQ(AddMoney(mine, total, *seq, add), reference::AddMoney(theirs, total_ref, *seq, add));
      } else if (what < 7) {
        const std::string letter = dice.Letter(*seq);
        const float amount = dice.Amount();
        ASSERT_EQ(RemoveMoney(mine, *seq, letter, amount), reference::RemoveMoney(theirs, *seq, letter, amount));
      } else if (what == 7) {
        const AddTable add = dice.Add(*seq);
        ASSERT_EQ(MergeAddMoney(mine, *seq, add), reference::MergeAddMoney(theirs, *seq, add));
      } else {
        const std::string letter = dice.Letter(*seq);
        const float price = dice.Amount();
        ASSERT_EQ(CheckPrice(mine, *seq, letter, price), reference::CheckPrice(theirs, *seq, letter, price));
      }
      ASSERT_TRUE(SameTable(mine, theirs));
      ASSERT_TRUE(SameTable(total, total_ref));
    }
  }
}

TEST(LetterMoneyArithmetic, CarriesAndBorrowsAcrossHundredsOfLetters) {
  const LetterSequence seq = LetterSequence::NewGame();
  struct Case {
    const char* what;
    std::size_t nines;  // digits 0..nines-1 are 999
    std::size_t extra;  // a digit 1 here (0: none)
  };
  for (const Case c : {Case{"every letter 999", seq.size(), 0}, Case{"600 letters 999", 600, 0},
                       Case{"600 letters 999 under a 1", 600, 640}}) {
    SCOPED_TRACE(c.what);
    LetterMoney start(seq.size());
    for (std::size_t i = 0; i < c.nines; ++i) start.set_digit(i, 999);
    if (c.extra) start.set_digit(c.extra, 1);
    // One unit more ripples through all of them (off the top when every letter is full).
    LetterMoney mine = start, theirs = start;
    ASSERT_EQ(AddToTable(mine, seq, {{"", 1.0f}}), reference::AddToTable(theirs, seq, {{"", 1.0f}}));
    ASSERT_TRUE(SameTable(mine, theirs));
    // And a unit less borrows all the way back down.
    ASSERT_EQ(RemoveMoney(mine, seq, "", 1.0f), reference::RemoveMoney(theirs, seq, "", 1.0f));
    ASSERT_TRUE(SameTable(mine, theirs));
    for (const char* letter : {"", "K", "Q", "AA", "ZZ"}) {
      for (float price : {1.0f, 999.999f, 1000.0f, 0.001f}) {
        ASSERT_EQ(CheckPrice(mine, seq, letter, price), reference::CheckPrice(theirs, seq, letter, price))
            << price << " " << letter;
        LetterMoney a = mine, b = theirs;
        ASSERT_EQ(RemoveMoney(a, seq, letter, price), reference::RemoveMoney(b, seq, letter, price));
        ASSERT_TRUE(SameTable(a, b)) << price << " " << letter;
      }
    }
  }
  // A single digit high up, borrowed from by a unit price.
  LetterMoney mine(seq.size()), theirs(seq.size());
  mine.set_digit(600, 1);
  theirs.set_digit(600, 1);
  ASSERT_EQ(RemoveMoney(mine, seq, "", 1.0f), reference::RemoveMoney(theirs, seq, "", 1.0f));
  ASSERT_TRUE(SameTable(mine, theirs));
  EXPECT_EQ(mine.used(), 600u);
  EXPECT_EQ(mine.digit(599), 999);
}

}  // namespace
}  // namespace game
