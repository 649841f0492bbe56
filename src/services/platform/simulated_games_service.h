// A simulated games service for a game that has none: it behaves as a real one does for the game.
// Requests return at once; every answer comes later, on the service's own thread: sign-in
// succeeds or fails as its world says, the player's saved game lives in the cloud folder
// (services/platform/cloud_folder.h) and is read and committed there, achievements unlock or
// count their steps and leaderboards keep the player's best score in the account file beside it.
//
// Its clock is the game's real time, which the main thread hands it once a frame (Pump): the
// answers due by then are delivered on the service's thread before Pump returns, so a headless
// run replays exactly while the callbacks still run off the main thread.
//
// What a player would see of it (its achievements and leaderboards screens) is its Presentation,
// which GamesOverlays draws; the player closes a screen there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "services/platform/answer_thread.h"
#include "services/platform/cloud_folder.h"
#include "services/platform/games_console.h"
#include "services/platform/games_sdk.h"

namespace game::games {

struct SimulatedGamesBehaviour {
  bool signin = false;                 // the local user's sign-in succeeds
  std::string read = "ok";             // how a saved-game read ends: ok | fail | delay
  double read_delay = 0;               // real seconds a "delay" read takes
  std::filesystem::path cloud_dir;     // the cloud folder
};

class SimulatedGamesService final : public GamesSdk {
 public:
  // Real seconds the simulated service takes.
  static constexpr double kAnswerDelay = 0.05;    // sign-in, an open, an achievement or a score
  static constexpr double kTransferDelay = 0.1;   // a saved game read or committed

  /// `log` hears the service's own diagnostics (on its thread).
  SimulatedGamesService(SimulatedGamesBehaviour behaviour, GamesConsole console,
                        std::function<void(std::string)> log = nullptr);
  ~SimulatedGamesService() override;

  /// Main thread, once a frame: the service's clock moves to `now` (real seconds, never back) and
  /// every answer due by then is delivered on the service's thread before this returns.
  void Pump(double now);
  /// The service's clock (real seconds).
  double clock() const;
  /// Requests whose answers have not come yet.
  std::size_t pending() const;

  /// What the service shows, for the overlays (main thread).
  struct Presentation {
    enum class Screen { kNone, kAchievements, kLeaderboards };
    Screen screen = Screen::kNone;
    AccountRecord account;  // as the screen was opened
  };
  Presentation presentation() const;
  /// Only which screen is shown (no copy of the account).
  Presentation::Screen screen() const;
  /// The player closes the service's screen.
  void PlayerClosesScreen();

  const GamesConsole& console() const { return console_; }
  const CloudFolder& cloud() const { return cloud_; }

  // ---- GamesSdk ----
  void InitializeInstance(const ClientConfiguration& configuration) override;
  void Activate() override;
  void Authenticate(ResultCallback done) override;
  bool IsAuthenticated() const override;
  void SignOut() override;
  void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                           ConflictResolutionStrategy strategy, OpenCallback done) override;
  void ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) override;
  void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, std::string bytes,
                    CommitCallback done) override;
  void ReportProgress(const std::string& achievement_id, double progress, ResultCallback done) override;
  void IncrementAchievement(const std::string& achievement_id, int steps, ResultCallback done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboard_id, ResultCallback done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // ---- what the game asked for (tests) ----
  bool activated() const;
  ClientConfiguration configuration() const;
  /// The account as its file holds it now.
  AccountRecord account() const;

 private:
  /// Runs `run` on the service's thread `delay` real seconds from its clock. Lock held.
  void Schedule(double delay, std::function<void()> run);
  void Log(const std::string& line) const;
  /// Service thread: lets `change` alter the account. The account is read from its file at the
  /// first change of a pump (another game sharing the folder may have changed it) and written
  /// once at the pump's end (FlushAccount), however many answers changed it. False when `change`
  /// refused.
  bool ChangeAccount(const std::function<bool(AccountRecord&)>& change);
  /// Service thread: the account as the next write will leave it.
  AccountRecord CurrentAccount();
  void FlushAccount();
  void Show(Presentation::Screen screen);

  const SimulatedGamesBehaviour behaviour_;
  const GamesConsole console_;
  const CloudFolder cloud_;
  const std::function<void(std::string)> log_;

  AnswerThread answers_;
  std::mutex& mutex_ = answers_.mutex();  // the answers' lock guards the service's state too

  // State of the simulated service (under mutex_).
  bool initialized_ = false, activated_ = false, authenticated_ = false;
  ClientConfiguration configuration_;
  std::uint64_t open_serial_ = 0;
  std::map<std::uint64_t, std::string> open_games_;  // open saved games: their bytes as opened
  Presentation shown_;
  // The account being changed in this pump (service thread only).
  std::optional<AccountRecord> batch_account_;
  AccountRecord batch_before_;
};

}  // namespace game::games
