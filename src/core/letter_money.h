// Letter money: amounts far beyond machine integers, held as base-1000 digits keyed by a letter
// suffix ("" units, "K", "M", "B", "T", "Q", then "AA" to "ZZ"). Position i of the letter
// sequence stands for 1000^i. Here live the sequence, the amount table, the add table of float
// amounts, and the arithmetic the money jobs run (add with carry, remove with borrow, the price
// check) plus the counter texts ("20.000 K", "1.250 K /sec").
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

/// The order of the suffixes (`final_letters`): suffix i stands for 1000^i. Never holds a
/// suffix twice.
class LetterSequence {
 public:
  LetterSequence() = default;

  /// A new game's sequence: "", "K", "M", "B", "T", "Q", then for each first letter of
  /// `letters` every second letter of `letters` (AA, AB, …, ZZ): 682 suffixes with A..Z.
  static LetterSequence NewGame();
  static LetterSequence NewGame(const std::vector<std::string>& letters);

  /// A sequence in the order a saved record lists its suffixes; a repeated suffix keeps its
  /// first place.
  static LetterSequence FromSuffixes(const std::vector<std::string>& suffixes);

  /// Appends `suffix` unless present; returns its position either way.
  std::size_t Append(std::string suffix);

  std::optional<std::size_t> IndexOf(std::string_view suffix) const;
  bool Contains(std::string_view suffix) const { return IndexOf(suffix).has_value(); }

  std::size_t size() const { return suffixes_.size(); }
  bool empty() const { return suffixes_.empty(); }
  const std::string& operator[](std::size_t i) const { return suffixes_[i]; }
  const std::vector<std::string>& suffixes() const { return suffixes_; }
  auto begin() const { return suffixes_.begin(); }
  auto end() const { return suffixes_.end(); }

  friend bool operator==(const LetterSequence& a, const LetterSequence& b) {
    return a.suffixes_ == b.suffixes_;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> suffixes_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

/// The 26 capital letters "A" to "Z" that the two-letter suffixes are made of (`letters`).
const std::vector<std::string>& DefaultLetters();

/// An amount table: one signed 32-bit digit per position of the letter sequence. After every
/// operation below each digit is 0..999; the value is the sum of digit(i) × 1000^i. The table
/// knows how many of its low positions are in use (everything above is 0) and whether every
/// digit is 0..999, so the arithmetic touches only the digits in use.
class LetterMoney {
 public:
  LetterMoney() = default;
  /// `size` zero digits.
  explicit LetterMoney(std::size_t size) : digits_(size, 0) {}

  /// A table from suffix-keyed entries (as a saved record lists them); suffixes not listed are
  /// 0. Nullopt when an entry names a suffix outside `sequence`.
  static std::optional<LetterMoney> FromSuffixes(
      const LetterSequence& sequence, const std::vector<std::pair<std::string, int>>& entries);
  /// Every suffix of `sequence` with its digit, in sequence order.
  std::vector<std::pair<std::string, int>> ToSuffixes(const LetterSequence& sequence) const;

  /// Digit at position i (0 beyond the end).
  int digit(std::size_t i) const { return i < digits_.size() ? digits_[i] : 0; }
  /// Sets position i, growing the table with zeros when needed.
  void set_digit(std::size_t i, int value);

  /// Digit of `suffix`; nullopt when the suffix is not in `sequence`.
  std::optional<int> Digit(const LetterSequence& sequence, std::string_view suffix) const;
  /// Sets the digit of `suffix`; false (and nothing changes) when it is not in `sequence`.
  bool SetDigit(const LetterSequence& sequence, std::string_view suffix, int value);

  std::size_t size() const { return digits_.size(); }
  void resize(std::size_t size) {
    digits_.resize(size, 0);
    if (used_ > size) {
      used_ = size;
      TrimUsed();
    }
  }
  /// Every digit set to 0, size kept.
  void Clear();
  bool IsZero() const { return used_ == 0; }
  const std::vector<std::int32_t>& digits() const { return digits_; }
  /// One past the highest non-zero digit (0 for an empty table).
  std::size_t used() const { return used_; }
  /// Every digit is 0..999 (the table is normalised).
  bool normal() const { return normal_; }

  /// Equal amounts digit by digit; a position one table lacks counts as 0.
  friend bool operator==(const LetterMoney& a, const LetterMoney& b);

 private:
  friend class LetterMoneyOps;
  /// Lowers `used_` past the zero digits at its top.
  void TrimUsed() {
    while (used_ > 0 && digits_[used_ - 1] == 0) --used_;
  }
  std::vector<std::int32_t> digits_;
  std::size_t used_ = 0;
  bool normal_ = true;
};

/// A float amount: `amount` × 1000^index(`letter`), amount >= 0.
struct FloatAmount {
  float amount = 0;
  std::string letter;
  friend bool operator==(const FloatAmount&, const FloatAmount&) = default;
};

/// An add table: several float amounts by suffix, kept in the order they were first added
/// (that order is the order merge-add applies them in).
class AddTable {
 public:
  AddTable() = default;
  /// Entries in order; a repeated suffix adds to the first one.
  AddTable(std::initializer_list<std::pair<std::string, float>> entries);

  /// Adds `amount` to the entry of `suffix` (created at the end when missing).
  void Add(std::string_view suffix, float amount);
  /// Sets the entry of `suffix` (created at the end when missing).
  void Set(std::string_view suffix, float amount);
  std::optional<float> Get(std::string_view suffix) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, float>>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const AddTable&, const AddTable&) = default;

 private:
  std::vector<std::pair<std::string, float>> entries_;
};

/// Why a money operation was refused. A refused operation leaves its tables as they were.
enum class MoneyStatus {
  Ok,
  UnknownLetter,        // a suffix outside the letter sequence
  InvalidAmount,        // negative, NaN, infinite or too large to split
  InsufficientBalance,  // a removal larger than the amount held
  Overflow,             // a digit would leave the 32-bit range
};

/// A short English description for log lines.
std::string_view Describe(MoneyStatus status);

/// The per-process money tables: the letter sequence, the balance, the total ever earned and
/// the income per second. The money jobs receive them; nothing else guards them.
struct MoneyTables {
  LetterSequence final_letters;
  LetterMoney money_letters;         // the balance
  LetterMoney money_letters_total;   // all money ever earned; only adding changes it
  LetterMoney money_persec_letters;  // income per second of the running motos

  /// First-start values: the 682-suffix sequence, balance and total "K" = 20, no income.
  void StartNewGame();
  static MoneyTables NewGame();
};

// ---- arithmetic --------------------------------------------------------------------------------
// Every table is sized to `sequence` by these operations (missing positions count as 0).

/// Merge-add without carry: for each entry (L, a) in order, digit[L] += whole part of a and the
/// digit below L += its thousandths (dropped for the units). Digits may exceed 999 afterwards.
MoneyStatus MergeAddMoney(LetterMoney& table, const LetterSequence& sequence, const AddTable& add);

/// Carries every digit over 999 into the next suffix (x div 1000 and x mod 1000 computed by the
/// three-decimal split of x / 1000 in double precision); a carry out of the last suffix is
/// dropped. A negative digit (never made here) borrows from the next suffix instead.
void NormalizeMoney(LetterMoney& table, const LetterSequence& sequence);

/// Merge-add then normalise, all or nothing.
MoneyStatus AddToTable(LetterMoney& table, const LetterSequence& sequence, const AddTable& add);

/// The "AddMoney" job: the table goes into the balance and into the total, each normalised.
/// Both tables change or neither does.
MoneyStatus AddMoney(LetterMoney& balance, LetterMoney& total, const LetterSequence& sequence,
                     const AddTable& add);

/// Removes `amount` in `letter` (its thousandths from the suffix below; for the units they are
/// dropped), borrowing from higher suffixes, and leaves the table normalised. Refused with
/// InsufficientBalance when the table holds less, so no digit ever goes negative.
MoneyStatus RemoveMoney(LetterMoney& table, const LetterSequence& sequence,
                        std::string_view letter, float amount);

/// Whether the balance is at least `price` in `letter` (thousandths below the units ignored).
/// For a letter outside the sequence: true exactly when some digit is non-zero. Nullopt for a
/// price that cannot be split (negative, NaN, infinite, too large).
std::optional<bool> CheckPrice(const LetterMoney& balance, const LetterSequence& sequence,
                               std::string_view letter, float price);

// ---- texts -------------------------------------------------------------------------------------

/// The balance counter: the highest non-zero digit, the separator, the digit below it as three
/// digits, a space and the suffix ("20.000 K", "1.005 M"); a units-only amount as its digit
/// ("523"); "0" when empty. Lower digits are not shown and nothing is rounded.
std::string MoneyText(const LetterMoney& table, const LetterSequence& sequence,
                      std::string_view decimal_separator = ".");

/// The income counter: MoneyText followed by " /sec" ("1.250 K /sec", "0 /sec").
std::string MoneyPerSecText(const LetterMoney& table, const LetterSequence& sequence,
                            std::string_view decimal_separator = ".");

/// What one running moto earns per second: its per-second revenue × earning factor × speed
/// factor (turbo not included). In the units letter a rate below 1000 loses its fraction, so
/// 12.7 "" pays 12 a second.
FloatAmount RunningMotoRatePerSec(float revenue_persec_amount, std::string_view revenue_persec_letter,
                                  float earning_factor, float velocity_factor);

}  // namespace game
