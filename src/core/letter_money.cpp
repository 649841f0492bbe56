#include "core/letter_money.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/number_text.h"

namespace game {
namespace {

// Working copy of a table: wide digits, so that a merge-add cannot overflow before the carry.
// Only tables that are not normalised yet go this slow way.
using Wide = std::vector<std::int64_t>;

Wide Widen(const LetterMoney& table, std::size_t size) {
  Wide wide(size, 0);
  for (std::size_t i = 0; i < size; ++i) wide[i] = table.digit(i);
  return wide;
}

/// Below this a digit plus its carry splits exactly: x / 1000 has at most 15 significant
/// digits, so its three-decimal split in double precision is x div 1000 and x mod 1000.
constexpr std::int64_t kExactSplit = 1'000'000'000'000'000;

/// The digit that stays and the carry of x, as normalisation has always worked them out: the
/// three-decimal split of x / 1000 in double precision (x div 1000 and x mod 1000 for every x a
/// table can hold), exactly for a negative x (a borrow) or one too large for the split.
inline void SplitCarry(std::int64_t x, std::int64_t& digit, std::int64_t& carry) {
  if (x >= 0 && x < kExactSplit) {
    digit = x % 1000;
    carry = x / 1000;
    return;
  }
  if (x >= 0) {
    if (auto split = SplitThousandthsDouble(static_cast<double>(x) / 1000.0)) {
      digit = split->thousandths;
      carry = split->whole;
      return;
    }
  }
  std::int64_t rest = x % 1000;
  if (rest < 0) rest += 1000;
  digit = rest;
  carry = (x - rest) / 1000;
}

void Normalize(Wide& digits) {
  std::int64_t carry = 0;
  for (auto& digit : digits) SplitCarry(carry + digit, digit, carry);
  // A carry out of the last suffix is dropped.
}

/// The split of a float amount. The game pays and checks the same few hundred amounts over and
/// over (lap revenues, the shop's prices), so the splits asked on this thread are kept in a
/// small table by the amount's bits.
std::optional<ThousandthsSplit> SplitAmount(float amount) {
  struct Entry {
    std::uint32_t bits = 0;
    bool known = false;
    std::optional<ThousandthsSplit> split;
  };
  constexpr std::size_t kEntries = 512;
  thread_local Entry entries[kEntries];
  std::uint32_t bits;
  std::memcpy(&bits, &amount, sizeof bits);
  Entry& e = entries[(bits * 2654435761u) >> 23];  // 9 bits of a multiplicative hash
  if (!e.known || e.bits != bits) e = {bits, true, SplitThousandths(amount)};
  return e.split;
}

/// What a merge-add puts where: amounts by position, sorted by position.
struct Addition {
  std::size_t index;
  std::int64_t amount;
};
using Additions = std::vector<Addition>;

/// Checks every entry first, so that a bad one changes nothing; fills `out` (reused, so the
/// hot path allocates nothing once it has grown).
MoneyStatus Gather(const LetterSequence& sequence, const AddTable& add, Additions& out) {
  out.clear();
  for (const auto& [letter, amount] : add) {
    auto index = sequence.IndexOf(letter);
    if (!index) return MoneyStatus::UnknownLetter;
    auto split = SplitAmount(amount);
    if (!split) return MoneyStatus::InvalidAmount;
    out.push_back({*index, split->whole});
    if (*index != 0) out.push_back({*index - 1, split->thousandths});  // fraction of a unit amount is lost
  }
  // Few entries: an insertion sort (the order of equal positions does not matter to a sum).
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j - 1].index > out[j].index; --j) std::swap(out[j - 1], out[j]);
  return MoneyStatus::Ok;
}

Additions& Scratch() {
  thread_local Additions scratch;
  return scratch;
}

/// A price as base-1000 digits from position `low` up: its whole part at its letter, the
/// thousandths below (dropped for the units). `fits` is false when it needs more positions than
/// `size` (more than any table can hold).
struct PriceDigits {
  PriceDigits(std::size_t size, std::size_t index, const ThousandthsSplit& split) {
    low = index == 0 ? 0 : index - 1;
    if (index != 0) d[count++] = split.thousandths;
    std::int64_t whole = split.whole;  // below 1E+15: five digits at most
    do {
      d[count++] = whole % 1000;
      whole /= 1000;
    } while (whole != 0);
    std::size_t top = count;
    while (top > 0 && d[top - 1] == 0) --top;
    fits = top == 0 || low + top <= size;
  }
  /// The digit at position i.
  std::int64_t at(std::size_t i) const { return i >= low && i - low < count ? d[i - low] : 0; }
  std::size_t high() const { return low + count; }  // one past the highest position it spans
  std::size_t low = 0, count = 0;
  std::int64_t d[8] = {};
  bool fits = true;
};

/// Whether a normalised table holds at least the price (below the price's lowest position the
/// price is 0, so equal digits down to there are enough).
bool AtLeast(const LetterMoney& table, const PriceDigits& price) {
  for (std::size_t i = std::max(table.used(), price.high()); i-- > price.low;) {
    const std::int64_t a = table.digit(i), b = price.at(i);
    if (a != b) return a > b;
  }
  return true;
}

// The old whole-table forms, for tables that are not normalised.
std::optional<Wide> WidePrice(std::size_t size, std::size_t index, const ThousandthsSplit& split) {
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

int CompareWide(const Wide& a, const Wide& b) {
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
  if (value < 0 || value > 999) normal_ = false;
  if (value != 0) used_ = std::max(used_, i + 1);
  else if (i + 1 == used_) TrimUsed();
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

void LetterMoney::Clear() {
  std::fill(digits_.begin(), digits_.end(), 0);
  used_ = 0;
  normal_ = true;
}

bool operator==(const LetterMoney& a, const LetterMoney& b) {
  const std::size_t n = std::max(a.used(), b.used());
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

/// The operations on a table's digits in place (a friend of LetterMoney).
class LetterMoneyOps {
 public:
  /// Adds `adds` (checked and sorted) and normalises, as merge-add then normalisation did: on
  /// a normalised table only from the lowest position added to up to where the last carry
  /// ends; otherwise over the whole table.
  static void AddNormalized(LetterMoney& table, std::size_t size, const Additions& adds) {
    Fit(table, size);
    std::vector<std::int32_t>& digits = table.digits_;
    std::int64_t carry = 0, digit = 0;
    std::size_t k = 0;
    if (!table.normal_) {
      for (std::size_t i = 0; i < size; ++i) {
        std::int64_t x = carry + digits[i];
        while (k < adds.size() && adds[k].index == i) x += adds[k++].amount;
        SplitCarry(x, digit, carry);
        digits[i] = static_cast<std::int32_t>(digit);
      }
      table.normal_ = true;
      table.used_ = size;
      table.TrimUsed();
      return;
    }
    std::size_t i = adds.empty() ? size : adds[0].index;
    while (i < size) {
      std::int64_t x = carry + digits[i];
      while (k < adds.size() && adds[k].index == i) x += adds[k++].amount;
      SplitCarry(x, digit, carry);
      digits[i] = static_cast<std::int32_t>(digit);
      if (digit != 0 && i + 1 > table.used_) table.used_ = i + 1;
      if (carry != 0) {
        ++i;
      } else {
        if (k == adds.size()) break;
        i = adds[k].index;
      }
    }
    // A carry out of the last suffix is dropped.
    table.TrimUsed();
  }

  /// Merge-add without carry; Overflow (and nothing changes) when a digit would leave 32 bits.
  static MoneyStatus MergeAdd(LetterMoney& table, std::size_t size, const Additions& adds) {
    for (std::size_t k = 0; k < adds.size();) {
      const std::size_t i = adds[k].index;
      std::int64_t x = table.digit(i);
      for (; k < adds.size() && adds[k].index == i; ++k) x += adds[k].amount;
      if (x > std::numeric_limits<std::int32_t>::max() || x < std::numeric_limits<std::int32_t>::min())
        return MoneyStatus::Overflow;
    }
    Fit(table, size);
    for (std::size_t k = 0; k < adds.size();) {
      const std::size_t i = adds[k].index;
      std::int64_t x = table.digits_[i];
      for (; k < adds.size() && adds[k].index == i; ++k) x += adds[k].amount;
      table.set_digit(i, static_cast<int>(x));
    }
    return MoneyStatus::Ok;
  }

  static void Normalize(LetterMoney& table, std::size_t size) {
    Fit(table, size);
    if (table.normal_) return;  // already every digit 0..999: normalising changes nothing
    AddNormalized(table, size, {});
  }

  /// Subtracts a price the table is known to hold (both normalised), borrowing upwards.
  static void Subtract(LetterMoney& table, std::size_t size, const PriceDigits& price) {
    Fit(table, size);
    std::vector<std::int32_t>& digits = table.digits_;
    std::int64_t borrow = 0;
    for (std::size_t i = price.low; i < size && (borrow != 0 || i < price.high()); ++i) {
      std::int64_t d = digits[i] - price.at(i) - borrow;
      borrow = d < 0 ? 1 : 0;
      digits[i] = static_cast<std::int32_t>(d + borrow * 1000);
    }
    table.TrimUsed();
  }

  /// The table with exactly `size` positions, as the operations leave it (missing positions
  /// are 0, positions beyond the sequence go).
  static void Fit(LetterMoney& table, std::size_t size) {
    if (table.digits_.size() != size) table.resize(size);
  }

  /// The whole-table form of a removal, for a table that is not normalised: the normalised
  /// copy is written back only when the removal goes ahead.
  static MoneyStatus RemoveSlow(LetterMoney& table, std::size_t size, std::size_t index,
                                const ThousandthsSplit& split) {
    Wide digits = Widen(table, size);
    game::Normalize(digits);
    auto price = WidePrice(size, index, split);
    if (!price || CompareWide(digits, *price) < 0) return MoneyStatus::InsufficientBalance;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < size; ++i) {
      std::int64_t d = digits[i] - (*price)[i] - borrow;
      borrow = d < 0 ? 1 : 0;
      digits[i] = d + borrow * 1000;
    }
    LetterMoney out(size);
    for (std::size_t i = 0; i < size; ++i) out.set_digit(i, static_cast<int>(digits[i]));
    table = std::move(out);
    return MoneyStatus::Ok;
  }
};

MoneyStatus MergeAddMoney(LetterMoney& table, const LetterSequence& sequence, const AddTable& add) {
  Additions& adds = Scratch();
  if (auto status = Gather(sequence, add, adds); status != MoneyStatus::Ok) return status;
  return LetterMoneyOps::MergeAdd(table, sequence.size(), adds);
}

void NormalizeMoney(LetterMoney& table, const LetterSequence& sequence) {
  LetterMoneyOps::Normalize(table, sequence.size());
}

MoneyStatus AddToTable(LetterMoney& table, const LetterSequence& sequence, const AddTable& add) {
  Additions& adds = Scratch();
  if (auto status = Gather(sequence, add, adds); status != MoneyStatus::Ok) return status;
  LetterMoneyOps::AddNormalized(table, sequence.size(), adds);
  return MoneyStatus::Ok;
}

MoneyStatus AddMoney(LetterMoney& balance, LetterMoney& total, const LetterSequence& sequence,
                     const AddTable& add) {
  // One check for both tables: once it passes, neither addition can fail.
  Additions& adds = Scratch();
  if (auto status = Gather(sequence, add, adds); status != MoneyStatus::Ok) return status;
  LetterMoneyOps::AddNormalized(balance, sequence.size(), adds);
  LetterMoneyOps::AddNormalized(total, sequence.size(), adds);
  return MoneyStatus::Ok;
}

MoneyStatus RemoveMoney(LetterMoney& table, const LetterSequence& sequence,
                        std::string_view letter, float amount) {
  auto index = sequence.IndexOf(letter);
  if (!index) return MoneyStatus::UnknownLetter;
  auto split = SplitAmount(amount);
  if (!split) return MoneyStatus::InvalidAmount;
  const std::size_t size = sequence.size();
  // Borrowing from the lowest non-zero digit above and passing 1000 down each step is the
  // schoolbook subtraction on normalised digits; comparing first lets a removal larger than
  // the table be refused up front.
  if (!table.normal() || table.size() > size) return LetterMoneyOps::RemoveSlow(table, size, *index, *split);
  const PriceDigits price(size, *index, *split);
  if (!price.fits || !AtLeast(table, price)) return MoneyStatus::InsufficientBalance;
  LetterMoneyOps::Subtract(table, size, price);
  return MoneyStatus::Ok;
}

std::optional<bool> CheckPrice(const LetterMoney& balance, const LetterSequence& sequence,
                               std::string_view letter, float price) {
  auto split = SplitAmount(price);
  if (!split) return std::nullopt;
  const std::size_t size = sequence.size();
  if (!balance.normal() || balance.size() > size) {
    Wide digits = Widen(balance, size);
    Normalize(digits);
    auto index = sequence.IndexOf(letter);
    if (!index) return std::any_of(digits.begin(), digits.end(), [](std::int64_t d) { return d != 0; });
    auto wanted = WidePrice(digits.size(), *index, *split);
    if (!wanted) return false;
    return CompareWide(digits, *wanted) >= 0;
  }
  // A normalised balance is compared as it stands, from its highest digit in use.
  auto index = sequence.IndexOf(letter);
  if (!index) return balance.used() > 0;
  const PriceDigits wanted(size, *index, *split);
  if (!wanted.fits) return false;
  return AtLeast(balance, wanted);
}

// ---- texts -------------------------------------------------------------------------------------------

std::string MoneyText(const LetterMoney& table, const LetterSequence& sequence,
                      std::string_view decimal_separator) {
  const std::size_t n = std::min(table.used(), sequence.size());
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
