// The simulated games service answers as a real one does: never inside the call, on a thread of
// its own, only for a signed-in player; its cloud folder holds the saved game whole or not at all
// (a damaged file is set aside, never handed on), and the account keeps achievements and best
// scores across services sharing the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/build_config.h"
#include "services/platform/cloud_folder.h"
#include "services/platform/games_console.h"
#include "services/platform/simulated_games_service.h"

namespace game::games {
namespace {

namespace fs = std::filesystem;
using Status = SavedGameRequestStatus;

// A folder of its own for each test, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tw_games_XXXXXX").string();
    // `mkdtemp` writes the unique name over the X's in the buffer it is given, so the pattern has
    // to be a writable string and not a literal.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Binary, so that the tests compare the exact bytes on disk. A file that does not exist reads as
// an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // service looks at it. Existing content is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// Built from the game's own assets, so the tests run against the identifiers the game really uses.
GamesConsole Console() {
  return ConsoleFor(engine::BuildConfig::Load(fs::path(TW_SOURCE_DIR) / "assets"));
}

/// Every answer with the thread it came on.
struct Answers {
  std::vector<std::string> heard() const {
    std::lock_guard lock(mutex);
    return lines;
  }
  void Hear(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
    threads.push_back(std::this_thread::get_id());
  }
  // True for an empty list as well, so it means something only beside a check of `heard()`.
  bool AllOffThread(std::thread::id main) const {
    std::lock_guard lock(mutex);
    for (std::thread::id id : threads)
      if (id == main) return false;
    return true;
  }
  // Also guards `Service::log`, which the service's log callback fills.
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
};

/// A service on a cloud folder of its own, with a clock the test moves.
struct Service {
  // Given `folder`, the service works there and its own `dir` stays unused; that is how two
  // services share one account. `dir.path()` can be read in the initialiser list because `dir` is
  // declared before `service`.
  explicit Service(SimulatedGamesBehaviour b = Behaviour(true), const fs::path* folder = nullptr)
      : service(WithFolder(std::move(b), folder ? *folder : dir.path()), Console(), [this](std::string line) {
          std::lock_guard lock(answers.mutex);
          log.push_back(std::move(line));
        }) {
    service.InitializeInstance({true});
    service.Activate();
  }
  static SimulatedGamesBehaviour Behaviour(bool signin) {
    SimulatedGamesBehaviour b;
    b.signin = signin;
    return b;
  }
  static SimulatedGamesBehaviour WithFolder(SimulatedGamesBehaviour b, const fs::path& folder) {
    b.cloud_dir = folder;
    return b;
  }
  // Rounds to whole frames: 0.2 s is 12 pumps, 0.1 s is 6. Counting frames instead of comparing
  // clocks keeps rounding from adding or losing one.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) service.Pump(now += 1.0 / 60);
  }
  void SignIn() {
    service.Authenticate([this](bool ok) { answers.Hear(ok ? "signed in" : "sign-in failed"); });
    Run(0.2);
  }
  /// Opens the saved game; the metadata of the answer.
  SavedGameMetadata Open(Status expected = Status::Success) {
    SavedGameMetadata opened;
    // A value to start from, so that an open that gets no answer does not pass for a success.
    Status status = Status::InternalError;
    // The callback writes to locals of this method, so its answer has to come within the `Run`
    // below, before they go out of scope.
    service.OpenWithAutomaticConflictResolution("Trundlewick", DataSource::ReadCacheOrNetwork,
                                                ConflictResolutionStrategy::UseMostRecentlySaved,
                                                [&](Status s, const SavedGameMetadata& m) {
                                                  status = s;
                                                  opened = m;
                                                });
    Run(0.1);
    // Compared by name so that a failure prints the status as a word and not as a number.
    EXPECT_EQ(StatusName(status), StatusName(expected));
    return opened;
  }
  std::pair<Status, std::string> Read(const SavedGameMetadata& game, double seconds = 0.2) {
    // The placeholder text tells a read that was never answered from one answered with no bytes.
    std::pair<Status, std::string> result{Status::InternalError, "(no answer)"};
    service.ReadBinaryData(game, [&](Status s, const std::string& bytes) { result = {s, bytes}; });
    Run(seconds);
    return result;
  }
  // Bytes go in by value and are moved on. Like `Open` and `Read`, it relies on the answer
  // arriving within its own `Run`.
  Status Commit(const SavedGameMetadata& game, std::string bytes) {
    Status status = Status::InternalError;
    service.CommitUpdate(game, {}, std::move(bytes), [&](Status s, const SavedGameMetadata&) { status = s; });
    Run(0.2);
    return status;
  }
  bool Logged(const std::string& part) const {
    // Takes the same lock as the log callback in the constructor, as lines may be added from
    // another thread.
    std::lock_guard lock(answers.mutex);
    for (const std::string& line : log)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  fs::path SavedGameFile() const { return service.cloud().SavedGamePath("Trundlewick"); }

  // The order of these members matters. They are destroyed from the last to the first, so the
  // service goes while the answers, the log and the folder that it uses still exist.
  TempDir dir;
  Answers answers;
  std::vector<std::string> log;
  double now = 0;
  SimulatedGamesService service;
};

TEST(SimulatedGamesService, SignInAnswersLaterOnItsOwnThreadAsTheWorldSays) {
  for (bool world : {true, false}) {
    Service s(Service::Behaviour(world));
    s.service.Authenticate([&](bool ok) { s.answers.Hear(ok ? "signed in" : "sign-in failed"); });
    EXPECT_TRUE(s.answers.heard().empty()) << "never inside the call";
    EXPECT_FALSE(s.service.IsAuthenticated());
    // 0.02 s is a little more than one frame (about 0.0167 s), so even after `Run` rounds to whole
    // frames the clock ends past the delay.
    s.Run(SimulatedGamesService::kAnswerDelay + 0.02);
    EXPECT_EQ(s.answers.heard(), std::vector<std::string>{world ? "signed in" : "sign-in failed"});
    EXPECT_EQ(s.service.IsAuthenticated(), world);
    EXPECT_TRUE(s.answers.AllOffThread(std::this_thread::get_id()));
  }
  // A client that was never activated signs nobody in.
  TempDir dir;
  SimulatedGamesBehaviour b = Service::Behaviour(true);
  b.cloud_dir = dir.path();
  // Built without the helper because the helper calls `InitializeInstance` and `Activate`, the
  // very steps left out here.
  SimulatedGamesService raw(b, Console());
  // Starts as true, so that false below proves the callback was called and reported a failure.
  bool answer = true;
  raw.Authenticate([&](bool ok) { answer = ok; });
  raw.Pump(1);
  EXPECT_FALSE(answer);
  EXPECT_FALSE(raw.IsAuthenticated());
}

TEST(SimulatedGamesService, PumpsWithNothingDueStillMoveItsClock) {
  // Minutes of frames with nothing to answer, then a sign-in: its answer comes its delay after the
  // clock those frames reached, on the service's thread.
  Service s;
  s.Run(120);
  // Near and not equal, since 7200 additions of 1/60 leave a rounding error.
  EXPECT_NEAR(s.service.clock(), 120.0, 1e-6);
  s.service.Authenticate([&](bool ok) { s.answers.Hear(ok ? "signed in" : "sign-in failed"); });
  // Pumps the service directly and leaves `s.now` alone, so both times count from the frame at
  // which the sign-in was asked for.
  s.service.Pump(s.now + SimulatedGamesService::kAnswerDelay * 0.5);
  EXPECT_TRUE(s.answers.heard().empty()) << "answered before its delay";
  // The request counts as pending until its answer has been given.
  EXPECT_EQ(s.service.pending(), 1u);
  s.service.Pump(s.now + SimulatedGamesService::kAnswerDelay + 1e-6);
  EXPECT_EQ(s.answers.heard(), std::vector<std::string>{"signed in"});
  EXPECT_EQ(s.service.pending(), 0u);
  EXPECT_TRUE(s.answers.AllOffThread(std::this_thread::get_id()));
}

TEST(SimulatedGamesService, TheSavedGameIsCommittedWholeAndReadBack) {
  Service s;
  // Not signed in: nothing opens.
  s.Open(Status::AuthenticationError);
  s.SignIn();
  SavedGameMetadata game = s.Open();
  EXPECT_TRUE(game.is_open);
  auto [status, bytes] = s.Read(game);
  EXPECT_EQ(StatusName(status), "Success");
  EXPECT_EQ(bytes, "") << "a saved game never written is empty";
  // Opening and reading alone do not create the file; the first commit does.
  EXPECT_FALSE(fs::exists(s.SavedGameFile()));

  const std::string saved = "Moto1Status:2#Slot1Status:1#MoneySave:0|MoneySaveK:20#GuideWelcome:1#PlayTime:12.5";
  EXPECT_EQ(StatusName(s.Commit(game, saved)), "Success");
  // `game` still says `is_open` in the test's copy, so the refusal comes from the service's own
  // record. A new `Open` is needed before each further commit.
  EXPECT_EQ(StatusName(s.Commit(game, "again")), "BadInputError") << "a commit closes the saved game";
  const std::string file = ReadFile(s.SavedGameFile());
  // `rfind` from position 0 is a test for a prefix. The 82 is the length of `saved` in bytes; the
  // checksum after it is left out of the comparison.
  EXPECT_EQ(file.rfind("trundlewick-saved-game 1\nname Trundlewick\nbytes 82\nfnv1a64 ", 0), 0u) << file;
  // The saved text stands unchanged at the end of the file, after the header.
  EXPECT_EQ(file.substr(file.size() - saved.size()), saved);
  // The saved game must be the only kind of file in the folder, so a temporary file left by the
  // commit would fail here.
  for (const auto& entry : fs::directory_iterator(s.dir.path()))
    EXPECT_EQ(entry.path().extension(), ".savedgame") << "nothing half-written is left: " << entry.path();

  // Another service on the same folder (another machine) reads what was committed.
  Service other(Service::Behaviour(true), &s.dir.path());
  other.SignIn();
  EXPECT_EQ(other.Read(other.Open()).second, saved);
  // Signed out, the open saved game is no longer the player's.
  SavedGameMetadata open = other.Open();
  other.service.SignOut();
  EXPECT_EQ(StatusName(other.Read(open).first), "AuthenticationError");
}

TEST(SimulatedGamesService, AFailedOrSlowReadEndsAsTheWorldSays) {
  {
    SimulatedGamesBehaviour b = Service::Behaviour(true);
    // Only the fetching fails in this world: signing in and opening still succeed, and the read
    // then ends in TimeoutError.
    b.read = "fail";
    Service s(b);
    s.SignIn();
    EXPECT_EQ(StatusName(s.Read(s.Open()).first), "TimeoutError");
    EXPECT_TRUE(s.Logged("could not be fetched"));
  }
  {
    SimulatedGamesBehaviour b = Service::Behaviour(true);
    b.read = "delay";
    b.read_delay = 12;
    Service s(b);
    s.SignIn();
    // Written straight to the folder, before the open, so the delayed read has "late" to fetch.
    WriteFile(s.SavedGameFile(), CloudFolder::SavedGameText("Trundlewick", "late"));
    // Must outlive the answer, which comes many frames later, as the callback holds a reference to
    // it.
    std::string bytes = "(no answer)";
    s.service.ReadBinaryData(s.Open(), [&](Status, const std::string& b) { bytes = b; });
    // What another game commits meanwhile is not what this open read.
    SavedGameMetadata other = s.Open();
    // The delayed read must return the bytes as they were when it was asked for, so this commit is
    // what would show up if the file were read only at the answer.
    EXPECT_EQ(StatusName(s.Commit(other, "newer")), "Success");
    // The open after the read was asked for took 0.1 s and the commit 0.2 s, so this brings the
    // read to 11.9 s of its 12. The 0.2 s below takes it to 12.1 s.
    s.Run(11.6);
    EXPECT_EQ(bytes, "(no answer)");
    EXPECT_EQ(s.service.pending(), 1u);
    s.Run(0.2);
    EXPECT_EQ(bytes, "late");
    EXPECT_EQ(s.service.pending(), 0u);
  }
}

TEST(SimulatedGamesService, ACloudFileThatIsNotTheSavedGameWholeIsSetAsideNotHandedOn) {
  const std::string saved = "Moto1Status:2#Slot1Status:1#MoneySave:0#Level:3#ServicesAllow:True|PlayTime:800|Ads:True";
  // The cases below are cut from this text. Its first line takes 25 characters with the line break
  // and "name " takes 5 more, so the cut at 30 ends just before the name and gives "no name".
  const std::string whole = CloudFolder::SavedGameText("Trundlewick", saved);
  std::string changed = whole;
  // Turns the last 0 of "PlayTime:800" into X. The length stays as the header says, so only the
  // checksum can give the change away.
  changed[changed.size() - 10] = 'X';
  // A file found in the cloud folder and a part of the log line that must say what is wrong with
  // it.
  struct Case {
    const char* what;
    std::string file;
    const char* problem;
  } cases[] = {
      {"cut short by a sync", whole.substr(0, whole.size() - 4), "cut short"},
      {"cut inside its header", whole.substr(0, 30), "no name"},
      {"one byte changed", changed, "checksum"},
      {"longer than written", whole + "Moto2Status:1", "longer than its header says"},
      {"another game's saved game", CloudFolder::SavedGameText("Hillclimbers", saved), "the saved game \"Hillclimbers\""},
      {"another program's file", "{\"save\": {\"level\": 7}}\n", "not a saved game of the games service"},
      {"the bare records", saved, "not a saved game of the games service"},
      {"empty", "", "not a saved game of the games service"},
      {"larger than the service keeps", std::string(CloudFolder::kMaxSavedGameBytes + 300, 'A'), "more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new service for each case, and so an empty folder: no file set aside earlier can satisfy
    // the checks.
    Service s;
    s.SignIn();
    WriteFile(s.SavedGameFile(), c.file);
    SavedGameMetadata game = s.Open();
    auto [status, bytes] = s.Read(game);
    EXPECT_EQ(StatusName(status), "Success") << "the game reads an empty saved game and goes on";
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(s.Logged("the saved game is damaged")) << c.problem;
    // `Logged` searches the whole log and not one line, but the log is this case's own, so the
    // reason found belongs to this file.
    EXPECT_TRUE(s.Logged(c.problem));
    fs::path aside = s.SavedGameFile();
    // `+=` appends to the file name itself, where `/=` would have made a folder level of it.
    aside += ".damaged";
    EXPECT_EQ(ReadFile(aside), c.file) << "kept as it was, beside the saved game";
    EXPECT_FALSE(fs::exists(s.SavedGameFile()));
    // The next commit writes a whole one again.
    EXPECT_EQ(StatusName(s.Commit(game, saved)), "Success");
    EXPECT_EQ(ReadFile(s.SavedGameFile()), whole);
  }
  // What cannot be read now (a folder in the file's place) is left alone: it does not open.
  Service s;
  s.SignIn();
  fs::create_directories(s.SavedGameFile());
  // A file that cannot be read may still be good, so it is treated differently from a damaged one:
  // the open fails with an error and nothing is moved.
  s.Open(Status::InternalError);
  EXPECT_TRUE(s.Logged("cannot be read"));
  EXPECT_TRUE(fs::is_directory(s.SavedGameFile()));
}

TEST(SimulatedGamesService, AchievementsUnlockOrCountStepsAndLeaderboardsKeepTheBest) {
  Service s;
  const GamesConsole& console = s.service.console();
  const std::string level5 = console.achievements[0].id;  // achievement_reach_level_5
  // Points into the service's console, so it is good only while `s` lives. The search goes by
  // role, so the test does not depend on this entry's place in the list.
  const AchievementDefinition* videos = nullptr;
  for (const AchievementDefinition& a : console.achievements)
    if (a.role == "achievement_watch_5_videos") videos = &a;
  ASSERT_NE(videos, nullptr);
  const std::string levels = console.leaderboards[0].id;

  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  s.service.ReportProgress(level5, 100, record);  // not signed in
  s.Run(0.1);
  // A report made while signed out is answered with false and is not kept for later, as the empty
  // account below shows.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(s.service.account().achievements.empty());

  s.SignIn();
  results.clear();
  s.service.ReportProgress(level5, 100, record);
  // The steps go 2, 4 and then 5 instead of 6. The third call still succeeds, and reaching the
  // total unlocks the achievement.
  for (int i = 0; i < 3; ++i) s.service.IncrementAchievement(videos->id, 2, record);  // 6 steps of 5
  s.service.IncrementAchievement(level5, 1, record);      // not incremental
  s.service.ReportProgress("CgkIunknown", 100, record);   // not this game's
  s.service.ReportScore(40, levels, record);
  s.service.ReportScore(25, levels, record);  // lower: the best stays
  s.service.ReportScore(7, "CgkIunknown", record);
  s.Run(0.2);
  // In the order of the calls: one unlock and three increments succeed, the two wrong achievements
  // fail, both scores succeed and the unknown leaderboard fails. The lower score of 25 is
  // therefore accepted, though it does not replace 40.
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, false, false, true, true, false}));
  AccountRecord account = s.service.account();
  // The step count stays 0 for an achievement that is unlocked in one go.
  EXPECT_EQ(account.achievements[level5], (AchievementState{true, 0}));
  EXPECT_EQ(account.achievements[videos->id], (AchievementState{true, 5})) << "steps stop at the total";
  EXPECT_EQ(account.best_scores[levels], 40);
  EXPECT_EQ(account.achievements.count("CgkIunknown"), 0u);

  // A second service on the folder adds to the account instead of writing over it.
  Service other(Service::Behaviour(true), &s.dir.path());
  other.SignIn();
  // No callback is given; the score must be kept all the same.
  other.service.ReportScore(55, levels, nullptr);
  other.service.ReportProgress(console.achievements[1].id, 100, nullptr);
  other.Run(0.2);
  // Asked of the first service, which made none of these reports: it must see what the second one
  // wrote to the shared folder.
  account = s.service.account();
  EXPECT_EQ(account.best_scores[levels], 55);
  EXPECT_TRUE(account.achievements[level5].unlocked);
  EXPECT_TRUE(account.achievements[console.achievements[1].id].unlocked);
}

TEST(SimulatedGamesService, TheAccountFileIsCheckedEntryByEntry) {
  TempDir dir;
  CloudFolder cloud(dir.path());
  AccountRecord account;
  account.achievements["CgkIa"] = {true, 0};
  account.achievements["CgkIb"] = {false, 12};
  // More than 32 bits can hold, so the round trip fails if a score is narrowed on the way.
  account.best_scores["CgkIc"] = 9000000000;
  // An empty string means that the write succeeded; otherwise it is the problem.
  ASSERT_EQ(cloud.WriteAccount(account), "");
  std::vector<std::string> problems;
  EXPECT_EQ(cloud.ReadAccount(problems), account);
  EXPECT_TRUE(problems.empty());

  // Entries that cannot be the service's are skipped; the rest stays.
  WriteFile(dir.path() / CloudFolder::kAccountFile,
            R"({"format": "trundlewick-games-service 1",
                "achievements": {"CgkIa": {"unlocked": true, "steps": 0}, "CgkIb": {"unlocked": "yes", "steps": 1},
                                 "CgkId": {"unlocked": false, "steps": -4}, "bad id": {"unlocked": true, "steps": 0}},
                "leaderboards": {"CgkIc": {"best": 12}, "CgkIe": {"best": "lots"}}})");
  problems.clear();
  AccountRecord read = cloud.ReadAccount(problems);
  EXPECT_EQ(read.achievements.size(), 1u);
  EXPECT_TRUE(read.achievements["CgkIa"].unlocked);
  EXPECT_EQ(read.best_scores, (std::map<std::string, std::int64_t>{{"CgkIc", 12}}));
  // One for each bad entry: "CgkIb" has text for `unlocked`, "CgkId" has negative steps, "bad id"
  // has a space in its identifier and "CgkIe" has text for its score.
  EXPECT_EQ(problems.size(), 4u);

  // A file that is not the account at all is set aside, and the account starts again.
  for (const std::string& text : {std::string("{\"achievements\": "), std::string("[1, 2]"),
                                 std::string(R"({"format": "another 2", "achievements": {}})")}) {
    // The three texts fail at different depths: broken JSON, JSON that is not an object, and an
    // object of another format.
    WriteFile(dir.path() / CloudFolder::kAccountFile, text);
    problems.clear();
    EXPECT_EQ(cloud.ReadAccount(problems), AccountRecord{}) << text;
    // The same name is used each round, so a newly set aside file replaces the one before it.
    EXPECT_EQ(ReadFile(dir.path() / "games_service.json.damaged"), text);
    EXPECT_FALSE(fs::exists(dir.path() / CloudFolder::kAccountFile));
  }
}

TEST(SimulatedGamesService, ItsScreensShowOnlyForASignedInPlayer) {
  using Screen = SimulatedGamesService::Presentation::Screen;
  Service s;
  s.service.ShowAchievementsUI();
  s.Run(0.1);
  EXPECT_EQ(s.service.presentation().screen, Screen::kNone);
  s.SignIn();
  // Not yet answered when the leaderboards are asked for. Both fall due in the `Run` below, and
  // the screen must already include this score.
  s.service.ReportScore(3, s.service.console().leaderboards[1].id, nullptr);
  s.service.ShowLeaderboardUI();
  EXPECT_EQ(s.service.presentation().screen, Screen::kNone) << "the screen opens later";
  s.Run(0.1);
  EXPECT_EQ(s.service.presentation().screen, Screen::kLeaderboards);
  EXPECT_EQ(s.service.presentation().account.best_scores.size(), 1u) << "the screen shows the account as it is";
  // Closing takes effect within the call, while opening waits for a pump.
  s.service.PlayerClosesScreen();
  EXPECT_EQ(s.service.presentation().screen, Screen::kNone);
  s.service.ShowAchievementsUI();
  s.Run(0.1);
  // Signing out also closes an open screen, again without a pump.
  s.service.SignOut();
  EXPECT_EQ(s.service.presentation().screen, Screen::kNone);
}

TEST(GamesConsole, EveryAchievementAndLeaderboardHasItsOwnIdentifier) {
  const GamesConsole console = Console();
  EXPECT_EQ(console.achievements.size(), 34u);
  EXPECT_EQ(console.leaderboards.size(), 7u);
  // Shared by both loops, so a leaderboard may not reuse an achievement's identifier either.
  std::set<std::string> ids;
  for (const AchievementDefinition& a : console.achievements) {
    EXPECT_FALSE(a.id.empty()) << a.role;
    // `insert` reports false in `second` when the identifier is already in the set.
    EXPECT_TRUE(ids.insert(a.id).second) << a.role;
    // Compares addresses: the lookup must return the console's own entry and not a copy, so its
    // result is good only as long as the console is.
    EXPECT_EQ(console.AchievementById(a.id), &a);
  }
  for (const LeaderboardDefinition& l : console.leaderboards) {
    EXPECT_TRUE(ids.insert(l.id).second) << l.role;
    EXPECT_EQ(console.LeaderboardById(l.id), &l);
  }
}

}  // namespace
}  // namespace game::games
