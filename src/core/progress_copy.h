// The player's own copy of their progress: the five saved records on one line of text that they
// can keep anywhere (a note, a mail, a file) and bring back on this or another device. The line is
// sealed with a key made from the secure store's key, so a copy that was changed in any way, cut
// short, or written by another game is refused before anything of the game on this device is
// touched.
//
// A copy reads "trundlewick-progress:" followed by URL-safe base64 (no padding) of:
//    0  "TWPC"
//    4  u8 format version (1)
//    5  u8 length n of the game's name, then its n bytes
//  6+n  i64 moment of the export (Unix seconds, UTC)
// 14+n  u32 length of the seal, then the seal: the five records joined by '#', sealed
// Everything before the seal is authenticated with it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/wall_clock.h"

namespace engine {
class SecurePrefs;
}

namespace game {

/// The five records in their saved order: moto, slot, money, others, services.
using SavedRecords = std::array<std::string, 5>;

inline constexpr std::string_view kProgressCopyPrefix = "trundlewick-progress:";
/// The game a copy belongs to. Not the application identifier: the store builds of the game have
/// identifiers of their own, and a player moving from one store's build to another's keeps their
/// progress.
inline constexpr std::string_view kProgressCopyGame = "trundlewick";

/// Why a text is not a copy this game takes.
enum class CopyProblem {
  kNone,
  kEmpty,      // nothing there
  kNotACopy,   // not a copy of this game's progress, or one of a format this build cannot read
  kTruncated,  // the copy is cut short
  kForeign,    // a copy of another game
  kEdited,     // changed after it was sealed, or sealed with another key
  kDamaged,    // sealed, but its records are not records this game writes
  kNoKey,      // the store has no key to open it with (no memory for it at start)
};

/// Why a copy was refused, as a clause for a sentence ("it is incomplete: part of it is
/// missing"); "" for kNone.
std::string_view DescribeProblem(CopyProblem problem);

/// A checked copy.
struct ProgressCopy {
  SavedRecords records;
  engine::UtcTime exported_at{};
  std::string game_id;
};

struct OpenedCopy {
  CopyProblem problem = CopyProblem::kNone;
  std::string detail;  // what exactly was wrong, for the log
  ProgressCopy copy;   // only when problem is kNone
};

/// The copy of `records` of the game `game_id` (kProgressCopyGame) exported at `now`; nullopt
/// when the store has no key.
std::optional<std::string> SealProgressCopy(const engine::SecurePrefs& prefs, std::string_view game_id,
                                            const SavedRecords& records, engine::UtcTime now);
/// Checks `text` (blanks and line breaks anywhere in it are ignored, as a pasted copy may carry
/// them) as a copy of the game `game_id`: its form, its length, its game, its seal and its
/// records, in that order.
OpenedCopy OpenProgressCopy(const engine::SecurePrefs& prefs, std::string_view game_id, std::string_view text);

/// What is wrong with `records` as a saved game this game wrote, or nullopt when nothing: each
/// record a list of "name:value" items with names of letters and digits, the "services" record
/// with a readable "PlayTime", the "money" record with a balance.
std::optional<std::string> CheckSavedRecords(const SavedRecords& records);

/// The level and the models unlocked that the "others" record of a copy holds (0 when absent).
struct CopySummary {
  int level = 0;
  int unlock_motos = 0;
};
CopySummary SummaryOf(const SavedRecords& records);

/// The "services" record with its "PlayTime" raised to `play_time` when that is larger: a copy
/// brought back counts as the newest saved game, so neither the device's older play time nor a
/// cloud copy it would lose to replaces it at the next start.
std::string WithPlayTimeAtLeast(std::string_view services_record, double play_time);

/// The five records as the store holds them now.
SavedRecords StoredRecords(const engine::SecurePrefs& prefs);

/// Writes `copy`'s records into the store and saves it, the "services" record with its play time
/// raised to `device_play_time` (WithPlayTimeAtLeast). When the save fails the store gets its
/// previous records back, `error` says why and nothing changed. Returns the records as written.
std::optional<SavedRecords> WriteProgressCopy(engine::SecurePrefs& prefs, const ProgressCopy& copy,
                                              double device_play_time, std::string& error);

/// The name of the file a copy exported at `now` is kept in: "trundlewick-progress-20261223-100000.txt".
std::string ProgressCopyFileName(engine::UtcTime now);

/// The five records joined by '#', as the cloud saved game holds them under its seal.
std::string JoinRecords(const SavedRecords& records);

}  // namespace game
