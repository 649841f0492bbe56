/*
 * Connects the game to the scenario runner and applies command-line choices to the simulated
 * services. GameHost returns a set of callbacks: start prepares a runtime and launches the game in
 * it, ready and start_failure report how that went, and the others read or write saved records,
 * look up reminders and run developer commands. The callbacks share a HostState reached through
 * the runtime's Statics, which start and its scene listener fill in. The two Configure functions
 * write to the same SimulatedServices object that start fills from a scenario's world, so
 * whichever runs later wins for the fields it sets.
 */
#include "game_host.h"

#include <exception>
#include <iostream>
#include <string>

#include "core/state/app_statics.h"
#include "engine/core/runtime.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "start_failure.h"
#include "scenes/feedback_commands.h"
#include "scenes/turbo_commands.h"
#include "scenes/scenes.h"
#include "services/platform/simulated_notifications.h"
#include "services/simulated_services.h"

namespace app {

namespace fs = std::filesystem;

namespace {

/// When "GameScene" last finished loading in a process, to tell when it has run a frame.
struct HostState {
  // Describes the latest load only: loading any other scene sets it back to false.
  bool game_scene_loaded = false;
  // The frame count at the latest scene load, whichever scene it was; ready compares the current
  // count with it.
  std::uint64_t loaded_at_frame = 0;
  std::optional<std::string> start_failure;  // why the game could not start
};

// Linux keeps a link to the running program at /proc/self/exe, so the answer does not depend on
// the working directory. An empty path means the link could not be read.
fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

/// The store on disk in `data_dir`, opened with the build's password and salt.
std::unique_ptr<engine::SecurePrefs> OpenStoreOnDisk(const fs::path& data_dir, const fs::path& assets_dir) {
  // A failure to load the configuration or make the store ends as a printed message and a null
  // pointer, which read_record turns into nullopt and write_record into false.
  try {
    engine::BuildConfig config = engine::BuildConfig::Load(assets_dir);
    return std::make_unique<engine::SecurePrefs>(data_dir, std::string(engine::SecurePrefs::kDefaultFileName),
                                                 config.GetString("secure_store.password"),
                                                 config.GetString("secure_store.salt"));
  } catch (const std::exception& e) {
    std::cerr << "trundlewick: " << e.what() << "\n";
    return nullptr;
  }
}

// A store object can exist without usable contents; these three sources mark that, and read_record
// then reports no value at all.
bool Readable(const engine::SecurePrefs& prefs) {
  auto source = prefs.source();
  return source != engine::SecurePrefs::Source::kReset && source != engine::SecurePrefs::Source::kNoKey &&
         source != engine::SecurePrefs::Source::kNotRead;
}

}  // namespace

// With the program in /opt/game/bin this tries /opt/game/bin/assets, then
// /opt/game/share/trundlewick/assets. A folder counts only if it has a "config" folder inside, so
// an unrelated "assets" is passed over.
fs::path GameAssetsDir() {
  const fs::path exe_dir = ExecutableDir();
  const fs::path installed = exe_dir.parent_path() / "share" / "trundlewick" / "assets";
  std::error_code ec;
  for (const fs::path& candidate : {exe_dir / "assets", installed})
    if (!exe_dir.empty() && fs::is_directory(candidate / "config", ec)) return candidate;
  return installed;  // missing: the first read of it says so
}

scenario::Host GameHost(fs::path assets_dir) {
  scenario::Host host;
  // The callbacks outlive this function, so they capture assets_dir by copy.
  host.start = [assets_dir](engine::Runtime& runtime, const scenario::World& world, const fs::path& data_dir) {
    engine::Runtime::MakeCurrent(&runtime);
    // The folders and simulated services are set before StartProcess, so that the game's start
    // already finds them.
    runtime.device().data_dir = data_dir;
    runtime.device().assets_dir = assets_dir;

    game::SimulatedServices& simulated = runtime.Statics<game::SimulatedServices>();
    simulated.ads_fill = world.ads_fill;
    simulated.ads_video = world.ads_video;
    simulated.ads_consent = world.ads_consent;
    simulated.ads_player = world.ads_player;
    simulated.services_signin = world.services_signin;
    // The world's cloud saved game, when the scenario says one ("": none), else the cloud as it is.
    if (world.services_cloud_set) simulated.services_cloud = world.services_cloud.value_or("");
    simulated.services_cloud_form = world.services_cloud_form;
    simulated.services_read = world.services_read;
    simulated.services_read_delay = world.services_read_delay;
    simulated.cloud_dir = world.cloud_dir;

    // Registered before StartProcess so that no scene loaded during the start is missed. The
    // listener holds the runtime by reference.
    runtime.scenes().AddSceneLoadedListener([&runtime](const std::string& name) {
      HostState& state = runtime.Statics<HostState>();
      state.game_scene_loaded = name == "GameScene";
      state.loaded_at_frame = runtime.time().frameCount;
    });
    std::string why;
    if (!StartOrReport(runtime, [&] { game::StartProcess(runtime); }, why)) {
      // start returns nothing, so the reason is kept here for the start_failure callback to hand
      // out.
      runtime.Statics<HostState>().start_failure = "the game could not start: " + why;
      return;
    }
  };

  host.start_failure = [](engine::Runtime& runtime) { return runtime.Statics<HostState>().start_failure; };

  host.ready = [](engine::Runtime& runtime) {
    const HostState& state = runtime.Statics<HostState>();
    // Strictly greater, so the scene has had a frame since loading: loaded at frame 120, it is
    // ready from 121. The active scene is checked too, as the load alone does not prove that it is
    // the current one.
    return state.game_scene_loaded && runtime.scenes().activeSceneName() == "GameScene" &&
           runtime.time().frameCount > state.loaded_at_frame;
  };

  host.read_record = [assets_dir](engine::Runtime* process, const fs::path& data_dir,
                        const std::string& key) -> std::optional<std::string> {
    // A running game answers from its own store. The one on disk is opened only when there is no
    // process or its store does not exist yet.
    if (process) {
      const auto& prefs = process->Statics<game::ManagementAppStatics>().prefs;
      if (prefs) return prefs->GetString(key);
    }
    auto prefs = OpenStoreOnDisk(data_dir, assets_dir);
    if (!prefs || !Readable(*prefs)) return std::nullopt;
    return prefs->GetString(key);
  };

  // The reminders the simulated local-notifications service keeps in the data folder.
  host.notification_title = [](engine::Runtime& runtime, const fs::path& data_dir,
                               const std::string& id) -> std::optional<std::string> {
    for (const auto& pending : game::notifications::ReadPending(game::notifications::ScheduleFile(data_dir), runtime.Now()))
      if (std::to_string(pending.id) == id) return pending.title;
    return std::nullopt;
  };

  // The game's developer commands (reward effects on their own, a turbo pickup).
  host.command = [](engine::Runtime& runtime, const std::vector<std::string>& words) {
    engine::Runtime::MakeCurrent(&runtime);
    // An empty result means the words were not a feedback command, and they are then offered to
    // the turbo commands.
    if (auto done = game::RunFeedbackCommand(words)) return done;
    return game::RunTurboCommand(words);
  };

  // Works on the store on disk and takes no process, unlike read_record. The result is that of
  // Save, so true means the value was written out.
  host.write_record = [assets_dir](const fs::path& data_dir, const std::string& key, const std::string& value) {
    auto prefs = OpenStoreOnDisk(data_dir, assets_dir);
    if (!prefs) return false;
    prefs->SetString(key, value);
    return prefs->Save();
  };
  return host;
}

void ConfigureSimulatedAds(engine::Runtime& runtime, const Options& options, bool window) {
  game::SimulatedServices& simulated = runtime.Statics<game::SimulatedServices>();
  simulated.ads_player = window;
  // The window's default goes in first so that an explicit --ads-video replaces it; fields without
  // an option keep what they held.
  if (window) simulated.ads_video = "player";
  if (options.ads_fill) simulated.ads_fill = *options.ads_fill;
  if (options.ads_video) simulated.ads_video = *options.ads_video;
  if (options.ads_consent) simulated.ads_consent = *options.ads_consent;
}

void ConfigureSimulatedServices(engine::Runtime& runtime, const Options& options, bool window) {
  game::SimulatedServices& simulated = runtime.Statics<game::SimulatedServices>();
  // Without the option, signing in works in a window and fails elsewhere.
  simulated.services_signin = options.services_signin.value_or(window);
  if (options.services_read) simulated.services_read = *options.services_read;
  // A failing read wins over a delay. "--services-read ok --services-read-delay 2" becomes "delay"
  // with 2 seconds, while "fail" stays "fail" and the seconds are ignored.
  if (options.services_read_delay && simulated.services_read != "fail") {
    simulated.services_read = "delay";
    simulated.services_read_delay = *options.services_read_delay;
  }
  // Made absolute now, so a later change of working directory cannot move the cloud folder.
  if (!options.cloud_dir.empty()) simulated.cloud_dir = fs::absolute(options.cloud_dir);
}

}  // namespace app
