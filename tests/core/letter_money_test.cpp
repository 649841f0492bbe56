/*
 * Runs letter money through small cases with hand-worked results: a table holds one digit per
 * suffix, and each suffix is worth a thousand of the one before it. Tables are built from a few
 * suffixes over one shared sequence, put through an add, a merge or a removal, then compared as
 * digits and often as displayed text too. A float amount splits into a whole part for its own
 * letter and thousandths for the letter below, so 1.2 K counts as 1 K and 200 units. Statuses are
 * checked together with the tables, because a refused operation must leave its tables as they
 * were.
 */
#include "core/letter_money.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

namespace game {
namespace {

// Built on the first call and then shared by the tests that use it. The const reference keeps one
// test from appending a suffix that would shift another's expectations; tests that need a
// different order build their own sequence.
const LetterSequence& Letters() {
  static const LetterSequence sequence = LetterSequence::NewGame();
  return sequence;
}

// A table from a few suffix digits, e.g. {{"M", 1}, {"K", 0}}.
LetterMoney Money(const std::map<std::string, int>& digits) {
  // Sized to the whole sequence, so suffixes missing from the map stay 0 and {} means no money.
  LetterMoney table(Letters().size());
  // A mistyped suffix is reported here as a failure of the calling test instead of silently giving
  // a smaller amount.
  for (const auto& [suffix, value] : digits) EXPECT_TRUE(table.SetDigit(Letters(), suffix, value));
  return table;
}

std::string Text(const LetterMoney& table) { return MoneyText(table, Letters()); }

TEST(LetterSequence, NewGameHolds682SuffixesInOrder) {
  const LetterSequence& s = Letters();
  ASSERT_EQ(s.size(), 682u);
  const char* first[] = {"", "K", "M", "B", "T", "Q", "AA", "AB"};
  for (std::size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(s[i], first[i]);
  // Six suffixes come before the two-letter block, so "AA" is 6, "AZ" is 6 + 25 = 31, and "ZZ" is
  // 6 + 26 * 26 - 1 = 681.
  EXPECT_EQ(s[31], "AZ");
  EXPECT_EQ(s[32], "BA");
  EXPECT_EQ(s[681], "ZZ");
  EXPECT_EQ(s.IndexOf("ZZ"), 681u);
  EXPECT_EQ(s.IndexOf(""), 0u);
  // Lookup is case-sensitive, and an unknown suffix gives no index rather than 0, which is the
  // valid index of "".
  EXPECT_EQ(s.IndexOf("k"), std::nullopt);
  EXPECT_EQ(s.IndexOf("AAA"), std::nullopt);
  // A set drops duplicates, so keeping the full count proves that all suffixes differ.
  EXPECT_EQ(std::set<std::string>(s.begin(), s.end()).size(), 682u);
}

TEST(LetterSequence, SavedOrderIsKept) {
  auto s = LetterSequence::FromSuffixes({"", "K", "M", "K", "AA"});
  ASSERT_EQ(s.size(), 4u);  // the repeated "K" keeps its first place
  EXPECT_EQ(s[2], "M");
  EXPECT_EQ(s.IndexOf("AA"), 3u);
  // A new suffix goes at the end and returns its index; a known one returns the index it already
  // has, so digits stored by position keep their meaning.
  EXPECT_EQ(s.Append("B"), 4u);
  EXPECT_EQ(s.Append("M"), 2u);
}

TEST(LetterMoney, NewGameBalance) {
  MoneyTables tables = MoneyTables::NewGame();
  EXPECT_EQ(tables.final_letters.size(), 682u);
  EXPECT_EQ(MoneyText(tables.money_letters, tables.final_letters), "20.000 K");
  EXPECT_EQ(MoneyText(tables.money_letters_total, tables.final_letters), "20.000 K");
  EXPECT_EQ(MoneyPerSecText(tables.money_persec_letters, tables.final_letters), "0 /sec");
  EXPECT_EQ(tables.money_letters.size(), 682u);
  EXPECT_EQ(tables.money_persec_letters.size(), 682u);
}

TEST(LetterMoney, SuffixKeyedEntries) {
  auto sequence = LetterSequence::FromSuffixes({"", "K", "M"});
  // The entries are out of sequence order on purpose: the listing below must follow the sequence
  // and also include "M", which was not given, as 0.
  auto table = LetterMoney::FromSuffixes(sequence, {{"K", 20}, {"", 5}});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->size(), 3u);
  EXPECT_EQ(table->Digit(sequence, "K"), 20);
  EXPECT_EQ(table->Digit(sequence, "B"), std::nullopt);
  EXPECT_EQ(table->ToSuffixes(sequence),
            (std::vector<std::pair<std::string, int>>{{"", 5}, {"K", 20}, {"M", 0}}));
  EXPECT_EQ(MoneyText(*table, sequence), "20.005 K");
  // One unknown suffix rejects the whole table, while a failed SetDigit on an existing table
  // leaves its other digits alone.
  EXPECT_FALSE(LetterMoney::FromSuffixes(sequence, {{"B", 1}}));
  EXPECT_FALSE(table->SetDigit(sequence, "B", 1));
  EXPECT_EQ(table->Digit(sequence, "K"), 20);
}

TEST(LetterMoney, AddTableKeepsInsertionOrderAndSums) {
  // The second "K" adds to the first entry and keeps its place, hence two entries. 1.5 and 0.25
  // are exact in binary, so their sum can be compared with plain equality.
  AddTable add{{"K", 1.5f}, {"", 600.0f}, {"K", 0.25f}};
  ASSERT_EQ(add.size(), 2u);
  EXPECT_EQ(add.entries()[0].first, "K");
  EXPECT_EQ(add.Get("K"), 1.75f);
  add.Add("M", 2.0f);
  // Set replaces the 600 where Add would have made 601, and the entry keeps its position, so "M"
  // stays third.
  add.Set("", 1.0f);
  EXPECT_EQ(add.entries()[2].first, "M");
  EXPECT_EQ(add.Get(""), 1.0f);
  EXPECT_EQ(add.Get("B"), std::nullopt);
}

TEST(LetterMoney, AddCarriesAcrossLetters) {
  const struct {
    std::map<std::string, int> start;
    AddTable add;
    std::map<std::string, int> expected;
    const char* text;
  } cases[] = {
      {{{"K", 20}}, {{"K", 1.2f}}, {{"K", 21}, {"", 200}}, "21.200 K"},
      {{}, {{"", 523.7f}}, {{"", 523}}, "523"},  // the fraction of a unit amount is lost
      {{}, {{"", 1500.0f}}, {{"K", 1}, {"", 500}}, "1.500 K"},
      {{{"K", 999}, {"", 999}}, {{"", 1.0f}}, {{"M", 1}}, "1.000 M"},
      {{}, {{"K", 1.5f}, {"", 600.0f}}, {{"K", 2}, {"", 100}}, "2.100 K"},
      {{}, {{"M", 0.8f}}, {{"K", 800}}, "800.000 K"},
      {{{"ZZ", 999}, {"ZY", 999}}, {{"ZY", 1.0f}}, {{"ZY", 0}}, "0"},  // carry out of ZZ is dropped
      {{{"K", 5}}, {}, {{"K", 5}}, "5.000 K"},
  };
  // In the case of 999 K 999 plus 1, the units reach 1000, leave 0 and carry 1; K does the same,
  // and M ends at 1. For 0.8 M the whole part is 0 and the 800 thousandths land in K.
  for (const auto& c : cases) {
    LetterMoney table = Money(c.start);
    ASSERT_EQ(AddToTable(table, Letters(), c.add), MoneyStatus::Ok);
    EXPECT_EQ(table, Money(c.expected)) << c.text;
    EXPECT_EQ(Text(table), c.text);
  }
}

TEST(LetterMoney, MergeAddLeavesTheCarryToNormalisation) {
  LetterMoney table = Money({{"", 900}});
  ASSERT_EQ(MergeAddMoney(table, Letters(), {{"", 300.0f}, {"K", 2.5f}}), MoneyStatus::Ok);
  // The units are 900 + 300 + 500, the last from the half of 2.5 K. Digits above 999 are therefore
  // legal between a merge and its normalisation, which then turns 1700 into 700 and carries 1 into
  // K.
  EXPECT_EQ(table, Money({{"", 1700}, {"K", 2}}));
  NormalizeMoney(table, Letters());
  EXPECT_EQ(table, Money({{"", 700}, {"K", 3}}));
  // Normalising a table that is already normalised must change nothing.
  NormalizeMoney(table, Letters());
  EXPECT_EQ(table, Money({{"", 700}, {"K", 3}}));
}

TEST(LetterMoney, AddMoneyChangesBalanceAndTotalOrNothing) {
  LetterMoney balance = Money({{"K", 20}});
  LetterMoney total = Money({{"K", 50}});
  ASSERT_EQ(AddMoney(balance, total, Letters(), {{"K", 1.2f}}), MoneyStatus::Ok);
  EXPECT_EQ(Text(balance), "21.200 K");
  EXPECT_EQ(Text(total), "51.200 K");

  const LetterMoney balance_before = balance, total_before = total;
  // The valid "K" entry comes before the bad one, so an add that wrote entries as it checked them
  // would show up in the balance or total.
  EXPECT_EQ(AddMoney(balance, total, Letters(), {{"K", 1.0f}, {"XYZ", 2.0f}}),
            MoneyStatus::UnknownLetter);
  EXPECT_EQ(AddMoney(balance, total, Letters(), {{"K", 1.0f}, {"", -2.0f}}),
            MoneyStatus::InvalidAmount);
  EXPECT_EQ(AddMoney(balance, total, Letters(),
                     {{"", std::numeric_limits<float>::quiet_NaN()}}),
            MoneyStatus::InvalidAmount);
  EXPECT_EQ(balance, balance_before);
  EXPECT_EQ(total, total_before);
}

TEST(LetterMoney, DigitsThatWouldOverflowAreRefused) {
  LetterMoney table(Letters().size());
  const AddTable big{{"", 2e9f}};
  // 2 000 000 000 still fits a 32-bit digit, whose limit is 2 147 483 647; a second one on top
  // does not, and the refused merge must keep the first.
  ASSERT_EQ(MergeAddMoney(table, Letters(), big), MoneyStatus::Ok);
  EXPECT_EQ(MergeAddMoney(table, Letters(), big), MoneyStatus::Overflow);
  EXPECT_EQ(table.digit(0), 2'000'000'000);
  // With the carry done in the same step the sum fits: 4 000 000 000 = 4.000 B.
  ASSERT_EQ(AddToTable(table, Letters(), big), MoneyStatus::Ok);
  // The carry runs 4 000 000 into K, 4 000 into M and 4 into B, leaving zeros behind.
  EXPECT_EQ(Text(table), "4.000 B");
}

TEST(LetterMoney, RemoveBorrowsFromHigherLetters) {
  const struct {
    std::map<std::string, int> start;
    const char* letter;
    float amount;
    std::map<std::string, int> expected;
    const char* text;
  } cases[] = {
      {{{"K", 20}}, "K", 1.2f, {{"K", 18}, {"", 800}}, "18.800 K"},
      {{{"M", 1}}, "K", 0.5f, {{"K", 999}, {"", 500}}, "999.500 K"},
      {{{"B", 1}}, "", 1.0f, {{"M", 999}, {"K", 999}, {"", 999}}, "999.999 M"},
      {{{"K", 1}}, "K", 0.3f, {{"", 700}}, "700"},
      {{{"K", 2}, {"", 200}}, "", 1500.0f, {{"", 700}}, "700"},
      {{{"K", 20}}, "K", 20.0f, {}, "0"},
      {{{"", 523}}, "", 523.7f, {}, "0"},  // below the units nothing is taken
      {{{"AB", 3}, {"AA", 70}}, "Q", 1.0f, {{"AB", 3}, {"AA", 69}, {"Q", 999}}, "3.069 AB"},
      {{{"K", 5}}, "K", 0.0f, {{"K", 5}}, "5.000 K"},
  };
  // Taking 1 from 1 B leaves 999 in the units and borrows through K and M until B drops to 0. A
  // price of 1500 units counts as 1 K 500, so from 2 K 200 the units give 700 with a borrow, and K
  // gives 2 - 1 - 1 = 0.
  for (const auto& c : cases) {
    LetterMoney table = Money(c.start);
    ASSERT_EQ(RemoveMoney(table, Letters(), c.letter, c.amount), MoneyStatus::Ok) << c.text;
    EXPECT_EQ(table, Money(c.expected)) << c.text;
    EXPECT_EQ(Text(table), c.text);
  }
}

TEST(LetterMoney, RemovalLargerThanTheBalanceIsRefused) {
  const struct {
    std::map<std::string, int> start;
    const char* letter;
    float amount;
  } cases[] = {
      {{{"K", 1}, {"", 199}}, "K", 1.2f},
      {{}, "", 1.0f},
      {{{"K", 20}}, "M", 1.0f},
      {{{"K", 1}, {"", 200}}, "", 1500.0f},
      {{{"ZZ", 999}}, "ZZ", 1000.0f},  // more than any table can hold
  };
  // For 1000 ZZ the price itself carries past the top letter. That must count as unaffordable:
  // dropping the carry, as an add does, would turn the price into 0 and let the removal through.
  for (const auto& c : cases) {
    LetterMoney table = Money(c.start);
    EXPECT_EQ(RemoveMoney(table, Letters(), c.letter, c.amount), MoneyStatus::InsufficientBalance)
        << c.amount << " " << c.letter;
    EXPECT_EQ(table, Money(c.start));
  }
  LetterMoney table = Money({{"K", 20}});
  EXPECT_EQ(RemoveMoney(table, Letters(), "XYZ", 1.0f), MoneyStatus::UnknownLetter);
  EXPECT_EQ(RemoveMoney(table, Letters(), "K", -1.0f), MoneyStatus::InvalidAmount);
  EXPECT_EQ(table, Money({{"K", 20}}));
}

TEST(LetterMoney, PriceCheckAtItsBoundaries) {
  const struct {
    std::map<std::string, int> balance;
    const char* letter;
    float price;
    bool affordable;
  } cases[] = {
      {{{"K", 1}, {"", 199}}, "K", 1.2f, false},
      {{{"K", 1}, {"", 200}}, "K", 1.2f, true},
      {{{"K", 1}, {"", 201}}, "K", 1.2f, true},
      {{{"K", 2}}, "K", 1.2f, true},
      {{{"M", 1}}, "K", 1.2f, true},
      {{{"M", 1}}, "K", 999.9f, true},
      {{{"", 300}}, "", 300.0f, true},
      {{{"", 299}}, "", 300.0f, false},
      {{{"", 300}}, "", 300.7f, true},  // thousandths of a unit price do not count
      {{}, "", 0.0f, true},
      {{}, "K", 0.001f, false},
      {{{"", 1}}, "K", 0.001f, true},
      {{{"K", 1}, {"", 200}}, "", 1500.0f, false},  // a price over 999 in its letter
      {{{"K", 1}, {"", 500}}, "", 1500.0f, true},
      {{{"Q", 999}}, "AA", 1.0f, false},
      {{{"K", 3}}, "XYZ", 5.0f, true},  // letter outside the sequence: any money at all
      {{}, "XYZ", 5.0f, false},
  };
  // The highest letter that differs decides, so 1 M covers 999.9 K although its K digit is 0. The
  // result is optional, and an empty one does not equal false, so a refused price cannot pass as
  // "not affordable".
  for (const auto& c : cases)
    EXPECT_EQ(CheckPrice(Money(c.balance), Letters(), c.letter, c.price), c.affordable)
        << c.price << " " << c.letter;
  // A negative price gives no answer at all, even with money in the balance.
  EXPECT_EQ(CheckPrice(Money({{"K", 3}}), Letters(), "K", -1.0f), std::nullopt);
}

TEST(LetterMoney, Display) {
  const struct {
    std::map<std::string, int> digits;
    const char* balance;
    const char* income;
  } cases[] = {
      {{}, "0", "0 /sec"},
      {{{"", 523}}, "523", "523 /sec"},
      {{{"", 350}}, "350", "350 /sec"},
      {{{"M", 5}}, "5.000 M", "5.000 M /sec"},
      {{{"M", 5}, {"", 999}}, "5.000 M", "5.000 M /sec"},  // 5 000 999: digits below are not shown
      {{{"M", 1}, {"K", 5}}, "1.005 M", "1.005 M /sec"},
      {{{"K", 999}, {"", 500}}, "999.500 K", "999.500 K /sec"},
      {{{"K", 1}, {"", 250}}, "1.250 K", "1.250 K /sec"},
      {{{"AB", 3}, {"AA", 70}}, "3.070 AB", "3.070 AB /sec"},
      {{{"ZZ", 1}}, "1.000 ZZ", "1.000 ZZ /sec"},
  };
  // The text takes the highest non-zero digit and the one below it, padded to three places: 1 M
  // and 5 K read "1.005 M", not "1.5 M". Amounts in plain units have no lower digit to show.
  for (const auto& c : cases) {
    EXPECT_EQ(MoneyText(Money(c.digits), Letters()), c.balance);
    EXPECT_EQ(MoneyPerSecText(Money(c.digits), Letters()), c.income);
  }
  // The optional last argument replaces the decimal separator.
  EXPECT_EQ(MoneyText(Money({{"K", 20}}), Letters(), ","), "20,000 K");
}

TEST(LetterMoney, RatePerSecondOfARunningMoto) {
  // A rate in plain units loses its fraction, while one in K keeps it, since 0.8 K is still 800
  // whole units.
  EXPECT_EQ(RunningMotoRatePerSec(12.7f, "", 1.0f, 1.0f), (FloatAmount{12.0f, ""}));
  EXPECT_EQ(RunningMotoRatePerSec(0.8f, "K", 1.0f, 1.0f), (FloatAmount{0.8f, "K"}));
  EXPECT_EQ(RunningMotoRatePerSec(5.0f, "", 2.5f, 1.5f), (FloatAmount{18.0f, ""}));  // 18.75
  EXPECT_EQ(RunningMotoRatePerSec(999.9f, "", 1.0f, 1.0f), (FloatAmount{999.0f, ""}));
  // The rate stays in its own letter even above 999; the carry into K is left to the table it is
  // added to.
  EXPECT_EQ(RunningMotoRatePerSec(800.0f, "", 1.5f, 1.0f), (FloatAmount{1200.0f, ""}));

  // Two motos of 12.7 "" make 24 a second, not 25.
  AddTable income;
  // Each rate is cut to 12 before it is summed; cutting after the sum would turn 25.4 into 25.
  for (int i = 0; i < 2; ++i) {
    FloatAmount rate = RunningMotoRatePerSec(12.7f, "", 1.0f, 1.0f);
    income.Add(rate.letter, rate.amount);
  }
  FloatAmount k = RunningMotoRatePerSec(0.8f, "K", 1.0f, 1.0f);
  income.Add(k.letter, k.amount);
  LetterMoney per_sec(Letters().size());
  ASSERT_EQ(AddToTable(per_sec, Letters(), income), MoneyStatus::Ok);
  // 0.8 K adds nothing to K and 800 to the units, on top of the 24 from the two motos.
  EXPECT_EQ(per_sec, Money({{"", 824}}));
  EXPECT_EQ(MoneyPerSecText(per_sec, Letters()), "824 /sec");
}

}  // namespace
}  // namespace game
