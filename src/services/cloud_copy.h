// The saved game as the games service's cloud keeps it: the five records joined by '#', sealed
// with a key the secure store derives from its own for the cloud alone. The store's key comes from
// the build's password and salt and nothing of the device, so every install of this build makes
// the same cloud key: a copy committed on one phone opens on the next, or on a second machine
// sharing the cloud folder. A copy that was changed in any way, cut short, written by another game
// or in another format, sealed with another key, or the readable text the game committed before it
// sealed its copies, is refused with the reason, and the game on the device stays as it is.
//
// The bytes of a copy, integers little-endian:
//    0  "TWCS"
//    4  u8 format version (1)
//    5  u8 length n of the game's name, then its n bytes
//  6+n  u32 length of the seal, then the seal: the joined records, sealed
// Everything before the seal is authenticated with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/progress_copy.h"

namespace engine {
class SecurePrefs;
}

namespace game {

/// The game a cloud copy belongs to: the same name as the player's own copies carry, for the same
/// reason (the store builds of the game keep one cloud saved game between them).
inline constexpr std::string_view kCloudCopyGame = kProgressCopyGame;
/// The format this build writes and reads.
inline constexpr unsigned char kCloudCopyVersion = 1;

/// Why cloud bytes are not a copy this game takes.
enum class CloudCopyProblem {
  kNone,
  kNotSealed,    // not a sealed copy: the readable records of an older build, or something else
  kTruncated,    // cut short
  kOtherFormat,  // a format version this build does not read
  kForeign,      // another game's copy
  kEdited,       // changed after it was sealed, or sealed with another key
  kNoKey,        // the store has no key to open it with (no memory for it at start)
};

/// Why a copy was refused, as a clause ("it is cut short"); "" for kNone.
std::string_view DescribeCloudProblem(CloudCopyProblem problem);

struct OpenedCloudCopy {
  CloudCopyProblem problem = CloudCopyProblem::kNone;
  std::string detail;  // what exactly was wrong, for the log
  std::string joined;  // the five records joined by '#', only when problem is kNone
};

/// The cloud copy of `joined` (the records joined by '#'); nullopt when the store has no key.
std::optional<std::string> SealCloudCopy(const engine::SecurePrefs& prefs, std::string_view joined);
/// Checks non-empty cloud `bytes` as a copy of this game: its form, its format, its length, its
/// game and its seal, in that order. The records inside are the saved game's own checks
/// (ChooseSaveSource).
OpenedCloudCopy OpenCloudCopy(const engine::SecurePrefs& prefs, std::string_view bytes);

/// A copy sealed as the game `game_id` writing format `version` would seal it, for the simulated
/// world's foreign and future copies; nullopt when the store has no key or the name is longer than
/// 255 bytes.
std::optional<std::string> SealCloudCopyAs(const engine::SecurePrefs& prefs, std::string_view joined,
                                           std::string_view game_id, unsigned char version);

/// The simulated world's forms of a cloud copy of `joined`: "sealed" (as the game commits it),
/// "plain" (the readable text of an older build), "edited" (one byte of the sealed records
/// changed), "cut" (its last quarter missing), "foreign" (another game's), "other-format" (a format
/// of a later build), "other-key" (sealed by a build with another password). nullopt for another
/// form, or when the store has no key.
std::optional<std::string> CloudCopyInForm(const engine::SecurePrefs& prefs, std::string_view joined,
                                           std::string_view form);

}  // namespace game
