// The saved records described once. Each record of the secure settings store ("moto", "slot",
// "others", "services"; "money" is letter money, written digit by digit) is a table of its items:
// the item's name, the member of the game it fills, how its value is written and checked, and its
// new-game value. Writing, reading and starting a new game all walk these tables, so a new saved
// field is one row here and nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/state/tables.h"
#include "engine/platform/wall_clock.h"

namespace game {

struct GameState;
class LetterSequence;
struct ManagementAppStatics;
struct ServicesScriptStatics;

/// How an item's value is written and what a reader accepts (anything else is skipped with a log
/// line naming the item, and the member keeps what it held).
enum class ItemFormat {
  kInt,      // a whole number
  kFlag,     // 0 or 1
  kStatus,   // a moto status 0..4
  kFloat,    // a finite number, written in the shortest 7-digit form ("614.4", "1E+07")
  kPrice,    // a finite number ≥ 0
  kDouble,   // a finite number, up to 15 digits
  kBool,     // "True" or "False"
  kMoto,     // a catalogue name ("Moto7")
  kSlotMoto, // a catalogue name, or "" for no moto
  kLetter,   // a suffix of the letter sequence ("", "K", "AB")
  kBox,      // a catalogue name; read only while the member still holds its new-game value (a box
             // content set by the status repair of an older save stays)
  kDate,     // "MM/dd/yyyy", or "" for none
  kMinutes,  // written as the minutes since the previous New Year now; read as the minutes away
};

/// The numbers a reader keeps of an item. Inside [low, high] a value is taken; outside it the row
/// says what happens, with a log line naming the item: kNewGame gives the item its new-game value
/// (a value no game could have reached), kClamp takes the nearest end (where that keeps the
/// player's progress: a balance, a count, a share of the progress bar). A row without a range
/// takes every value its format accepts.
struct ValueRange {
  enum class Outside { kTakeAny, kNewGame, kClamp };
  Outside outside = Outside::kTakeAny;
  double low = 0, high = 0;
};
constexpr ValueRange NewGameOutside(double low, double high) { return {ValueRange::Outside::kNewGame, low, high}; }
constexpr ValueRange ClampTo(double low, double high) { return {ValueRange::Outside::kClamp, low, high}; }

/// Where the members of a record live: the game scene's state and the per-process statics.
struct SavedTarget {
  GameState* game = nullptr;
  ManagementAppStatics* app = nullptr;
  ServicesScriptStatics* services = nullptr;
};

/// A member an item fills.
using MemberRef = std::variant<int*, float*, double*, bool*, std::string*, std::optional<std::string>*>;
/// A table a family of items fills ("Slot4MotoRunning", "GuideMerge").
using TableRef = std::variant<IntTable*, FloatTable*, StringTable*>;
/// A new-game value (`std::monostate`: absent).
using NewGameValue = std::variant<std::monostate, int, float, double, bool, const char*>;

/// One item with a fixed name ("VelocityFactor").
struct SavedItem {
  enum class Owner { kGame, kApp, kServices };  // which part of SavedTarget holds the member
  std::string_view name;
  ItemFormat format;
  Owner owner;
  MemberRef (*member)(const SavedTarget&);
  NewGameValue new_game;
  ValueRange range{};
};

/// A family of items named by a prefix and the entries of a list ("Equipment" + "Speed2"), read
/// back by their prefix; every value is a whole number and a repeated item keeps its first value.
struct SavedFamily {
  std::string_view prefix;       // written as prefix + entry
  std::string_view read_prefix;  // items starting so are read into the table
  const std::vector<std::string>& (*entries)(const GameState&);
  IntTable& (*table)(GameState&);
  ValueRange range{};  // outside it an entry is left out, and so gets its new-game value 0
};

/// One per-slot item of the "slot" record: "Slot" + k + field.
struct SlotItem {
  std::string_view field;  // "Status", "Moto", "MotoRunning", ...
  ItemFormat format;
  TableRef (*table)(GameState&);
  NewGameValue (*new_game)(int k);
  ValueRange range{};
};

// ---- the tables -----------------------------------------------------------------------------------

/// "others": scalars in the order they are written, then the families.
const std::vector<SavedItem>& OthersItems();
const std::vector<SavedFamily>& OthersFamilies();
/// "services".
const std::vector<SavedItem>& ServicesItems();
/// "slot": the items of each slot k = 1..15 in the order they are written, then the lines.
const std::vector<SlotItem>& SlotItems();
/// "moto": for each model name + field, in this order.
struct MotoItem {
  std::string_view field;  // "Status", "Letter", "Price"
  ItemFormat format;
  TableRef (*table)(GameState&);
  ValueRange range{};  // outside it an entry is left out, and the catalogue's value completes it
};
const std::vector<MotoItem>& MotoItems();

/// The new-game value of slot k's item `field` (Status: 1 for the first three slots).
NewGameValue SlotItemNewGame(std::string_view field, int k);
/// The new-game status of line n (1 for the first three lines).
int LineNewGame(int n);

/// Gives every member of `owner` in `target` its new-game value.
void ApplyNewGameValues(const SavedTarget& target, SavedItem::Owner owner);

/// The letter sequence every record written by the game uses.
const LetterSequence& StandardLetters();

// ---- values as text -------------------------------------------------------------------------------

/// The text an item is written with (kMinutes: the minutes since the previous New Year at `now`).
std::string WriteItem(ItemFormat format, const MemberRef& member, engine::UtcTime now);
/// Reads `text` into `member`; the reason the value was refused, or nullopt when it was taken.
/// kMinutes: the minutes away until `now`. A number outside `range` is refused ("outside LOW to
/// HIGH") unless the range clamps: then the nearest end is taken and `clamped` says what was read.
std::optional<std::string> ReadItem(ItemFormat format, const MemberRef& member, std::string_view text, engine::UtcTime now,
                                    const ValueRange& range = {}, std::string* clamped = nullptr);

/// Gives `member` the new-game value `value`.
void AssignNewGame(const MemberRef& member, const NewGameValue& value);

}  // namespace game
