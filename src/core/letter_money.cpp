#include "core/letter_money.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace game {
namespace {

// Working copy of a table: wide digits, so that a merge-add cannot overflow before the carry.
using Wide = std::vector<std::int64_t>;

Wide Widen(const LetterMoney& table, std::size_t size) {
  Wide wide(size, 0);
  for (std::size_t i = 0; i < size; ++i) wide[i] = table.digit(i);
  return wide;
}

// Writes a working copy back; Overflow when a digit does not fit 32 bits.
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
  // Check every entry first so that a bad one changes nothing.
  struct Step {
    std::size_t index;
    ThousandthsSplit split;
  };
  std::vector<Step> steps;
  steps.reserve(add.size());
  for (const auto& [letter, amount] : add) {
    auto index = sequence.IndexOf(letter);
    if (!index) return MoneyStatus::UnknownLetter;
    auto split = SplitThousandths(amount);
    if (!split) return MoneyStatus::InvalidAmount;
    steps.push_back({*index, *split});
  }
  for (const auto& [index, split] : steps) {
    digits[index] += split.whole;
    if (index != 0) digits[index - 1] += split.thousandths;  // fraction of a unit amount is lost
  }
  return MoneyStatus::Ok;
}

void Normalize(Wide& digits) {
  std::int64_t carry = 0;
  for (auto& digit : digits) {
    const std::int64_t x = carry + digit;
    if (x >= 0) {
      // x div 1000 and x mod 1000 as the quotient written with three decimals.
      auto split = SplitThousandthsDouble(static_cast<double>(x) / 1000.0);
      if (split) {
        digit = split->thousandths;
        carry = split->whole;
        continue;
      }
    }
    // A negative digit (or one too large for the split) borrows or carries exactly.
    std::int64_t rest = x % 1000;
    if (rest < 0) rest += 1000;
    digit = rest;
    carry = (x - rest) / 1000;
  }
  // A carry out of the last suffix is dropped.
}

// The price as normalised wide digits: W at `index`, F below it. Nullopt when the price
// carries beyond the last suffix (more than any table can hold).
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

// -1, 0, 1 as a is below, equal to, above b (both normalised, same size).
int Compare(const Wide& a, const Wide& b) {
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void AppendThreeDigits(std::string& out, int value) {
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  std::string digits = FormatInt(value);
  if (digits.size() < 3) out.append(3 - digits.size(), '0');
  out += digits;
}

}  // namespace

// ---- LetterSequence ------------------------------------------------------------------------------

const std::vector<std::string>& DefaultLetters() {
  static const std::vector<std::string> letters = [] {
    std::vector<std::string> out;
    for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
    return out;
  }();
  return letters;
}

LetterSequence LetterSequence::NewGame() { return NewGame(DefaultLetters()); }

LetterSequence LetterSequence::NewGame(const std::vector<std::string>& letters) {
  LetterSequence sequence;
  for (const char* suffix : {"", "K", "M", "B", "T", "Q"}) sequence.Append(suffix);
  for (const auto& first : letters)
    for (const auto& second : letters) sequence.Append(first + second);
  return sequence;
}

LetterSequence LetterSequence::FromSuffixes(const std::vector<std::string>& suffixes) {
  LetterSequence sequence;
  for (const auto& suffix : suffixes) sequence.Append(suffix);
  return sequence;
}

std::size_t LetterSequence::Append(std::string suffix) {
  if (auto existing = IndexOf(suffix)) return *existing;
  const std::size_t index = suffixes_.size();
  index_.emplace(suffix, index);
  suffixes_.push_back(std::move(suffix));
  return index;
}

std::optional<std::size_t> LetterSequence::IndexOf(std::string_view suffix) const {
  auto it = index_.find(suffix);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

// ---- LetterMoney ---------------------------------------------------------------------------------

std::optional<LetterMoney> LetterMoney::FromSuffixes(
    const LetterSequence& sequence, const std::vector<std::pair<std::string, int>>& entries) {
  LetterMoney table(sequence.size());
  for (const auto& [suffix, value] : entries)
    if (!table.SetDigit(sequence, suffix, value)) return std::nullopt;
  return table;
}

std::vector<std::pair<std::string, int>> LetterMoney::ToSuffixes(
    const LetterSequence& sequence) const {
  std::vector<std::pair<std::string, int>> out;
  out.reserve(sequence.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) out.emplace_back(sequence[i], digit(i));
  return out;
}

void LetterMoney::set_digit(std::size_t i, int value) {
  if (i >= digits_.size()) digits_.resize(i + 1, 0);
  digits_[i] = value;
}

std::optional<int> LetterMoney::Digit(const LetterSequence& sequence,
                                      std::string_view suffix) const {
  auto index = sequence.IndexOf(suffix);
  if (!index) return std::nullopt;
  return digit(*index);
}

bool LetterMoney::SetDigit(const LetterSequence& sequence, std::string_view suffix, int value) {
  auto index = sequence.IndexOf(suffix);
  if (!index) return false;
  set_digit(*index, value);
  return true;
}

void LetterMoney::Clear() { std::fill(digits_.begin(), digits_.end(), 0); }

bool LetterMoney::IsZero() const {
  return std::all_of(digits_.begin(), digits_.end(), [](int d) { return d == 0; });
}

bool operator==(const LetterMoney& a, const LetterMoney& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a.digit(i) != b.digit(i)) return false;
  return true;
}

// ---- AddTable ------------------------------------------------------------------------------------

AddTable::AddTable(std::initializer_list<std::pair<std::string, float>> entries) {
  for (const auto& [suffix, amount] : entries) Add(suffix, amount);
}

void AddTable::Add(std::string_view suffix, float amount) {
  for (auto& [key, value] : entries_) {
    if (key == suffix) {
      value += amount;
      return;
    }
  }
  entries_.emplace_back(std::string(suffix), amount);
}

void AddTable::Set(std::string_view suffix, float amount) {
  for (auto& [key, value] : entries_) {
    if (key == suffix) {
      value = amount;
      return;
    }
  }
  entries_.emplace_back(std::string(suffix), amount);
}

std::optional<float> AddTable::Get(std::string_view suffix) const {
  for (const auto& [key, value] : entries_)
    if (key == suffix) return value;
  return std::nullopt;
}

// ---- status, tables --------------------------------------------------------------------------------

std::string_view Describe(MoneyStatus status) {
  switch (status) {
    case MoneyStatus::Ok: return "ok";
    case MoneyStatus::UnknownLetter: return "letter is not in the letter sequence";
    case MoneyStatus::InvalidAmount: return "amount is not a valid money amount";
    case MoneyStatus::InsufficientBalance: return "amount is larger than the balance";
    case MoneyStatus::Overflow: return "a digit would overflow";
  }
  return "unknown";
}

void MoneyTables::StartNewGame() {
  final_letters = LetterSequence::NewGame();
  money_letters = LetterMoney(final_letters.size());
  money_letters_total = LetterMoney(final_letters.size());
  money_persec_letters = LetterMoney(final_letters.size());
  money_letters.SetDigit(final_letters, "K", 20);
  money_letters_total.SetDigit(final_letters, "K", 20);
}

MoneyTables MoneyTables::NewGame() {
  MoneyTables tables;
  tables.StartNewGame();
  return tables;
}

// ---- arithmetic ------------------------------------------------------------------------------------

MoneyStatus MergeAddMoney(LetterMoney& table, const LetterSequence& sequence, const AddTable& add) {
  Wide digits = Widen(table, sequence.size());
  if (auto status = MergeAdd(digits, sequence, add); status != MoneyStatus::Ok) return status;
  return Narrow(digits, table);
}

void NormalizeMoney(LetterMoney& table, const LetterSequence& sequence) {
  Wide digits = Widen(table, sequence.size());
  Normalize(digits);
  Narrow(digits, table);  // every digit is 0..999 now
}

MoneyStatus AddToTable(LetterMoney& table, const LetterSequence& sequence, const AddTable& add) {
  Wide digits = Widen(table, sequence.size());
  if (auto status = MergeAdd(digits, sequence, add); status != MoneyStatus::Ok) return status;
  Normalize(digits);
  return Narrow(digits, table);
}

MoneyStatus AddMoney(LetterMoney& balance, LetterMoney& total, const LetterSequence& sequence,
                     const AddTable& add) {
  LetterMoney new_balance = balance;
  LetterMoney new_total = total;
  if (auto status = AddToTable(new_balance, sequence, add); status != MoneyStatus::Ok) return status;
  if (auto status = AddToTable(new_total, sequence, add); status != MoneyStatus::Ok) return status;
  balance = std::move(new_balance);
  total = std::move(new_total);
  return MoneyStatus::Ok;
}

MoneyStatus RemoveMoney(LetterMoney& table, const LetterSequence& sequence,
                        std::string_view letter, float amount) {
  auto index = sequence.IndexOf(letter);
  if (!index) return MoneyStatus::UnknownLetter;
  auto split = SplitThousandths(amount);
  if (!split) return MoneyStatus::InvalidAmount;

  // Borrowing from the lowest non-zero digit above and passing 1000 down each step is the
  // schoolbook subtraction on normalised digits; doing it exactly on a normalised copy gives
  // the same digits and lets a removal larger than the table be refused up front.
  Wide digits = Widen(table, sequence.size());
  Normalize(digits);
  auto price = PriceDigits(digits.size(), *index, *split);
  if (!price || Compare(digits, *price) < 0) return MoneyStatus::InsufficientBalance;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    std::int64_t d = digits[i] - (*price)[i] - borrow;
    borrow = d < 0 ? 1 : 0;
    digits[i] = d + borrow * 1000;
  }
  return Narrow(digits, table);
}

std::optional<bool> CheckPrice(const LetterMoney& balance, const LetterSequence& sequence,
                               std::string_view letter, float price) {
  auto split = SplitThousandths(price);
  if (!split) return std::nullopt;
  Wide digits = Widen(balance, sequence.size());
  Normalize(digits);
  auto index = sequence.IndexOf(letter);
  if (!index)
    return std::any_of(digits.begin(), digits.end(), [](std::int64_t d) { return d != 0; });
  auto wanted = PriceDigits(digits.size(), *index, *split);
  if (!wanted) return false;
  return Compare(digits, *wanted) >= 0;
}

// ---- texts -------------------------------------------------------------------------------------------

std::string MoneyText(const LetterMoney& table, const LetterSequence& sequence,
                      std::string_view decimal_separator) {
  const std::size_t n = std::min(table.size(), sequence.size());
  std::size_t c = n;
  while (c > 0 && table.digit(c - 1) == 0) --c;
  if (c == 0) return "0";
  const std::size_t top = c - 1;
  std::string out = FormatInt(table.digit(top));
  if (top == 0) return out;
  out += decimal_separator;
  AppendThreeDigits(out, table.digit(top - 1));
  out.push_back(' ');
  out += sequence[top];
  return out;
}

std::string MoneyPerSecText(const LetterMoney& table, const LetterSequence& sequence,
                            std::string_view decimal_separator) {
  return MoneyText(table, sequence, decimal_separator) + " /sec";
}

FloatAmount RunningMotoRatePerSec(float revenue_persec_amount, std::string_view revenue_persec_letter,
                                  float earning_factor, float velocity_factor) {
  float rate = revenue_persec_amount * earning_factor * velocity_factor;
  if (revenue_persec_letter.empty() && rate < 1000) rate = std::trunc(rate);
  return FloatAmount{rate, std::string(revenue_persec_letter)};
}

}  // namespace game
