// The simulated games service's cloud: a plain folder (under the data folder, or one a player's
// own sync tool shares between machines) holding each saved game as a file of its own
// ("Trundlewick.savedgame") and the account's achievements and best scores in
// "games_service.json" beside it.
//
// A saved-game file is a short text header, then the game's bytes as they were committed:
//
//   trundlewick-saved-game 1
//   name Trundlewick
//   bytes 28828
//   fnv1a64 9f0c3e5b2a7d4c11
//   (an empty line, then the 28828 bytes)
//
// Everything in the folder is outside input: another machine, a sync tool or a person may have
// written it. Reads never trust it: a saved game has a size limit, and one that is cut short,
// changed, named for another game or not the service's at all is set aside (".damaged") rather
// than handed on or overwritten; the account file is checked entry by entry and a damaged one is
// set aside too. Every write replaces its file atomically (a new file beside it, flushed to disk,
// renamed over the old one), so a reader on another machine sees the old file or the new one,
// never half of one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game::games {

/// One achievement of the account.
struct AchievementState {
  bool unlocked = false;
  int steps = 0;  // incremental achievements: steps so far (at most the total)
  bool operator==(const AchievementState&) const = default;
};

/// What the service keeps for the player: achievements and each leaderboard's best score, by
/// identifier.
struct AccountRecord {
  std::map<std::string, AchievementState> achievements;
  std::map<std::string, std::int64_t> best_scores;
  bool operator==(const AccountRecord&) const = default;
};

class CloudFolder {
 public:
  /// The largest saved game the service keeps, in bytes.
  static constexpr std::uintmax_t kMaxSavedGameBytes = 3u * 1024 * 1024;
  static constexpr const char* kAccountFile = "games_service.json";

  explicit CloudFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}
  const std::filesystem::path& dir() const { return dir_; }

  /// A saved-game name the service accepts: 1 to 100 letters, digits, '_' or '-' (it becomes a
  /// file name).
  static bool ValidName(const std::string& name);
  /// The file of the saved game `name` (a valid name).
  std::filesystem::path SavedGamePath(const std::string& name) const;

  struct SavedGameRead {
    enum class Outcome {
      kNone,     // no saved game yet
      kRead,     // `bytes`
      kDamaged,  // the file is not this saved game whole: set aside, `problem` says why
      kFailed,   // it cannot be read now (a read error): left as it is, `problem` says why
    };
    Outcome outcome = Outcome::kNone;
    std::string bytes;
    std::string problem;
  };
  /// The saved game `name`, checked against its header.
  SavedGameRead ReadSavedGame(const std::string& name) const;
  /// Replaces the saved game `name` with `bytes` atomically; "" or what went wrong.
  std::string WriteSavedGame(const std::string& name, const std::string& bytes) const;
  /// Removes the saved game `name` (nothing when there is none); "" or what went wrong.
  std::string RemoveSavedGame(const std::string& name) const;

  /// The account, read from its file. Entries that cannot be the service's are skipped and
  /// named in `problems`; a file that is not the service's at all is moved aside (as
  /// "games_service.json.damaged") and the account starts empty.
  AccountRecord ReadAccount(std::vector<std::string>& problems) const;
  /// Replaces the account file atomically; "" or what went wrong.
  std::string WriteAccount(const AccountRecord& account) const;

  /// A saved-game file's text for `bytes`, and the bytes such a text holds for `name` ("" with
  /// `problem` set when it is not that saved game whole).
  static std::string SavedGameText(const std::string& name, const std::string& bytes);
  static std::string SavedGameBytes(const std::string& name, const std::string& text, std::string& problem);

  /// The account file's text for `account`, and the account a text holds (the checks of
  /// ReadAccount; false when the text is not an account file at all).
  static std::string AccountText(const AccountRecord& account);
  static bool ParseAccount(const std::string& text, AccountRecord& account, std::vector<std::string>& problems);

 private:
  std::filesystem::path dir_;
};

/// Writes `bytes` to `path` atomically: a new file in the same folder (named for this process,
/// so two games sharing the folder never write the same one), flushed, renamed over `path`, and
/// the folder flushed. "" or what went wrong; on failure `path` is as it was.
std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace game::games
