// The saved game: five '|'-separated records of name:value items in the secure settings store
// ("moto", "slot", "money", "others", "services"), joined by '#' into the cloud copy, which the
// games service seals on its way to the cloud and opens on its way back. What each record holds is
// described once, in saved_records.h; this is how the records are written, read, repaired and
// chosen between the device and the cloud.
//
// Reading never trusts a record: an item without ':', a number that does not parse, a value the
// game cannot hold (a status outside its codes, a letter outside the letter sequence, a moto name
// outside the catalogue) is skipped with a log line, and the rest of the record loads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/wall_clock.h"

namespace game {

struct GameState;

/// Saves the five records (when the introduction is over, the game is loaded and no cloud
/// transfer runs), hands the joined string to the cloud, and sends "gameQuit".
void SetPlayerPrefData(GameState& game);

/// Each builds its record, stores it under its key and returns it.
std::string SetPrefsMoto(const GameState& game);
std::string SetPrefsSlot(const GameState& game);
std::string SetPrefsMoney();
std::string SetPrefsOthers(const GameState& game);
std::string SetPrefsServices();

/// The records as they would be written now (nothing stored). Money and services come from the
/// process's statics.
std::string BuildPrefsMoto(const GameState& game);
std::string BuildPrefsSlot(const GameState& game);
std::string BuildPrefsMoney();
std::string BuildPrefsOthers(const GameState& game);
std::string BuildPrefsServices();

/// Reads one record into the tables and fields. A damaged item is skipped with a log line; the
/// rest of the record still loads.
void ReadPrefsMoto(GameState& game, std::string_view record);
/// An empty record gives the new-game slot and line tables; entries a record lacks are completed
/// with the new-game values.
void ReadPrefsSlot(GameState& game, std::string_view record);
/// An empty (or wholly unreadable) record gives the first-start sequence and amounts.
void ReadPrefsMoney(std::string_view record);
/// `now` is the moment of reading, for the minutes away.
void ReadPrefsOthers(GameState& game, std::string_view record, engine::UtcTime now);
/// The "services" record into the statics (before the first scene).
void ReadPrefsServices(std::string_view record);

/// The status repair for the highest discovered model `highest` (no change for other models).
void RepairMotoStatus(GameState& game, std::string_view highest);

// ---- record syntax (pure) -------------------------------------------------------------------------

/// One "name:value" item of a record.
struct RecordItem {
  std::string_view name;
  std::string_view value;
};
/// Splits a record at '|' and each item at its first ':'. Items without ':' are skipped with a
/// log line naming `record_name`; empty pieces (a doubled or trailing '|') are skipped quietly.
std::vector<RecordItem> SplitRecord(std::string_view record, std::string_view record_name);

/// The three groups of "^([a-zA-Z]+)([0-9]+)([a-zA-Z]+)" in an item name ("Slot12MotoRunning" →
/// "Slot", "12", "MotoRunning"); nullopt when the name does not start that way.
struct ItemNameParts {
  std::string_view word, number, field;
};
std::optional<ItemNameParts> MatchItemName(std::string_view name);

/// Which copy of the saved game the scene start reads.
struct SaveSourceChoice {
  bool cloud = false;               // take the four records of the cloud string
  std::vector<std::string> records; // moto, slot, money, others (only when cloud)
  double play_time = 0;             // the cloud copy's play time (only when cloud)
};
/// Chooses between the device records and the joined cloud string `playerpref_data` by the play
/// time. An empty, damaged or invalid string (bytes other than printable ASCII, not five '#'
/// parts, an item that is not name:value with a name of letters and digits, no readable
/// "PlayTime" in the fifth) chooses the device; the log says which was taken and why.
SaveSourceChoice ChooseSaveSource(std::string_view playerpref_data, double device_play_time);

/// Whole minutes from 00:00 UTC on 1 January of the previous calendar year until `now` (the
/// "TotalMinutes" count of the saved game).
int MinutesSincePreviousNewYear(engine::UtcTime now);
/// Minutes away since a save whose count was `saved`, read at `now`. The count starts again a
/// year later at New Year, so a save from before New Year gives a difference below minus half a
/// year: the length of the year the saved count started in is added back. A smaller negative
/// difference (a clock set back) counts as 0.
int MinutesSinceSave(int saved, engine::UtcTime now);

}  // namespace game
