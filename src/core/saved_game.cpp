/*
 * Turns the running game into five text records of "name:value" items separated by '|', and reads
 * such records back. SetPlayerPrefData drives the writing: each SetPrefs function builds a record,
 * hands it to the store and returns it, and the five are joined by '#', the form ChooseSaveSource
 * takes apart. That function picks the device's or the cloud's copy, and the ReadPrefs functions
 * fill the tables from the records. Their readers log and skip a bad item and go on, while a cloud
 * copy with one malformed item is refused whole.
 */
#include "core/saved_game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/number_text.h"
#include "core/save_notice.h"
#include "core/saved_records.h"
#include "core/subsystem_hooks.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/state/services_statics.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace game {

namespace {

/// At most 60 characters of a piece of a record, for log lines.
std::string Excerpt(std::string_view text) {
  // A text of 60 characters passes unchanged; one of 61 comes out as its first 60 and "...", 63 in
  // all.
  constexpr std::size_t kMax = 60;
  return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

void LogSkipped(std::string_view record, const RecordItem& item, std::string_view why) {
  engine::Log("saved record \"" + std::string(record) + "\": item " + Excerpt(item.name) + ":" +
              Excerpt(item.value) + " skipped (" + std::string(why) + ")");
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// Adds `key` → `value` unless the table holds the key already (a repeated item keeps its first
/// value; the repeat is logged).
template <class Table, class Value>
void AddFirst(Table& table, std::string_view record, const RecordItem& item, Value value) {
  // emplace leaves an existing entry alone and reports false, so of two items with the same name
  // the first stays and the second is only logged.
  if (!table.emplace(std::string(item.name), std::move(value)).second) LogSkipped(record, item, "repeated item");
}

std::optional<double> FiniteDouble(std::string_view text) {
  auto v = ParseDouble(text);
  // Infinity and NaN count as unreadable. ChooseSaveSource depends on this: its test
  // device_play_time >= NaN would be false and let the cloud copy win.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

/// The entry `key` of a table as it is written; a missing entry is written as nothing ("") or 0.
std::string Lookup(const TableRef& table, const std::string& key) {
  // The kind of table decides the text: strings go out as they are, floats through FormatFloat and
  // the rest through FormatInt.
  return std::visit(
      [&](const auto* t) -> std::string {
        using Value = typename std::remove_pointer_t<decltype(t)>::mapped_type;
        // find is used rather than operator[], because the writers promise a const game:
        // operator[] would add an entry for each missing key while saving.
        auto it = t->find(key);
        if constexpr (std::is_same_v<Value, std::string>) return it == t->end() ? std::string() : it->second;
        else if constexpr (std::is_same_v<Value, float>) return FormatFloat(it == t->end() ? 0.0f : it->second);
        else return FormatInt(it == t->end() ? 0 : it->second);
      },
      table);
}

/// A number outside its range that was taken as the nearest end.
void LogClamped(std::string_view record, const RecordItem& item, std::string_view what) {
  engine::Log("saved record \"" + std::string(record) + "\": item " + Excerpt(item.name) + ":" + Excerpt(item.value) + " " +
              std::string(what));
}

/// Reads an item into a table: the value goes in under the item's name unless the table holds
/// it already. A value outside `range` is left out (its new-game value completes the table later)
/// or clamped, as the range says.
void ReadIntoTable(const TableRef& table, ItemFormat format, std::string_view record, const RecordItem& item,
                   engine::UtcTime now, const ValueRange& range = {}) {
  std::visit(
      [&](auto* t) {
        // The value is parsed into a local first, so a refused item returns before the table is
        // touched and its key stays free for a later item or for Complete.
        typename std::remove_pointer_t<decltype(t)>::mapped_type value{};
        std::string clamped;
        if (auto why = ReadItem(format, &value, item.value, now, range, &clamped)) {
          LogSkipped(record, item, *why);
          return;
        }
        if (!clamped.empty()) LogClamped(record, item, clamped);
        AddFirst(*t, record, item, std::move(value));
      },
      table);
}

/// Fills `key` with a new-game value unless the table holds it; true when it was missing.
bool Complete(const TableRef& table, const std::string& key, const NewGameValue& value) {
  return std::visit(
      [&](auto* t) {
        using Value = typename std::remove_pointer_t<decltype(t)>::mapped_type;
        // Starts as "" or 0 and keeps that when the new-game value is of the wrong kind for the
        // table, such as a number for a string table.
        Value v{};
        if constexpr (std::is_same_v<Value, std::string>) {
          if (std::holds_alternative<const char*>(value)) v = std::get<const char*>(value);
        } else {
          std::visit(
              [&](const auto& n) {
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(n)>>) v = static_cast<Value>(n);
              },
              value);
        }
        // try_emplace does nothing when the key exists, so a value read from the record survives.
        // This is why Complete has to run after the reading, not before it.
        return t->try_emplace(key, std::move(v)).second;
      },
      table);
}

// Gathers the three owners a saved member can live in. The services record passes a null game, so
// an accessor listed in ServicesItems must not reach through the game pointer.
SavedTarget TargetOf(GameState* game) {
  return {game, &AppStatics(), &ServicesScriptStatics::Current()};
}

/// Appends "name:value|".
void Item(std::string& out, std::string_view name, std::string_view value) {
  // Nothing is escaped. A '|' inside a value would split the item on reading, a second ':' would
  // make RecordProblem refuse the cloud copy, and a '#' would add a record to the joined text.
  out.append(name);
  out.push_back(':');
  out.append(value);
  out.push_back('|');
}

/// The writer removes the '|' after the last item.
std::string Finish(std::string record) {
  // An empty record has no '|' to remove, and pop_back on an empty string is undefined. Without
  // the removal, RecordProblem would see an empty last item and refuse the record.
  if (!record.empty()) record.pop_back();
  return record;
}

}  // namespace

// ---- record syntax ---------------------------------------------------------------------------------

std::vector<RecordItem> SplitRecord(std::string_view record, std::string_view record_name) {
  // The items are views into `record`, so the caller must keep that text alive and unchanged while
  // it uses them.
  std::vector<RecordItem> items;
  std::size_t start = 0;
  // An empty record still yields one empty piece, which is logged as an item without ':'. The
  // ReadPrefs functions therefore test for an empty record before they split it.
  while (start <= record.size()) {
    std::size_t bar = record.find('|', start);
    std::string_view piece = record.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    // Only the first ':' separates: "A:1:2" gives the name "A" and the value "1:2".
    std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) {
      engine::Log("saved record \"" + std::string(record_name) + "\": item without ':' skipped: " + Excerpt(piece));
    } else {
      items.push_back({piece.substr(0, colon), piece.substr(colon + 1)});
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return items;
}

std::optional<ItemNameParts> MatchItemName(std::string_view name) {
  auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  // Takes three runs in turn: letters, digits, letters. "Moto18Status" gives the word "Moto", the
  // number "18" and the field "Status".
  std::size_t i = 0;
  while (i < name.size() && is_letter(name[i])) ++i;
  const std::size_t word_end = i;
  while (i < name.size() && is_digit(name[i])) ++i;
  const std::size_t number_end = i;
  while (i < name.size() && is_letter(name[i])) ++i;
  // Each run needs at least one character: "Moto18" has no field and "18Status" no word, so both
  // give nullopt.
  if (word_end == 0 || number_end == word_end || i == number_end) return std::nullopt;
  return ItemNameParts{name.substr(0, word_end), name.substr(word_end, number_end - word_end),
                       name.substr(number_end, i - number_end)};
}

// ---- minutes away -------------------------------------------------------------------------------------

namespace {
// floor rounds down below zero as well: 30 seconds before `from` is -1 minute, where a truncating
// cast would give 0.
std::int64_t MinutesBetween(engine::UtcTime from, engine::UtcTime to) {
  return std::chrono::floor<std::chrono::minutes>(to - from).count();
}
}  // namespace

int MinutesSincePreviousNewYear(engine::UtcTime now) {
  const int year = engine::Split(now).year;
  // Counting from last year's 1 January keeps the result below two years, at most 731 days or
  // 1052640 minutes, which fits an int. The count drops by a year's length at each New Year:
  // midnight on 1 January 2026 gives 365 * 1440 = 525600. MinutesSinceSave makes up for that drop.
  return static_cast<int>(MinutesBetween(engine::FromParts(year - 1, 1, 1), now));
}

int MinutesSinceSave(int saved, engine::UtcTime now) {
  std::int64_t away = static_cast<std::int64_t>(MinutesSincePreviousNewYear(now)) - saved;
  if (away < 0) {
    // The saved count started a year earlier than today's: the length of that year is missing.
    const int year = engine::Split(now).year;
    // The saved count began on 1 January of year - 2 and today's on 1 January of year - 1, so the
    // gap between the two starts is exactly the year to add, leap day included.
    const std::int64_t year_length = MinutesBetween(engine::FromParts(year - 2, 1, 1), engine::FromParts(year - 1, 1, 1));
    // Saved at 23:50 on 31 December 2025 the count is 1052630; at 00:10 on 1 January 2026 it is
    // 525610. The difference, -527020, is below minus half of 2024's 527040 minutes, so the year
    // is added and 20 minutes remain. A small negative such as -60 means a clock set back, not a
    // New Year, and counts as 0.
    away = away < -year_length / 2 ? away + year_length : 0;
    // A saved count more than a year ahead stays negative even after the addition and also counts
    // as no time away.
    if (away < 0) away = 0;
  }
  // A strongly negative saved count can push the difference past the range of int, which is why it
  // is held in 64 bits and capped here.
  return static_cast<int>(std::min<std::int64_t>(away, std::numeric_limits<int>::max()));
}

// ---- device or cloud ----------------------------------------------------------------------------------

namespace {

// The order is that of the joined text built in SetPlayerPrefData; ChooseSaveSource indexes this
// array and the split parts with the same number.
constexpr std::array<std::string_view, 5> kRecordNames = {"moto", "slot", "money", "others", "services"};

/// Why the record `record` of a cloud copy cannot have been written by this game: every item is
/// a name of letters and digits, ':', and a value without ':' (no item is empty).
std::optional<std::string> RecordProblem(std::string_view record, std::string_view record_name) {
  if (record.empty()) return std::nullopt;  // nothing saved under it: the new game's values
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = record.find('|', start);
    const std::string_view item = record.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    const std::size_t colon = item.find(':');
    const std::string_view name = item.substr(0, colon);
    const bool name_ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    // Stricter than SplitRecord, which skips bad pieces: "A:1:2", ":5" and the empty item after a
    // closing '|' each condemn the record. One bad item suggests the text is not this game's, so
    // its other items are not used either.
    if (colon == std::string_view::npos || !name_ok || item.find(':', colon + 1) != std::string_view::npos)
      return "record \"" + std::string(record_name) + "\" has the item \"" + Excerpt(item) + "\"";
    if (bar == std::string_view::npos) return std::nullopt;
    start = bar + 1;
  }
}

}  // namespace

SaveSourceChoice ChooseSaveSource(std::string_view playerpref_data, double device_play_time) {
  // Each refusal below returns this untouched choice, so a bad cloud copy leads to the same result
  // as having none. The cloud is chosen only at the end, after its bytes, record count, item
  // syntax and play time have all passed.
  SaveSourceChoice device;
  if (playerpref_data.empty()) {
    engine::Log("get local save data");
    return device;
  }
  // The cloud copy is outside input: it may be cut short, another game's or not records at all.
  if (!std::all_of(playerpref_data.begin(), playerpref_data.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
    engine::Log("cloud saved game ignored: it holds bytes that are not text of a saved game");
    engine::Log("get local save data");
    return device;
  }
  // The loop gives one part more than there are '#' signs, and empty parts keep their place:
  // "a####b" gives five parts, the middle three empty. A new game's empty record thus does not
  // shift the ones after it.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t hash = playerpref_data.find('#', start);
    parts.push_back(playerpref_data.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start));
    if (hash == std::string_view::npos) break;
    start = hash + 1;
  }
  if (parts.size() != 5) {
    // The count is capped before the cast because outside text could hold more '#' signs than an
    // int can count.
    engine::Log("cloud saved game ignored: " + FormatInt(static_cast<int>(std::min<std::size_t>(parts.size(), 1000000))) +
                " records instead of 5");
    engine::Log("get local save data");
    return device;
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (auto problem = RecordProblem(parts[i], kRecordNames[i])) {
      engine::Log("cloud saved game ignored: " + *problem);
      engine::Log("get local save data");
      return device;
    }
  std::optional<double> cloud_play_time;
  // The first PlayTime item decides. If its value is unreadable the loop still ends, and the copy
  // is refused even if a second PlayTime follows.
  for (const RecordItem& item : SplitRecord(parts[4], "services (cloud)")) {
    if (item.name != "PlayTime") continue;
    cloud_play_time = FiniteDouble(item.value);
    break;
  }
  if (!cloud_play_time) {
    engine::Log("cloud saved game ignored: no readable PlayTime");
    engine::Log("get local save data");
    return device;
  }
  // A tie keeps the device's records: the cloud copy must have strictly more play time to replace
  // them.
  if (device_play_time >= *cloud_play_time) {
    engine::Log("get local save data 2");
    return device;
  }
  engine::Log("get cloud save data");
  SaveSourceChoice cloud;
  cloud.cloud = true;
  cloud.play_time = *cloud_play_time;
  // Only moto, slot, money and others are handed over. Of the cloud's services record just the
  // play time goes along, in cloud.play_time.
  for (int i = 0; i < 4; ++i) cloud.records.emplace_back(parts[static_cast<std::size_t>(i)]);
  return cloud;
}

// ---- writing ------------------------------------------------------------------------------------------

std::string BuildPrefsMoto(const GameState& game) {
  GameState& g = const_cast<GameState&>(game);  // the table accessors only read here
  std::string out;
  for (const std::string& name : game.catalogue.list_motos)
    for (const MotoItem& item : MotoItems()) {
      // The table key is also the item's name: "Moto18" and "Status" give "Moto18Status".
      // ReadPrefsMoto finds the field again through MatchItemName, so a new field in MotoItems
      // must consist of letters only.
      const std::string key = name + std::string(item.field);
      Item(out, key, Lookup(item.table(g), key));
    }
  return Finish(std::move(out));
}

std::string BuildPrefsSlot(const GameState& game) {
  GameState& g = const_cast<GameState&>(game);  // the table accessors only read here
  std::string out;
  // Slots and lines count from 1 up to and including their maximum, the same bounds ReadPrefsSlot
  // uses when it completes the tables.
  for (int k = 1; k <= BoardTables::max_slots; ++k)
    for (const SlotItem& item : SlotItems()) {
      const std::string key = SlotKey(k, item.field);
      Item(out, key, Lookup(item.table(g), key));
    }
  for (int n = 1; n <= BoardTables::max_lines; ++n) Item(out, LineKey(n), Lookup(&g.board.line_status, LineKey(n)));
  return Finish(std::move(out));
}

std::string BuildPrefsMoney() {
  const ManagementAppStatics& s = AppStatics();
  std::string out;
  // 40 characters a letter cover both of its items: with a two-letter suffix "MoneySaveAA:999|"
  // takes 16 and "MoneySaveTotalAA:999|" takes 21.
  out.reserve(s.final_letters.size() * 40);
  // Digit i belongs to letter i, so both amounts must have as many digits as final_letters has
  // letters. ReadPrefsMoney replaces the three together to keep that so.
  for (std::size_t i = 0; i < s.final_letters.size(); ++i)
    Item(out, "MoneySave" + s.final_letters[i], FormatInt(s.money_letters.digit(i)));
  for (std::size_t i = 0; i < s.final_letters.size(); ++i)
    Item(out, "MoneySaveTotal" + s.final_letters[i], FormatInt(s.money_letters_total.digit(i)));
  return Finish(std::move(out));
}

std::string BuildPrefsOthers(const GameState& game) {
  GameState& g = const_cast<GameState&>(game);  // the member accessors only read here
  const SavedTarget target = TargetOf(&g);
  // The time is read once, so all items of this record that depend on it are written for the same
  // moment.
  const engine::UtcTime now = engine::Runtime::Current().Now();
  std::string out;
  for (const SavedItem& item : OthersItems()) Item(out, item.name, WriteItem(item.format, item.member(target), now));
  for (const SavedFamily& family : OthersFamilies()) {
    // The keys come from family.entries, not from the table, so an entry the table lacks is still
    // written, as 0.
    IntTable& table = family.table(g);
    for (const std::string& entry : family.entries(game)) {
      const std::string key = std::string(family.prefix) + entry;
      Item(out, key, Lookup(&table, key));
    }
  }
  return Finish(std::move(out));
}

std::string BuildPrefsServices() {
  const SavedTarget target = TargetOf(nullptr);
  const engine::UtcTime now = engine::Runtime::Current().Now();
  std::string out;
  for (const SavedItem& item : ServicesItems()) Item(out, item.name, WriteItem(item.format, item.member(target), now));
  return Finish(std::move(out));
}

namespace {
// The record is returned even when there is no store, so callers get the text either way. Saving
// is left to the caller: SetPlayerPrefData sets all five records and then calls Save() once.
std::string Store(std::string_view key, std::string record) {
  if (auto& prefs = AppStatics().prefs) prefs->SetString(key, record);
  return record;
}
}  // namespace

std::string SetPrefsMoto(const GameState& game) { return Store("moto", BuildPrefsMoto(game)); }
std::string SetPrefsSlot(const GameState& game) { return Store("slot", BuildPrefsSlot(game)); }
std::string SetPrefsMoney() { return Store("money", BuildPrefsMoney()); }
std::string SetPrefsOthers(const GameState& game) { return Store("others", BuildPrefsOthers(game)); }
std::string SetPrefsServices() { return Store("services", BuildPrefsServices()); }

void SetPlayerPrefData(GameState& game) {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = AppStatics();
  ServicesScriptStatics& services = ServicesScriptStatics::Current();
  engine::Log("SetPlayerPrefData");
  // services_is_running keeps a second save from starting while the cloud write of an earlier one
  // is still open. Before GuideWelcome is 1 nothing is saved at all.
  if (game.guide_flags.Flag("GuideWelcome") == 1 && !services.services_is_running) {
    if (!game.loaded || !s.prefs) {
      // A restart cleared the tables (or the store never opened): writing now would replace the
      // saved game with empty records.
      engine::Log("nothing saved: the game is not loaded");
    } else {
      services.services_is_running = true;
      engine::Log("setting player prefs");
      // Both counters are brought up to date before any record is built; afterwards, a record
      // holding them would carry the values of the previous save.
      game.rewards.total_minutes = MinutesSincePreviousNewYear(runtime.Now());
      s.play_time += runtime.time().time;
      // The order moto, slot, money, others, services is fixed: ChooseSaveSource tells the records
      // apart by position alone and looks for PlayTime in the fifth.
      std::string joined = SetPrefsMoto(game);
      joined += '#' + SetPrefsSlot(game);
      joined += '#' + SetPrefsMoney();
      joined += '#' + SetPrefsOthers(game);
      joined += '#' + SetPrefsServices();
      s.playerpref_data = std::move(joined);
      // A failed save is logged and reported to the player but does not end the function, so the
      // cloud write below can still go ahead.
      const bool saved = s.prefs->Save();
      engine::Log(saved ? "PlayerPrefs saved to disk" : "PlayerPrefs could not be saved to disk");
      ReportSaveResult(*s.prefs, saved);
      // With services_run at 2 no cloud write follows that could clear the flag, so it is cleared
      // here; left set, it would block later saves at the test above.
      if (services.services_run == 2) services.services_is_running = false;
      else Hooks().games().OpenSave(true);  // clears services_is_running when the cloud write ends
    }
  }
  // The event is sent whether or not anything was saved above.
  const Progress& p = game.progress;
  runtime.analytics().Send("gameQuit", {{"language", runtime.device().system_language},
                                        {"level", static_cast<double>(p.level)},
                                        {"motos", static_cast<double>(p.unlock_motos)},
                                        {"merge", p.merges_done},
                                        {"videos", p.videos_seen},
                                        {"time_elapsed", static_cast<double>(static_cast<float>(runtime.time().timeSinceLevelLoad()))}});
}

// ---- reading ------------------------------------------------------------------------------------------

void ReadPrefsMoto(GameState& game, std::string_view record) {
  // An empty record leaves the tables as they are, and missing entries are not filled in here,
  // unlike in ReadPrefsSlot.
  if (record.empty()) return;
  const engine::UtcTime now = engine::Runtime::Current().Now();
  for (const RecordItem& item : SplitRecord(record, "moto")) {
    auto parts = MatchItemName(item.name);
    if (!parts) continue;
    // The field picks the table, while the item's full name becomes the key. A name that matches
    // no row is passed over without a log line.
    for (const MotoItem& row : MotoItems())
      if (parts->field == row.field) ReadIntoTable(row.table(game), row.format, "moto", item, now, row.range);
  }
}

void ReadPrefsSlot(GameState& game, std::string_view record) {
  const engine::UtcTime now = engine::Runtime::Current().Now();
  BoardTables& board = game.board;
  // There is no early return for an empty record, because the completion below must still run: it
  // is what gives a new game its slots and lines.
  for (const RecordItem& item : record.empty() ? std::vector<RecordItem>{} : SplitRecord(record, "slot")) {
    auto parts = MatchItemName(item.name);
    if (!parts) continue;
    // Line items are told by their word and go to the one table of flags, before their field could
    // be compared with those of the slots.
    if (parts->word == "Line") {
      ReadIntoTable(&board.line_status, ItemFormat::kFlag, "slot", item, now);
      continue;
    }
    for (const SlotItem& row : SlotItems())
      if (parts->field == row.field) ReadIntoTable(row.table(game), row.format, "slot", item, now, row.range);
  }
  // The new-game tables; a record that lacks entries gets the new-game values for those.
  int completed = 0;
  // Runs after the reading, so only entries that the record lacked or that were refused get
  // new-game values.
  for (int k = 1; k <= BoardTables::max_slots; ++k) {
    for (const SlotItem& row : SlotItems())
      if (Complete(row.table(game), SlotKey(k, row.field), row.new_game(k))) ++completed;
    // A running flag without a moto on the slot has nothing to run.
    if (SlotMotoRunning(board, k) == 1 && SlotMoto(board, k).empty()) {
      engine::Log("saved record \"slot\": slot " + FormatInt(k) + " runs no moto; running flag cleared");
      SetSlotMotoRunning(board, k, 0);
    }
  }
  for (int n = 1; n <= BoardTables::max_lines; ++n)
    if (Complete(&board.line_status, LineKey(n), LineNewGame(n))) ++completed;
  // For an empty record all entries are completed, which is simply a new game and not worth a log
  // line.
  if (!record.empty() && completed > 0)
    engine::Log("saved record \"slot\": " + FormatInt(completed) + " missing entries take their new-game values");
}

void ReadPrefsMoney(std::string_view record) {
  ManagementAppStatics& s = AppStatics();
  if (!record.empty()) {
    // Digits are placed by their suffix in the game's letter sequence, so a record that lacks a
    // letter or lists them in another order still means what its suffixes say.
    const LetterSequence& letters = StandardLetters();
    // The amounts are collected in locals and reach the statics only once a balance was found, so
    // a useless record leaves no half-read money behind.
    LetterMoney balance(letters.size()), total(letters.size());
    std::vector<bool> seen_balance(letters.size(), false), seen_total(letters.size(), false);
    bool any_balance = false;
    for (const RecordItem& item : SplitRecord(record, "money")) {
      // The longer prefix is tested first because "MoneySaveTotalA" also starts with "MoneySave"
      // and would otherwise be taken as a balance with the suffix "TotalA".
      const bool is_total = StartsWith(item.name, "MoneySaveTotal");
      if (!is_total && !StartsWith(item.name, "MoneySave")) continue;
      // 14 and 9 are the lengths of "MoneySaveTotal" and "MoneySave"; a changed prefix needs its
      // number changed too.
      const std::string_view suffix = item.name.substr(is_total ? 14 : 9);
      auto index = letters.IndexOf(suffix);
      if (!index) {
        LogSkipped("money", item, "not a letter of the letter sequence");
        continue;
      }
      auto digit = ParseInt(item.value);
      if (!digit) {
        LogSkipped("money", item, "not a number");
        continue;
      }
      // Balance and total are tracked apart, so "MoneySaveA" and "MoneySaveTotalA" are not repeats
      // of each other.
      std::vector<bool>& seen = is_total ? seen_total : seen_balance;
      if (seen[*index]) {
        LogSkipped("money", item, "repeated item");
        continue;
      }
      // Marked only after the number was parsed: "MoneySaveA:x" followed by "MoneySaveA:5" still
      // gives 5. A negative digit does count as seen, and a later item for its letter is skipped.
      seen[*index] = true;
      if (*digit < 0) {
        LogSkipped("money", item, "negative digit read as 0");
        digit = 0;
      } else if (*digit > 999) {
        engine::Log("saved record \"money\": digit " + Excerpt(item.name) + ":" + FormatInt(*digit) +
                    " above 999 carried into the next letter");
      }
      (is_total ? total : balance).set_digit(*index, *digit);
      // A total alone is not enough: without at least one readable balance digit the function
      // falls through to a new game's money.
      any_balance = any_balance || !is_total;
    }
    if (any_balance) {
      // Carrying waits until all items are placed. Done inside the loop, a carry into the next
      // letter would be overwritten when that letter's own item is set.
      NormalizeMoney(balance, letters);
      NormalizeMoney(total, letters);
      s.final_letters = letters;
      s.money_letters = std::move(balance);
      s.money_letters_total = std::move(total);
      // The record has no items for the income per second, so it starts afresh with as many digits
      // as there are letters.
      s.money_persec_letters = LetterMoney(letters.size());
      return;
    }
    engine::Log("saved record \"money\": no readable balance; a new game's money is used");
  }
  // Reached with an empty record as well as with one that held no readable balance.
  s.StartNewGame();
}

namespace {

/// Reads the items of `record` named in `items` (and, with `game`, the families of "others").
void ReadItems(std::string_view record_name, std::string_view record, const std::vector<SavedItem>& items,
               const SavedTarget& target, engine::UtcTime now) {
  for (const RecordItem& item : SplitRecord(record, record_name)) {
    if (target.game && record_name == "others") {
      bool in_family = false;
      for (const SavedFamily& family : OthersFamilies()) {
        // The first family whose prefix fits takes the item. Should two prefixes overlap, the
        // longer one has to come earlier in OthersFamilies.
        if (!StartsWith(item.name, family.read_prefix)) continue;
        ReadIntoTable(&family.table(*target.game), ItemFormat::kInt, record_name, item, now, family.range);
        in_family = true;
        break;
      }
      // An item that a family took is not compared with the fixed items, even when its value was
      // refused.
      if (in_family) continue;
    }
    for (const SavedItem& row : items) {
      if (row.name != item.name) continue;
      const MemberRef member = row.member(target);
      // A box content set by the status repair of an older save stays.
      if (row.format == ItemFormat::kBox && *std::get<std::string*>(member) != std::get<const char*>(row.new_game)) break;
      std::string clamped;
      // ReadItem gets the member itself, not a local as in ReadIntoTable. Apart from box contents,
      // a repeated item is therefore read again over the first one.
      if (auto why = ReadItem(row.format, member, item.value, now, row.range, &clamped)) {
        LogSkipped(record_name, item, *why);
        // A number no game could have reached is not kept: the item has its new-game value.
        if (row.range.outside == ValueRange::Outside::kNewGame) AssignNewGame(member, row.new_game);
      } else if (!clamped.empty()) {
        LogClamped(record_name, item, clamped);
      } else if (row.format == ItemFormat::kMinutes) {
        engine::Log("minuts since last init: " + FormatInt(*std::get<int*>(member)));
      }
      break;
    }
  }
}

}  // namespace

void ReadPrefsOthers(GameState& game, std::string_view record, engine::UtcTime now) {
  if (record.empty()) return;
  ReadItems("others", record, OthersItems(), TargetOf(&game), now);
}

void ReadPrefsServices(std::string_view record) {
  if (record.empty()) return;
  ReadItems("services", record, ServicesItems(), TargetOf(nullptr), engine::Runtime::Current().Now());
}

// ---- the status repair of older saves ---------------------------------------------------------------

namespace {
// One repair for a given highest moto: the three box contents and the statuses to set. Motos not
// listed keep the status they have.
struct StatusRepair {
  std::string_view highest;
  std::string_view free_box, rewarded_box, money_box;
  std::vector<std::pair<std::string_view, int>> statuses;  // set in this order
};

// Rules to keep when adding a row: `highest` is unique, since only the first match is applied; in
// the present rows the highest moto gets status 1 and the moto of money_box gets 4.
const std::vector<StatusRepair>& StatusRepairs() {
  static const std::vector<StatusRepair> table = {
      {"Moto18", "Moto8", "Moto12", "Moto16", {{"Moto18", 1}, {"Moto15", 1}, {"Moto13", 2}, {"Moto14", 3}, {"Moto16", 4}}},
      {"Moto19", "Moto9", "Moto13", "Moto17", {{"Moto19", 1}, {"Moto16", 1}, {"Moto14", 2}, {"Moto15", 3}, {"Moto17", 4}}},
      {"Moto20", "Moto9", "Moto13", "Moto18", {{"Moto20", 1}, {"Moto17", 1}, {"Moto14", 2}, {"Moto15", 3}, {"Moto18", 4}}},
      {"Moto21", "Moto10", "Moto14", "Moto19", {{"Moto21", 1}, {"Moto18", 1}, {"Moto15", 2}, {"Moto16", 3}, {"Moto19", 4}}},
      {"Moto22", "Moto11", "Moto15", "Moto20", {{"Moto22", 1}, {"Moto19", 1}, {"Moto16", 2}, {"Moto17", 3}, {"Moto20", 4}}},
      {"Moto23", "Moto12", "Moto16", "Moto21",
       {{"Moto23", 1}, {"Moto20", 1}, {"Moto17", 2}, {"Moto16", 2}, {"Moto18", 3}, {"Moto21", 4}}},
      {"Moto24", "Moto12", "Moto16", "Moto21",
       {{"Moto24", 1}, {"Moto20", 1}, {"Moto17", 2}, {"Moto16", 2}, {"Moto18", 3}, {"Moto21", 4}}},
      {"Moto25", "Moto13", "Moto17", "Moto22", {{"Moto25", 1}, {"Moto21", 1}, {"Moto18", 2}, {"Moto19", 3}, {"Moto22", 4}}},
      {"Moto26", "Moto14", "Moto18", "Moto23", {{"Moto26", 1}, {"Moto22", 1}, {"Moto19", 2}, {"Moto20", 3}, {"Moto23", 4}}},
      {"Moto27", "Moto15", "Moto19", "Moto24", {{"Moto27", 1}, {"Moto23", 1}, {"Moto20", 2}, {"Moto21", 3}, {"Moto24", 4}}},
      {"Moto28", "Moto15", "Moto19", "Moto25",
       {{"Moto28", 1}, {"Moto24", 1}, {"Moto20", 2}, {"Moto16", 2}, {"Moto21", 3}, {"Moto25", 4}}},
  };
  return table;
}
}  // namespace

// For "Moto18" the boxes become Moto8, Moto12 and Moto16, and five statuses are set, from
// "Moto18Status" = 1 to "Moto16Status" = 4. A `highest` without a row changes nothing. When this
// runs before ReadPrefsOthers, ReadItems keeps the boxes that differ from their new-game content.
void RepairMotoStatus(GameState& game, std::string_view highest) {
  for (const StatusRepair& repair : StatusRepairs()) {
    if (repair.highest != highest) continue;
    game.progress.free_box = std::string(repair.free_box);
    game.progress.rewarded_box = std::string(repair.rewarded_box);
    game.progress.money_box = std::string(repair.money_box);
    // operator[] replaces a status that was already read and adds one that was missing.
    for (const auto& [moto, status] : repair.statuses) game.catalogue.moto_status[std::string(moto) + "Status"] = status;
    return;
  }
}

}  // namespace game
