/*
 * Answers a game's sign-in, saved-game, achievement and score requests from a local folder instead
 * of a server. A request takes the mutex just long enough to schedule its answer; the answer tests
 * the sign-in state when it runs, does its file work with the mutex released, and then calls the
 * callback. An opened saved game is known by a serial, which leads to the bytes as they were at
 * opening until a commit or a sign-out drops them. Account changes gather in one record during a
 * pump, and FlushAccount writes that record at the end.
 */
#include "services/platform/simulated_games_service.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game::games {

using Status = SavedGameRequestStatus;

// cloud_ is built from the member behaviour_ because the parameter has been moved from by then.
// This relies on behaviour_ being declared before cloud_ in the class, since members are
// initialised in declaration order.
SimulatedGamesService::SimulatedGamesService(SimulatedGamesBehaviour behaviour, GamesConsole console,
                                             std::function<void(std::string)> log)
    : behaviour_(std::move(behaviour)),
      console_(std::move(console)),
      cloud_(behaviour_.cloud_dir),
      log_(std::move(log)),
      // One write for every answer of a pump that changed the account.
      answers_([this] { FlushAccount(); }) {}

// No answer runs while the service's state goes.
SimulatedGamesService::~SimulatedGamesService() { answers_.Stop(); }

// ---- the service's thread ----------------------------------------------------------------------------

void SimulatedGamesService::Schedule(double delay, std::function<void()> run) {
  answers_.Schedule(delay, std::move(run));
}

// Must be called without the mutex: the answers it waits for take that lock themselves.
void SimulatedGamesService::Pump(double now) { answers_.Pump(now); }

double SimulatedGamesService::clock() const {
  std::lock_guard lock(mutex_);
  return answers_.now();
}

std::size_t SimulatedGamesService::pending() const {
  std::lock_guard lock(mutex_);
  return answers_.pending();
}

void SimulatedGamesService::Log(const std::string& line) const {
  // A null log_ is allowed and drops the line. The sign-in answer logs while holding the mutex, so
  // the log function must not call back into a method here that locks.
  if (log_) log_("games service: " + line);
}

// ---- set-up and sign-in ------------------------------------------------------------------------------

void SimulatedGamesService::InitializeInstance(const ClientConfiguration& configuration) {
  std::lock_guard lock(mutex_);
  configuration_ = configuration;
  initialized_ = true;
}

void SimulatedGamesService::Activate() {
  std::lock_guard lock(mutex_);
  // Activating before InitializeInstance leaves this false, and the game then has to activate
  // again after it.
  activated_ = initialized_;
}

void SimulatedGamesService::Authenticate(ResultCallback done) {
  std::lock_guard lock(mutex_);
  Schedule(kAnswerDelay, [this, done = std::move(done)] {
    bool signed_in = false;
    {
      std::lock_guard inner(mutex_);
      if (!activated_) Log("sign-in refused: the client was not activated");
      // Activation is tested when the answer runs, so an Activate made after the request but
      // before its answer still counts.
      authenticated_ = signed_in = activated_ && behaviour_.signin;
    }
    if (done) done(signed_in);
  });
}

bool SimulatedGamesService::IsAuthenticated() const {
  std::lock_guard lock(mutex_);
  return authenticated_;
}

void SimulatedGamesService::SignOut() {
  std::lock_guard lock(mutex_);
  authenticated_ = false;
  // Metadata from before the sign-out stays useless after a new sign-in: its serial is no longer
  // in the map and serials are not reused, so a read or commit with it ends in BadInputError.
  open_games_.clear();
  shown_ = {};
}

// ---- saved games -------------------------------------------------------------------------------------

void SimulatedGamesService::OpenWithAutomaticConflictResolution(const std::string& filename, DataSource /*source*/,
                                                                ConflictResolutionStrategy /*strategy*/,
                                                                OpenCallback done) {
  // One cloud folder holds one copy of each saved game, so there is never a conflict to resolve.
  // The opened saved game is the copy as it is now: a read later brings these bytes, whatever is
  // committed in between.
  std::lock_guard lock(mutex_);
  Schedule(kAnswerDelay, [this, filename, done = std::move(done)] {
    Status status = Status::Success;
    {
      std::lock_guard inner(mutex_);
      // The first failing test decides the status, so a signed-out player gets AuthenticationError
      // even for a bad name. The name is checked before the folder is touched.
      if (!authenticated_) status = Status::AuthenticationError;
      else if (!configuration_.saved_games) status = Status::InternalError;
      else if (!CloudFolder::ValidName(filename)) status = Status::BadInputError;
    }
    if (status == Status::InternalError) Log("saved games were not enabled in the client's configuration");
    std::string bytes;
    if (status == Status::Success) {
      // The file is read with the mutex released, so other callers do not wait for the disk.
      CloudFolder::SavedGameRead read = cloud_.ReadSavedGame(filename);
      if (read.outcome == CloudFolder::SavedGameRead::Outcome::kFailed) {
        status = Status::InternalError;
        Log("the saved game cannot be read: " + read.problem);
      } else if (read.outcome == CloudFolder::SavedGameRead::Outcome::kDamaged) {
        // What cannot be the saved game whole is not handed on: the game opens an empty one and
        // its next commit writes a whole copy again.
        Log("the saved game is damaged: " + read.problem);
      } else {
        bytes = std::move(read.bytes);  // a saved game not written yet is empty
      }
    }
    SavedGameMetadata game;
    if (status == Status::Success) {
      std::lock_guard inner(mutex_);
      // Each open gets its own serial and its own copy of the bytes. If one file is opened twice
      // and the first handle is committed, the second still reads the old bytes. On failure the
      // callback receives default metadata instead.
      game = {filename, true, ++open_serial_};
      open_games_[game.open_serial] = std::move(bytes);
    }
    if (done) done(status, game);
  });
}

void SimulatedGamesService::ReadBinaryData(const SavedGameMetadata& game, ReadCallback done) {
  std::lock_guard lock(mutex_);
  const bool fails = behaviour_.read == "fail";
  // A negative read_delay counts as 0. A "fail" read takes the normal transfer time before it
  // reports its failure.
  const double delay = behaviour_.read == "delay" ? std::max(0.0, behaviour_.read_delay) : kTransferDelay;
  Schedule(delay, [this, game, fails, done = std::move(done)] {
    Status status = Status::Success;
    std::string bytes;
    {
      std::lock_guard inner(mutex_);
      auto open = open_games_.find(game.open_serial);
      // The handle is looked up when the answer runs, so a commit or sign-out answered in the
      // meantime makes the read fail. A successful read copies the bytes and leaves the handle
      // open for another read.
      if (!authenticated_) status = Status::AuthenticationError;
      else if (!game.is_open || open == open_games_.end()) status = Status::BadInputError;
      else bytes = open->second;
    }
    // Only a read that would have worked becomes a timeout; a signed-out player or a closed handle
    // keeps its own error. The bytes are cleared so that the callback gets no data with a failure.
    if (status == Status::Success && fails) {
      status = Status::TimeoutError;
      bytes.clear();
      Log("the saved game could not be fetched");
    }
    if (done) done(status, bytes);
  });
}

void SimulatedGamesService::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& /*update*/,
                                         std::string bytes, CommitCallback done) {
  std::lock_guard lock(mutex_);
  Schedule(kTransferDelay, [this, game, bytes = std::move(bytes), done = std::move(done)] {
    Status status = Status::Success;
    {
      std::lock_guard inner(mutex_);
      if (!authenticated_) status = Status::AuthenticationError;
      else if (!game.is_open || !open_games_.count(game.open_serial)) status = Status::BadInputError;
      else open_games_.erase(game.open_serial);  // a commit closes the saved game
    }
    // The handle is already closed at this point, so after a failed write the game has to open the
    // saved game again before it can commit.
    if (status == Status::Success) {
      const std::string error = cloud_.WriteSavedGame(game.filename, bytes);
      if (!error.empty()) {
        status = Status::InternalError;
        Log("the saved game was not written: " + error);
      }
    }
    // The metadata goes back marked closed whatever the status.
    SavedGameMetadata closed = game;
    closed.is_open = false;
    if (done) done(status, closed);
  });
}

// ---- achievements and leaderboards -------------------------------------------------------------------

AccountRecord SimulatedGamesService::CurrentAccount() {
  // Changes made earlier in this pump are not in the file yet, so the gathered record comes first.
  // A screen opened in the same pump as a new score therefore shows that score.
  if (batch_account_) return *batch_account_;
  std::vector<std::string> problems;
  AccountRecord account = cloud_.ReadAccount(problems);
  for (const std::string& p : problems) Log(p);
  return account;
}

bool SimulatedGamesService::ChangeAccount(const std::function<bool(AccountRecord&)>& change) {
  if (!batch_account_) {
    // Read again at each pump: another game sharing the cloud folder may have changed it.
    batch_account_ = CurrentAccount();
    // Kept so that FlushAccount can tell whether anything really changed.
    batch_before_ = *batch_account_;
  }
  // The change works directly on the gathered record and nothing is rolled back, so one that
  // returns false must leave the record as it found it.
  return change(*batch_account_);
}

void SimulatedGamesService::FlushAccount() {
  if (!batch_account_) return;
  AccountRecord account = std::move(*batch_account_);
  // Cleared before the write and whatever its outcome, so the next pump starts again from the
  // file.
  batch_account_.reset();
  // Skips the write when nothing differs, for example after a score below the player's best.
  if (account == batch_before_) return;
  const std::string error = cloud_.WriteAccount(account);
  if (!error.empty()) Log("the account was not written: " + error);
}

void SimulatedGamesService::ReportProgress(const std::string& achievement_id, double progress, ResultCallback done) {
  std::lock_guard lock(mutex_);
  Schedule(kAnswerDelay, [this, achievement_id, progress, done = std::move(done)] {
    // IsAuthenticated takes the mutex itself, so this answer must not hold it here.
    bool ok = IsAuthenticated();
    const AchievementDefinition* definition = console_.AchievementById(achievement_id);
    if (ok && !definition) Log("no achievement \"" + achievement_id + "\"");
    // A NaN or infinite progress is refused here, before it could reach the conversion to int
    // below.
    ok = ok && definition && std::isfinite(progress);
    if (ok)
      ok = ChangeAccount([&](AccountRecord& account) {
        AchievementState& state = account.achievements[achievement_id];
        if (definition->incremental()) {
          // Progress is a percentage of all the steps, rounded down. With 30 steps, 50 gives 15; a
          // later 25 gives 7.5, so 7, and the maximum keeps 15. Values outside 0 to 100 are
          // clamped, and an unlocked achievement stays unlocked.
          const double share = std::clamp(progress, 0.0, 100.0) / 100.0;
          state.steps = std::max(state.steps, static_cast<int>(std::floor(share * definition->total_steps)));
          state.unlocked = state.unlocked || state.steps >= definition->total_steps;
        } else if (progress >= 100) {
          // For an achievement without steps, a value below 100 is accepted and answered with true
          // but unlocks nothing.
          state.unlocked = true;
        }
        return true;
      });
    if (done) done(ok);
  });
}

void SimulatedGamesService::IncrementAchievement(const std::string& achievement_id, int steps, ResultCallback done) {
  std::lock_guard lock(mutex_);
  Schedule(kAnswerDelay, [this, achievement_id, steps, done = std::move(done)] {
    bool ok = IsAuthenticated();
    const AchievementDefinition* definition = console_.AchievementById(achievement_id);
    if (ok && (!definition || !definition->incremental()))
      Log("no incremental achievement \"" + achievement_id + "\"");
    // Zero or negative steps are refused, so an increment cannot take progress back.
    ok = ok && definition && definition->incremental() && steps > 0;
    if (ok)
      ok = ChangeAccount([&](AccountRecord& account) {
        AchievementState& state = account.achievements[achievement_id];
        // Adds to the steps already counted, where ReportProgress gives a total. The sum is made
        // in 64 bits so that a huge step count cannot overflow before it is capped: 28 + 5 of 30
        // becomes 30 and unlocks.
        const long long total = static_cast<long long>(state.steps) + steps;
        state.steps = static_cast<int>(std::min<long long>(total, definition->total_steps));
        state.unlocked = state.unlocked || state.steps >= definition->total_steps;
        return true;
      });
    if (done) done(ok);
  });
}

void SimulatedGamesService::ReportScore(std::int64_t score, const std::string& leaderboard_id, ResultCallback done) {
  std::lock_guard lock(mutex_);
  Schedule(kAnswerDelay, [this, score, leaderboard_id, done = std::move(done)] {
    bool ok = IsAuthenticated();
    const bool known = console_.LeaderboardById(leaderboard_id) != nullptr;
    if (ok && !known) Log("no leaderboard \"" + leaderboard_id + "\"");
    ok = ok && known;
    if (ok)
      ok = ChangeAccount([&](AccountRecord& account) {
        // A leaderboard keeps the player's best score.
        auto [entry, added] = account.best_scores.try_emplace(leaderboard_id, score);
        // A first score is stored as it is, so -5 stays -5 instead of losing to a default of 0.
        // After 120, a score of 90 leaves 120 in place and is still answered with true.
        if (!added) entry->second = std::max(entry->second, score);
        return true;
      });
    if (done) done(ok);
  });
}

void SimulatedGamesService::Show(Presentation::Screen screen) {
  std::lock_guard lock(mutex_);
  // A signed-out player gets no screen and no callback. The test is made again in the answer,
  // because a SignOut may come in between.
  if (!authenticated_) return;
  Schedule(kAnswerDelay, [this, screen] {
    // Fetched before the lock is taken, as it may read the file and log. The screen keeps this
    // copy, so later changes do not appear until it is opened again.
    AccountRecord account = CurrentAccount();
    std::lock_guard inner(mutex_);
    if (!authenticated_) return;
    shown_.screen = screen;
    shown_.account = std::move(account);
  });
}

void SimulatedGamesService::ShowAchievementsUI() { Show(Presentation::Screen::kAchievements); }
void SimulatedGamesService::ShowLeaderboardUI() { Show(Presentation::Screen::kLeaderboards); }

// ---- the player, through the overlays ------------------------------------------------------------

SimulatedGamesService::Presentation SimulatedGamesService::presentation() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

SimulatedGamesService::Presentation::Screen SimulatedGamesService::screen() const {
  std::lock_guard lock(mutex_);
  return shown_.screen;
}

void SimulatedGamesService::PlayerClosesScreen() {
  std::lock_guard lock(mutex_);
  // Drops the copied account along with the screen.
  shown_ = {};
}

// ---- what the game asked for ---------------------------------------------------------------------

bool SimulatedGamesService::activated() const {
  std::lock_guard lock(mutex_);
  return activated_;
}

ClientConfiguration SimulatedGamesService::configuration() const {
  std::lock_guard lock(mutex_);
  return configuration_;
}

AccountRecord SimulatedGamesService::account() const {
  // Problems found while reading are dropped here, not logged. The record comes straight from the
  // file, so changes gathered in a pump show up only once FlushAccount has written them.
  std::vector<std::string> problems;
  return cloud_.ReadAccount(problems);
}

}  // namespace game::games
