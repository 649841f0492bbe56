/*
 * Ties the item names of the saved records to the members behind them, with a text format and a
 * range for each, and converts those members to text and back. The rows hold accessor functions
 * instead of pointers, so one table, built on first use, serves whichever game or statics the
 * caller passes. An accessor gives a MemberRef, which WriteItem turns into text and ReadItem fills
 * from text through ReadUnchecked and the range. A refused item leaves its member as it was, so
 * the new-game values have to be in place before a record is read.
 */
#include "core/saved_records.h"

#include <cmath>
#include <type_traits>

#include "core/catalogue.h"
#include "core/letter_money.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/state/services_statics.h"

namespace game {

namespace {

using Owner = SavedItem::Owner;

// Member accessors of the rows. A row names its member once; a lambda without captures becomes
// the row's function.
#define TW_GAME_MEMBER(path) [](const SavedTarget& t) -> MemberRef { return &t.game->path; }
// The address taken here also picks the alternative of MemberRef, so the member's declared type
// decides later how it is written and which parsed values it can take.
#define TW_APP_MEMBER(path) [](const SavedTarget& t) -> MemberRef { return &t.app->path; }
#define TW_SERVICES_MEMBER(path) [](const SavedTarget& t) -> MemberRef { return &t.services->path; }
#define TW_GAME_TABLE(path) [](GameState& g) -> TableRef { return &g.path; }

// NaN and infinity are refused before any range is applied. A NaN fails every comparison in
// ReadItem, so a clamping range would otherwise turn it into its upper end.
std::optional<float> FiniteFloat(std::string_view text) {
  auto v = ParseFloat(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<double> FiniteDouble(std::string_view text) {
  auto v = ParseDouble(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// Both ends are inclusive. Unreadable text and a number out of bounds both give nullopt, so the
// caller has one reason text for the two cases.
std::optional<int> IntIn(std::string_view text, int low, int high) {
  auto v = ParseInt(text);
  if (!v || *v < low || *v > high) return std::nullopt;
  return v;
}

// ---- the ranges of the numbers ------------------------------------------------------------------
// The speed and earnings factors are what equipment sets: rewards.json accepts 1 to 10 (the top
// levels give 1.5 and 2.5; saves of older builds hold 1.9); the discount factor lies in (0, 1]
// there. Outside, a factor no build could have set falls back to 1.
constexpr ValueRange kEquipmentRise = NewGameOutside(1, 10);
// Screws and wheels owned: never below nothing, and a damaged huge balance keeps the most any
// price in the game asks (999 999 999).
constexpr ValueRange kBalance = ClampTo(0, 999999999);
// Counters of everything ever done or earned: up to 10^15, well inside a double's exact integers.
constexpr ValueRange kCount = ClampTo(0, 1e15);
// A running copy's position: the board spans about ±3.2 world units; anything far off it falls
// back to 0 (the copy starts again at the start of the track).
constexpr ValueRange kOnTheBoard = NewGameOutside(-50, 50);
// Models the player can have discovered: at most the catalogue's kCatalogueSize.

/// A value of type T out of a new-game value (numbers convert; absent gives T{}).
template <class T>
T NewGameAs(const NewGameValue& value) {
  return std::visit(
      [](const auto& v) -> T {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return T{};
        } else if constexpr (std::is_same_v<V, const char*>) {
          // A text value fits only a std::string member; asked for as a number it gives 0, and as
          // a bool false.
          if constexpr (std::is_same_v<T, std::string>) return std::string(v);
          else return T{};
        } else if constexpr (std::is_arithmetic_v<T>) {
          // Lets a row write its value as any number type: an int 1 becomes 1.0f in a float member
          // and true in a bool.
          return static_cast<T>(v);
        } else {
          return T{};
        }
      },
      value);
}

// Optional texts are set apart from the rest because NewGameAs knows only plain std::string as a
// text and would lose the value. Anything but a text clears the optional, which is how
// LastConnectionDate starts absent.
void Assign(const MemberRef& member, const NewGameValue& value) {
  std::visit(
      [&](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          if (std::holds_alternative<const char*>(value)) *field = std::string(std::get<const char*>(value));
          else field->reset();
        } else {
          *field = NewGameAs<T>(value);
        }
      },
      member);
}

}  // namespace

// The new-game sequence, built on the first call and shared afterwards. ReadUnchecked tests saved
// letters against it, so what counts as a letter does not depend on the state of the running game.
const LetterSequence& StandardLetters() {
  static const LetterSequence sequence = LetterSequence::NewGame();
  return sequence;
}

// ---- the records' items ---------------------------------------------------------------------------

const std::vector<SavedItem>& OthersItems() {
  using F = ItemFormat;
  // The name column is the text found in stored records, so renaming a row cuts existing saves off
  // from its value. The owner says which object holds the member, not which record the item is in:
  // SettingsMusic belongs to the app statics but is saved here. An outside value either clamps
  // (UnlockMotos 0 becomes 1) or is refused (TurboFactor 3 leaves the member alone).
  static const std::vector<SavedItem> items = {
      {"VelocityFactor", F::kFloat, Owner::kGame, TW_GAME_MEMBER(economy.velocity_factor), 1.0f, kEquipmentRise},
      {"EarningFactor", F::kFloat, Owner::kGame, TW_GAME_MEMBER(economy.earning_factor), 1.0f, kEquipmentRise},
      {"DiscountFactor", F::kFloat, Owner::kGame, TW_GAME_MEMBER(economy.discount_factor), 1.0f,
       NewGameOutside(0.01, 1)},
      {"TotalMinutes", F::kMinutes, Owner::kGame, TW_GAME_MEMBER(rewards.total_minutes), 0},
      {"TurboFactor", F::kFloat, Owner::kGame, TW_GAME_MEMBER(economy.turbo_factor), 1.0f, NewGameOutside(1, 2)},
      {"TurboTime", F::kFloat, Owner::kGame, TW_GAME_MEMBER(economy.turbo_time), 0.0f, NewGameOutside(0, 7200)},
      {"ScrewsSave", F::kInt, Owner::kGame, TW_GAME_MEMBER(economy.screws_save), 0, kBalance},
      {"ScrewsSaveTotal", F::kDouble, Owner::kGame, TW_GAME_MEMBER(economy.screws_save_total), 0.0, kCount},
      {"WheelsSave", F::kInt, Owner::kGame, TW_GAME_MEMBER(economy.wheels_save), 0, kBalance},
      {"WheelsSaveTotal", F::kDouble, Owner::kGame, TW_GAME_MEMBER(economy.wheels_save_total), 0.0, kCount},
      {"LastBuyed", F::kMoto, Owner::kGame, TW_GAME_MEMBER(economy.last_buyed), "Moto1"},
      {"Level", F::kInt, Owner::kGame, TW_GAME_MEMBER(progress.level), 0, ClampTo(0, 100000)},
      {"LevelProgress", F::kFloat, Owner::kGame, TW_GAME_MEMBER(progress.level_progress), 0.0f, ClampTo(0, 1)},
      {"SettingsMusic", F::kFlag, Owner::kApp, TW_APP_MEMBER(settings_music), 1},
      {"SettingsSounds", F::kFlag, Owner::kApp, TW_APP_MEMBER(settings_sounds), 1},
      {"UnlockMotos", F::kInt, Owner::kGame, TW_GAME_MEMBER(progress.unlock_motos), 1, ClampTo(1, kCatalogueSize)},
      {"MergesDone", F::kDouble, Owner::kGame, TW_GAME_MEMBER(progress.merges_done), 0.0, kCount},
      {"VideosSeen", F::kDouble, Owner::kGame, TW_GAME_MEMBER(progress.videos_seen), 0.0, kCount},
      {"SmashedInsects", F::kDouble, Owner::kGame, TW_GAME_MEMBER(progress.smashed_insects), 0.0, kCount},
      {"SprintsDone", F::kDouble, Owner::kGame, TW_GAME_MEMBER(progress.sprints_done), 0.0, kCount},
      {"FreeBox", F::kBox, Owner::kGame, TW_GAME_MEMBER(progress.free_box), "Moto1"},
      {"RewardedBox", F::kBox, Owner::kGame, TW_GAME_MEMBER(progress.rewarded_box), "Moto1"},
      {"MoneyBox", F::kBox, Owner::kGame, TW_GAME_MEMBER(progress.money_box), "Moto1"},
      {"MissionUnlock", F::kInt, Owner::kGame, TW_GAME_MEMBER(rewards.mission_unlock), 0,
       ClampTo(0, Rewards::max_mission_unlock)},
      {"MissionMerge", F::kInt, Owner::kGame, TW_GAME_MEMBER(rewards.mission_merge), 0,
       ClampTo(0, Rewards::max_mission_merge)},
      {"MissionSmash", F::kInt, Owner::kGame, TW_GAME_MEMBER(rewards.mission_smash), 0,
       ClampTo(0, Rewards::max_mission_smash)},
      {"MissionWatch", F::kInt, Owner::kGame, TW_GAME_MEMBER(rewards.mission_watch), 0,
       ClampTo(0, Rewards::max_mission_watch)},
      {"ExchangeLine1", F::kBool, Owner::kGame, TW_GAME_MEMBER(rewards.exchange_line1), true},
      {"ExchangeLine2", F::kBool, Owner::kGame, TW_GAME_MEMBER(rewards.exchange_line2), true},
      {"ExchangeSlot1", F::kBool, Owner::kGame, TW_GAME_MEMBER(rewards.exchange_slot1), true},
      {"ExchangeSlot2", F::kBool, Owner::kGame, TW_GAME_MEMBER(rewards.exchange_slot2), true},
      {"ExchangeSlot3", F::kBool, Owner::kGame, TW_GAME_MEMBER(rewards.exchange_slot3), true},
      {"RoulettePendingVideos", F::kInt, Owner::kGame, TW_GAME_MEMBER(rewards.roulette_pending_videos), 3,
       ClampTo(0, 3)},
      // An offline first start saves no date: it stays absent.
      {"LastConnectionDate", F::kDate, Owner::kGame, TW_GAME_MEMBER(rewards.last_connection_date), std::monostate{}},
  };
  return items;
}

// Each row covers a whole table of ints instead of one member. Its two functions fetch the list of
// names and the table from the GameState they are given, so the row keeps no pointer into a
// particular game.
const std::vector<SavedFamily>& OthersFamilies() {
  static const std::vector<SavedFamily> families = {
      {"Fidelity", "FidelityDay", [](const GameState& g) -> const std::vector<std::string>& { return g.catalogue.list_fidelitydays; },
       [](GameState& g) -> IntTable& { return g.rewards.fidelity_reward_status; }, NewGameOutside(0, 2)},
      {"Equipment", "Equipment", [](const GameState& g) -> const std::vector<std::string>& { return g.catalogue.list_equipment; },
       [](GameState& g) -> IntTable& { return g.economy.equipment; }, NewGameOutside(0, 1)},
      {"Guide", "Guide", [](const GameState& g) -> const std::vector<std::string>& { return g.guide_flags.list_guide; },
       [](GameState& g) -> IntTable& { return g.guide_flags.guide; }, NewGameOutside(0, 1)},
  };
  return families;
}

const std::vector<SavedItem>& ServicesItems() {
  using F = ItemFormat;
  // PlayTime is the number ChooseSaveSource weighs the two copies by. A negative one is read as 0
  // instead of being refused.
  static const std::vector<SavedItem> items = {
      {"ServicesAllow", F::kBool, Owner::kServices, TW_SERVICES_MEMBER(services_allow), true},
      {"PlayTime", F::kDouble, Owner::kApp, TW_APP_MEMBER(play_time), 0.0, ClampTo(0, 1e12)},
      {"Ads", F::kBool, Owner::kApp, TW_APP_MEMBER(ads), true},
  };
  return items;
}

// The accessors give whole tables and the new-game value is a function of the slot number, because
// Status differs between slots: 1 up to BoardTables::min_slots, 0 above.
const std::vector<SlotItem>& SlotItems() {
  using F = ItemFormat;
  // Captures nothing, so the static rows can keep it after this call has returned.
  auto zero = [](int) -> NewGameValue { return 0.0f; };
  static const std::vector<SlotItem> items = {
      {"Status", F::kFlag, TW_GAME_TABLE(board.slot_status),
       [](int k) -> NewGameValue { return k <= BoardTables::min_slots ? 1 : 0; }},
      {"Moto", F::kSlotMoto, TW_GAME_TABLE(board.slot_moto), [](int) -> NewGameValue { return ""; }},
      {"MotoRunning", F::kFlag, TW_GAME_TABLE(board.slot_moto_running), [](int) -> NewGameValue { return 0; }},
      {"MotoPositionX", F::kFloat, TW_GAME_TABLE(board.slot_moto_position_x), zero, kOnTheBoard},
      {"MotoPositionY", F::kFloat, TW_GAME_TABLE(board.slot_moto_position_y), zero, kOnTheBoard},
      {"MotoTargetPositionX", F::kFloat, TW_GAME_TABLE(board.slot_moto_target_position_x), zero, kOnTheBoard},
      {"MotoTargetPositionY", F::kFloat, TW_GAME_TABLE(board.slot_moto_target_position_y), zero, kOnTheBoard},
      {"MotoPercentage", F::kFloat, TW_GAME_TABLE(board.slot_moto_percentage), zero, ClampTo(0, 1)},
  };
  return items;
}

// These rows carry no new-game value. Status and Letter are limited by their formats; Price passes
// two checks: -1 is refused by the format as "not a price", 2000000 by the range.
const std::vector<MotoItem>& MotoItems() {
  using F = ItemFormat;
  static const std::vector<MotoItem> items = {
      {"Status", F::kStatus, TW_GAME_TABLE(catalogue.moto_status)},
      {"Letter", F::kLetter, TW_GAME_TABLE(catalogue.moto_letter)},
      {"Price", F::kPrice, TW_GAME_TABLE(catalogue.moto_price), NewGameOutside(0, 1e6)},
  };
  return items;
}

#undef TW_GAME_MEMBER
#undef TW_APP_MEMBER
#undef TW_SERVICES_MEMBER
#undef TW_GAME_TABLE

// An unknown field name gives the absent value, which Assign turns into 0, false or an empty text,
// so a misspelt name raises no error.
NewGameValue SlotItemNewGame(std::string_view field, int k) {
  for (const SlotItem& item : SlotItems())
    if (item.field == field) return item.new_game(k);
  return std::monostate{};
}

// The same rule as a slot's Status: lines up to BoardTables::min_lines start at 1, the later ones
// at 0.
int LineNewGame(int n) { return n <= BoardTables::min_lines ? 1 : 0; }

void AssignNewGame(const MemberRef& member, const NewGameValue& value) { Assign(member, value); }

// Goes through both tables but calls only the accessors of the given owner's rows, so only that
// owner's pointer in `target` has to be set. It overwrites whatever the members hold, so it
// belongs before reading, not after. Families, slots and motos are not touched.
void ApplyNewGameValues(const SavedTarget& target, SavedItem::Owner owner) {
  for (const auto* items : {&OthersItems(), &ServicesItems()})
    for (const SavedItem& item : *items)
      if (item.owner == owner) Assign(item.member(target), item.new_game);
}

// ---- values as text -------------------------------------------------------------------------------

std::string WriteItem(ItemFormat format, const MemberRef& member, engine::UtcTime now) {
  // The member is ignored: after a load it holds the minutes away, while the record needs the
  // count at the moment of saving.
  if (format == ItemFormat::kMinutes) return FormatInt(MinutesSincePreviousNewYear(now));
  // From here the member's type alone decides the text, so a flag, a status and a whole number are
  // all written as plain ints. An absent date is written as empty text, which kDate reads back as
  // absent.
  return std::visit(
      [&](const auto* field) -> std::string {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(field)>>;
        if constexpr (std::is_same_v<T, int>) return FormatInt(*field);
        else if constexpr (std::is_same_v<T, float>) return FormatFloat(*field);
        else if constexpr (std::is_same_v<T, double>) return FormatDouble(*field);
        else if constexpr (std::is_same_v<T, bool>) return FormatBool(*field);
        else if constexpr (std::is_same_v<T, std::string>) return *field;
        else return field->value_or("");
      },
      member);
}

namespace {
/// Stores `value` with `put` and reports that the value was taken.
template <class Put, class Value>
std::optional<std::string> Taken(Put& put, Value value) {
  put(std::move(value));
  // In these readers nullopt means success; a string is the reason for refusing the item.
  return std::nullopt;
}
}  // namespace

namespace {
// Parses `text` by the format and stores it, or returns the reason and leaves the member alone.
// Only the row's range is left unchecked; limits that belong to the format, such as 0 to 4 for a
// status, are applied here.
std::optional<std::string> ReadUnchecked(ItemFormat format, const MemberRef& member, std::string_view text,
                                         engine::UtcTime now) {
  using F = ItemFormat;
  auto put = [&](auto value) {
    // The value's type is named outside the visitor: g++ 12 gets decltype(value) wrong inside the
    // nested generic lambda's `if constexpr` and silently drops the assignment.
    using Value = decltype(value);
    std::visit(
        [&](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          // Only a member of exactly the parsed type is assigned, with no conversion. A row
          // therefore has to pair its format with the right member type: int for kInt, kFlag,
          // kStatus and kMinutes, float for kFloat and kPrice, an optional string for kDate.
          if constexpr (std::is_same_v<T, Value>) *field = std::move(value);
        },
        member);
  };
  switch (format) {
    case F::kInt:
      if (auto v = ParseInt(text)) return Taken(put, *v);
      return "not a whole number";
    case F::kFlag:
      if (auto v = IntIn(text, 0, 1)) return Taken(put, *v);
      return "not 0 or 1";
    case F::kStatus:
      if (auto v = IntIn(text, 0, 4)) return Taken(put, *v);
      return "not a status 0..4";
    case F::kFloat:
      if (auto v = FiniteFloat(text)) return Taken(put, *v);
      return "not a number";
    case F::kPrice:
      if (auto v = FiniteFloat(text); v && *v >= 0) return Taken(put, *v);
      return "not a price";
    case F::kDouble:
      if (auto v = FiniteDouble(text)) return Taken(put, *v);
      return "not a number";
    // Unlike kFlag, which is an int saved as 0 or 1, this is a real bool saved as a word; one
    // cannot read the other's text.
    case F::kBool:
      if (auto v = ParseBool(text)) return Taken(put, *v);
      return "not True or False";
    case F::kMoto:
    case F::kBox:
      if (IsCatalogueMoto(text)) return Taken(put, std::string(text));
      return "not a moto of the catalogue";
    case F::kSlotMoto:
      // Empty text is accepted here, unlike for kMoto and kBox, since a slot may hold no moto.
      if (text.empty() || IsCatalogueMoto(text)) return Taken(put, std::string(text));
      return "not a moto of the catalogue";
    case F::kLetter:
      if (StandardLetters().Contains(text)) return Taken(put, std::string(text));
      return "not a letter of the letter sequence";
    case F::kDate:
      if (text.empty()) return Taken(put, std::optional<std::string>());
      // Parsed and formatted again, so the member holds FormatDate's spelling and not the raw text
      // of the record.
      if (auto date = ParseDate(text)) return Taken(put, std::optional<std::string>(FormatDate(*date)));
      return "not a date MM/dd/yyyy";
    case F::kMinutes:
      // Reading is not the reverse of writing: the record holds a count, the member receives a
      // difference. A save at count 1000 read at count 1060 stores 60.
      if (auto saved = ParseInt(text)) return Taken(put, MinutesSinceSave(*saved, now));
      return "not a whole number";
  }
  return "unknown format";
}

/// The number `member` holds (nullopt for a text).
std::optional<double> NumberIn(const MemberRef& member) {
  return std::visit(
      [](auto* field) -> std::optional<double> {
        using T = std::remove_pointer_t<decltype(field)>;
        // A bool gives nullopt as well, so a range has no effect on a kBool item.
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>)
          return static_cast<double>(*field);
        else
          return std::nullopt;
      },
      member);
}

/// Puts `value` into the number `member`.
void SetNumber(const MemberRef& member, double value) {
  std::visit(
      [&](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        // The cast to int drops fractions, so the ends of a range on an int row should be whole
        // and fit an int: kBalance's 999999999 does, kCount's 1e15 suits only the double rows.
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>)
          *field = static_cast<T>(value);
      },
      member);
}

/// A range's ends as they are written in a log line.
std::string RangeText(const ValueRange& range) { return FormatDouble(range.low) + " to " + FormatDouble(range.high); }
}  // namespace

// Returns nullopt when a value was stored, even a clamped one, and otherwise the reason for
// refusing it. `clamped` may be null; it is written only when a value was moved to an end of the
// range and is not cleared otherwise, so pass an empty string for each item.
std::optional<std::string> ReadItem(ItemFormat format, const MemberRef& member, std::string_view text, engine::UtcTime now,
                                    const ValueRange& range, std::string* clamped) {
  if (range.outside == ValueRange::Outside::kTakeAny) return ReadUnchecked(format, member, text, now);
  // Read into a copy first: a refused value never reaches the member.
  MemberRef copy = member;
  int i = 0;
  float f = 0;
  double d = 0;
  // Points `copy` at the local of the member's own type, because ReadUnchecked assigns only on an
  // exact type match. For a text or a bool, `copy` goes on pointing at the member itself.
  std::visit(
      [&](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        if constexpr (std::is_same_v<T, int>) copy = &i;
        else if constexpr (std::is_same_v<T, float>) copy = &f;
        else if constexpr (std::is_same_v<T, double>) copy = &d;
      },
      member);
  if (auto why = ReadUnchecked(format, copy, text, now)) return why;
  const std::optional<double> value = NumberIn(copy);
  // The first read has already stored such a value through `copy`; this one stores the same value
  // again and returns the same result.
  if (!value) return ReadUnchecked(format, member, text, now);  // a text: ranges are for numbers
  if (*value >= range.low && *value <= range.high) {
    // The way through double changes nothing: each float and each 32-bit int has an exact double.
    SetNumber(member, *value);
    return std::nullopt;
  }
  // Nothing is assigned here. The message holds true because the member still has the new-game
  // value it was given before the record was read.
  if (range.outside == ValueRange::Outside::kNewGame) return "outside " + RangeText(range) + "; the new-game value is kept";
  // The value is known to lie outside, so not being below the low end means being above the high
  // one: ScrewsSave -20 becomes 0, Level 250000 becomes 100000.
  const double nearest = *value < range.low ? range.low : range.high;
  SetNumber(member, nearest);
  // Passed back beside the result, not as the result, because a returned string would mean that
  // the item was refused.
  if (clamped) *clamped = "outside " + RangeText(range) + "; " + FormatDouble(nearest) + " is kept";
  return std::nullopt;
}

}  // namespace game
