#include "services/services_script.h"

#include <optional>
#include <utility>
#include <vector>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "core/state/app_statics.h"
#include "core/state/services_statics.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"
#include "services/achievements.h"
#include "services/cloud_copy.h"
#include "services/platform/cloud_folder.h"
#include "services/platform/games_console.h"
#include "services/platform/simulated_games_service.h"
#include "services/simulated_services.h"

namespace game {

namespace {

using games::SavedGameRequestStatus;
using games::SimulatedGamesService;

/// The run's service and what lives beside it, per process.
struct GoogleServicesStatics {
  std::unique_ptr<SimulatedGamesService> platform;
  int pump_system = -1;
  engine::Ref<engine::Button> buttonConnect;
  engine::Ref<GoogleServicesScript> instance;
  bool quitting = false;  // the application's quit came: cloud transfers end before the process
};

GoogleServicesStatics& Statics() { return engine::Runtime::Current().Statics<GoogleServicesStatics>(); }
ServicesScriptStatics& Flags() { return ServicesScriptStatics::Current(); }

/// Longest a quit waits for a cloud transfer, in seconds of the service's clock, and its steps.
constexpr double kQuitWaitSeconds = 60;
constexpr double kQuitStepSeconds = 0.05;

/// The saved-game string as the cloud keeps it: ASCII bytes (anything else becomes '?').
std::string AsciiBytes(const std::string& text) {
  std::string bytes = text;
  for (char& c : bytes)
    if (static_cast<unsigned char>(c) > 0x7f) c = '?';
  return bytes;
}

/// What queues work on this process's main thread, made on the main thread for a callback that
/// the service calls on its own (where there is no "current process" to ask).
using MainThreadPost = std::function<void(std::function<void()>)>;
MainThreadPost MainThread() {
  engine::MainThreadDispatcher* dispatcher = &engine::Runtime::Current().dispatcher();
  return [dispatcher](std::function<void()> work) { dispatcher->Enqueue(std::move(work)); };
}

std::function<void(std::string)> ThreadSafeLog() {
  engine::Logger* log = &engine::Runtime::Current().log();
  return [log](std::string line) { log->Write(std::move(line)); };
}

/// The cloud folder of this run: the one the world names, else the data folder's "cloud".
std::filesystem::path CloudDir() {
  const SimulatedServices& world = SimulatedServices::Current();
  if (!world.cloud_dir.empty()) return world.cloud_dir;
  return engine::Runtime::Current().device().data_dir / "cloud";
}

/// The identifier the build configuration holds for `role` under `group` ("achievements").
std::optional<std::string> Identifier(const std::string& group, const std::string& role) {
  const ManagementAppStatics& s = AppStatics();
  if (!s.build_config) return std::nullopt;
  try {
    return s.build_config->GetString("games_services." + group + "." + role);
  } catch (const engine::BuildConfigError& e) {
    engine::Log(e.what());
    return std::nullopt;
  }
}

/// The motos of the board's registry.
std::vector<BoardModel> BoardModels() {
  std::vector<BoardModel> board;
  for (const auto& [id, moto] : Inventory::motos().entries())
    if (engine::GameObject* g = moto.get())
      if (auto* mm = g->GetComponent<ManagementMoto>()) board.push_back({mm->real_name, mm->running});
  return board;
}

void FindConnectButton() {
  GoogleServicesStatics& g = Statics();
  if (g.buttonConnect) return;
  if (engine::GameObject* b = engine::GameObject::FindIncludingInactive("Button_Services"))
    g.buttonConnect = b->GetComponent<engine::Button>();
}

void StyleConnectButton(engine::Color colour, const std::string& key) {
  FindConnectButton();
  engine::Button* button = Statics().buttonConnect.get();
  if (!button) return;
  if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->color = colour;
  if (auto* label = button->gameObject()->GetComponentInChildren<LocalizedText>(true)) label->SetFormat(key, true);
}

/// Runs the service's clock on (and the main thread's queue with it) until no cloud transfer
/// runs any more, or nothing more can end it. Only for the application's quit: no frame follows.
void FinishCloudTransfer() {
  SimulatedGamesService* platform = Statics().platform.get();
  if (!platform) return;
  engine::MainThreadDispatcher& dispatcher = engine::Runtime::Current().dispatcher();
  const double until = platform->clock() + kQuitWaitSeconds;
  while (true) {
    dispatcher.Drain();
    if (!Flags().services_is_running) return;
    if (platform->pending() == 0 && dispatcher.Empty()) return;  // nothing is coming
    if (platform->clock() >= until) {
      engine::Log("the cloud transfer did not end before the game quit");
      return;
    }
    platform->Pump(platform->clock() + kQuitStepSeconds);
  }
}

/// The cloud `bytes` opened with the key of the game's store.
OpenedCloudCopy OpenWithTheStore(const std::string& bytes) {
  if (const auto& prefs = AppStatics().prefs) return OpenCloudCopy(*prefs, bytes);
  return {CloudCopyProblem::kNoKey, "the store is not open", {}};
}

// ---- the saved game's answers (main thread) --------------------------------------------------------

void SaveUpdate(SavedGameRequestStatus status) {
  engine::Log("SaveUpdate: " + std::string(games::StatusName(status)));
  Flags().services_is_running = false;
}

void SaveRead(SavedGameRequestStatus status, const std::string& bytes) {
  ServicesScriptStatics& flags = Flags();
  engine::Log("SaveRead: " + std::string(games::StatusName(status)));
  if (status == SavedGameRequestStatus::Success) {
    engine::Log("byte count: " + FormatInt(static_cast<int>(bytes.size())));
    ManagementAppStatics& s = AppStatics();
    if (bytes.empty()) {
      s.playerpref_data.clear();  // no copy yet
    } else if (OpenedCloudCopy opened = OpenWithTheStore(bytes); opened.problem == CloudCopyProblem::kNone) {
      // The scene start checks the records before anything of them is used (core/saved_game.h).
      s.playerpref_data = AsciiBytes(opened.joined);
    } else {
      // The device's game stays the one to play; the next save's commit replaces this copy.
      engine::Log("cloud saved game ignored: " + std::string(DescribeCloudProblem(opened.problem)) + " (" + opened.detail +
                  "); the game on this device is kept");
    }
    // Read, even when refused: saves go on committing to the cloud.
    flags.services_run = 1;
  } else {
    flags.services_run = 2;
  }
  flags.services_is_running = false;
}

void SaveGameOpened(SavedGameRequestStatus status, const games::SavedGameMetadata& game, bool saving,
                    const std::string& bytes) {
  ServicesScriptStatics& flags = Flags();
  engine::Log("SaveGameOpened: " + std::string(games::StatusName(status)));
  SimulatedGamesService* platform = Statics().platform.get();
  if (status != SavedGameRequestStatus::Success || !platform) {
    flags.services_is_running = false;
    flags.services_run = 2;
    return;
  }
  if (!saving) {
    platform->ReadBinaryData(game, [post = MainThread()](SavedGameRequestStatus s, const std::string& data) {
      post([s, data] { SaveRead(s, data); });
    });
  } else {
    platform->CommitUpdate(game, games::SavedGameMetadataUpdate{}, bytes,
                           [post = MainThread()](SavedGameRequestStatus s, const games::SavedGameMetadata&) {
                             post([s] { SaveUpdate(s); });
                           });
  }
}

void SignInResult(bool success) {
  ServicesScriptStatics& flags = Flags();
  if (success) {
    GoogleServicesScript::OpenSave(false);
    ServicesScript::Connected();
    flags.services_on = flags.services_allow = true;
  } else {
    engine::Log("sign-in failed");
    ServicesScript::Disconnected();
    flags.services_on = flags.services_allow = false;
  }
}

void SignOut() {
  ServicesScriptStatics& flags = Flags();
  flags.services_allow = flags.services_on = false;
  if (SimulatedGamesService* platform = Statics().platform.get()) platform->SignOut();
  ServicesScript::Disconnected();
}

}  // namespace

// ---- ServicesScript ---------------------------------------------------------------------------------

bool ServicesScript::StoreHasServices() {
  const std::string& store = AppStatics().installer_name;
  return store != "oppo" && store != "amazon";
}

bool ServicesScript::SignedIn() {
  SimulatedGamesService* platform = Statics().platform.get();
  return platform && platform->IsAuthenticated();
}

void ServicesScript::ReportScore(std::int64_t score, const std::string& leaderboard) {
  if (!SignedIn()) return;
  Statics().platform->ReportScore(score, leaderboard, nullptr);  // the result is not looked at
}

void ServicesScript::SwitchConnection() {
  engine::Log("SwitchConnection");
  if (SignedIn()) {
    SignOut();
    return;
  }
  if (!StoreHasServices()) return;
  ServicesScriptStatics& flags = Flags();
  flags.services_allow = flags.services_on = true;
  // The game is saved before the sign-in starts: a save now finds no account (it writes the
  // device only), so it must not come after the reset below, or the loading scene would find the
  // start-up read already given up and not wait for the cloud copy.
  if (ManagementApp* manager = ManagementApp::Running()) {
    manager->RestartGame(true);  // the loading scene comes at the end of this frame
  } else {
    engine::Log("SwitchConnection: no game to restart");
  }
  flags.services_run = 0;
  GoogleServicesScript::Initialize();
}

void ServicesScript::ShowAchievements() {
  if (SignedIn()) {
    Statics().platform->ShowAchievementsUI();
    return;
  }
  if (!StoreHasServices()) return;
  for (engine::GameObject* panel : engine::GameObject::FindAllIncludingInactive("Panel_ConnectServices"))
    panel->SetActive(true);
}

void ServicesScript::ShowLeaderbords() {
  if (SignedIn()) {
    Statics().platform->ShowLeaderboardUI();
    return;
  }
  if (!StoreHasServices()) return;
  for (engine::GameObject* panel : engine::GameObject::FindAllIncludingInactive("Panel_ConnectServices"))
    panel->SetActive(true);
}

void ServicesScript::Connected() { StyleConnectButton(engine::Color::Hex(0x5ed36a), "conectado"); }
void ServicesScript::Disconnected() { StyleConnectButton(engine::Color::White(), "conectar"); }

// ---- GoogleServicesScript ---------------------------------------------------------------------------

SimulatedGamesService* GoogleServicesScript::platform() { return Statics().platform.get(); }

void GoogleServicesScript::Initialize() {
  engine::Log("Initialize");
  GoogleServicesStatics& g = Statics();
  if (!g.platform) {
    engine::Runtime& runtime = engine::Runtime::Current();
    const SimulatedServices& world = SimulatedServices::Current();
    games::GamesConsole console;
    if (const auto& config = AppStatics().build_config) {
      try {
        console = games::ConsoleFor(*config);
      } catch (const engine::BuildConfigError& e) {
        engine::Log(std::string("the games service knows no achievements: ") + e.what());
      }
    }
    games::SimulatedGamesBehaviour behaviour;
    behaviour.signin = world.services_signin;
    behaviour.read = world.services_read;
    behaviour.read_delay = world.services_read_delay;
    behaviour.cloud_dir = CloudDir();
    // What the world put into the cloud before this run.
    if (world.services_cloud) {
      const games::CloudFolder cloud(behaviour.cloud_dir);
      std::string error;
      if (world.services_cloud->empty()) {
        error = cloud.RemoveSavedGame(kCloudSavedGameName);
      } else {
        // The world says the records; they reach the cloud in the form it says (sealed as the game
        // seals them unless it says otherwise).
        const auto& prefs = AppStatics().prefs;
        std::optional<std::string> bytes =
            prefs ? CloudCopyInForm(*prefs, *world.services_cloud, world.services_cloud_form) : std::nullopt;
        error = bytes ? cloud.WriteSavedGame(kCloudSavedGameName, *bytes)
                      : "no copy in the form \"" + world.services_cloud_form + "\" can be made";
      }
      if (!error.empty()) engine::Log("the world's cloud saved game is not in place: " + error);
    }
    g.platform = std::make_unique<SimulatedGamesService>(std::move(behaviour), std::move(console), ThreadSafeLog());
    games::ClientConfiguration configuration;
    configuration.saved_games = true;
    g.platform->InitializeInstance(configuration);
    g.platform->Activate();
    g.pump_system = runtime.AddSystem(engine::FramePhase::Systems, [platform = g.platform.get()](engine::Runtime& rt) {
      platform->Pump(rt.time().unscaledTime);
    });
  }
  FindConnectButton();
  SignIn();
}

void GoogleServicesScript::SignIn() {
  engine::Log("singIn()");
  SimulatedGamesService* platform = Statics().platform.get();
  if (!platform) return;
  platform->Authenticate([post = MainThread()](bool success) { post([success] { SignInResult(success); }); });
}

void GoogleServicesScript::OpenSave(bool saving) {
  ServicesScriptStatics& flags = Flags();
  engine::Log("OpenSave: " + FormatBool(saving));
  if (!SignedIn()) {
    flags.services_is_running = false;
    flags.services_run = 2;
    return;
  }
  // What is written is the saved game as it is now, sealed: a late start-up read that lands while
  // the write is under way must not change what reaches the cloud.
  std::string bytes;
  if (saving) {
    const ManagementAppStatics& s = AppStatics();
    std::optional<std::string> sealed = s.prefs ? SealCloudCopy(*s.prefs, AsciiBytes(s.playerpref_data)) : std::nullopt;
    if (!sealed) {
      engine::Log("the cloud saved game is not written: the store has no key to seal it with");
      flags.services_is_running = false;
      return;
    }
    bytes = std::move(*sealed);
  }
  flags.services_is_running = true;
  flags.services_is_saving = saving;
  Statics().platform->OpenWithAutomaticConflictResolution(
      kCloudSavedGameName, games::DataSource::ReadCacheOrNetwork, games::ConflictResolutionStrategy::UseMostRecentlySaved,
      [post = MainThread(), saving, bytes = std::move(bytes)](SavedGameRequestStatus status,
                                                              const games::SavedGameMetadata& game) {
        post([status, game, saving, bytes] { SaveGameOpened(status, game, saving, bytes); });
      });
  if (Statics().quitting) FinishCloudTransfer();
}

void GoogleServicesScript::ReportProgress(const std::string& name, int num, double total) {
  if (!SignedIn()) return;
  SimulatedGamesService* platform = Statics().platform.get();
  const bool board = name == "MotosRunning" || name == "MotosInventory";
  for (const AchievementReport& report : AchievementReports(name, num, total, board ? BoardModels() : std::vector<BoardModel>{})) {
    std::optional<std::string> id = Identifier("achievements", report.role);
    if (!id) continue;
    if (report.unlock()) {
      engine::Log("achievement " + report.role + ": unlocked");
      platform->ReportProgress(*id, 100, nullptr);
    } else {
      engine::Log("achievement " + report.role + ": +" + FormatInt(report.steps));
      platform->IncrementAchievement(*id, report.steps, nullptr);
    }
  }
}

void GoogleServicesScript::Awake() {
  GoogleServicesStatics& g = Statics();
  if (g.instance && g.instance.get() != this) {
    engine::Destroy(gameObject());  // a restart's loading scene brings a second copy
    return;
  }
  g.instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void GoogleServicesScript::Start() {
  if (Statics().instance.get() != this) return;
  engine::Log("After first Scene loaded");
  if (Flags().services_allow && StoreHasServices()) Initialize();
  else Flags().services_on = false;  // the loading scene does not wait for a cloud read
}

void GoogleServicesScript::OnApplicationQuit() {
  if (Statics().instance.get() != this) return;
  // Scripts hear the quit in the order they were made, this one before the game manager: the
  // transfer under way ends first, so the manager's quit save is not dropped for it, and that
  // save's own cloud write ends inside OpenSave.
  FinishCloudTransfer();
  Statics().quitting = true;
}

// ---- the hooks ------------------------------------------------------------------------------------

void GamesServicesHooks::ReportScore(std::int64_t score, const std::string& leaderboard) {
  ServicesScript::ReportScore(score, leaderboard);
}
void GamesServicesHooks::ReportProgress(const std::string& name, int num, double total) {
  GoogleServicesScript::ReportProgress(name, num, total);
}
void GamesServicesHooks::OpenSave(bool saving) { GoogleServicesScript::OpenSave(saving); }
void GamesServicesHooks::ShowLeaderboards() { ServicesScript::ShowLeaderbords(); }
void GamesServicesHooks::ShowAchievements() { ServicesScript::ShowAchievements(); }
void GamesServicesHooks::SwitchConnection() { ServicesScript::SwitchConnection(); }
void GamesServicesHooks::Connected() { ServicesScript::Connected(); }
void GamesServicesHooks::Disconnected() { ServicesScript::Disconnected(); }

}  // namespace game
