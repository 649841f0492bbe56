// What the game needs of a games-services SDK, shaped as such SDKs are: a client configured with
// saved games and activated once, sign-in of the local user, saved games opened with automatic
// conflict resolution and then read or committed, achievements (progress, increments, their
// screen) and leaderboards (scores, their screen). Requests return at once and every answer comes
// later through its callback, on the SDK's own thread. A callback must not touch scene objects or
// game state there; it hands that work to the main thread (engine::MainThreadDispatcher).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game::games {

/// How a saved-game request ended, as the SDK names it.
enum class SavedGameRequestStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };

/// "Success", "TimeoutError", "InternalError", "AuthenticationError" or "BadInputError".
std::string_view StatusName(SavedGameRequestStatus status);

/// Where an open reads the saved game from.
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };

/// Which version an open keeps when two devices saved different ones.
enum class ConflictResolutionStrategy { UseLongestPlaytime, UseMostRecentlySaved, UseOriginal };

/// An opened saved game, as the SDK describes it. Read and commit take it back.
struct SavedGameMetadata {
  std::string filename;
  bool is_open = false;
  std::uint64_t open_serial = 0;  // which open this is; a stale one is refused
};

/// The metadata a commit changes: the game changes none.
struct SavedGameMetadataUpdate {};

/// The client's configuration.
struct ClientConfiguration {
  bool saved_games = false;
};

class GamesSdk {
 public:
  using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
  using ReadCallback = std::function<void(SavedGameRequestStatus, const std::string& bytes)>;
  using CommitCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
  using ResultCallback = std::function<void(bool success)>;

  virtual ~GamesSdk() = default;

  /// Once per run: the client's configuration, then activation.
  virtual void InitializeInstance(const ClientConfiguration& configuration) = 0;
  virtual void Activate() = 0;

  /// Asks the service to authenticate the local user; `done` hears whether it worked.
  virtual void Authenticate(ResultCallback done) = 0;
  /// The local user is signed in now.
  virtual bool IsAuthenticated() const = 0;
  virtual void SignOut() = 0;

  // ---- saved games ----
  virtual void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                   ConflictResolutionStrategy strategy, OpenCallback done) = 0;
  virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) = 0;
  virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, std::string bytes,
                            CommitCallback done) = 0;

  // ---- achievements and leaderboards ----
  /// Progress 100 unlocks an achievement (the game reports nothing in between).
  virtual void ReportProgress(const std::string& achievement_id, double progress, ResultCallback done) = 0;
  /// Adds `steps` to an incremental achievement; it unlocks at its total.
  virtual void IncrementAchievement(const std::string& achievement_id, int steps, ResultCallback done) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboard_id, ResultCallback done) = 0;
  /// The service's own screens.
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
};

}  // namespace game::games
