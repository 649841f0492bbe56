// trundlewick: the game in a window, or headless for tests and scenario files.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "data_folder.h"
#include "large_blocks.h"
#include "start_failure.h"
#include "stop_signals.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/platform/system_language.h"
#include "scenario/scenario_runner.h"

#ifdef TW_HAVE_GAME
#include "core/management_app.h"
#include "game_host.h"
#include "progress_copy_command.h"
#include "scenes/scenes.h"
#include "ui/sound_library.h"
#endif
#ifdef TW_HAVE_SDL
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/backend/sdl/sdl_mixer.h"
#include "engine/backend/sdl/window_backend.h"
#endif

namespace {

/// The data folder of this run, locked for it (see data_folder.h); nullptr after saying why not.
std::unique_ptr<app::DataFolder> OpenDataFolder(const app::Options& options) {
  std::string error, warning;
  auto folder = app::DataFolder::Open(options, error, warning);
  if (!folder) std::cerr << "trundlewick: " << error << "\n";
  if (!warning.empty()) std::cerr << "trundlewick: " << warning << "\n";
  return folder;
}

/// The device of this run from the command line, playing in `data_dir`.
bool SetUpDevice(engine::Runtime& runtime, const app::Options& options, const std::filesystem::path& data_dir) {
  engine::Device& device = runtime.device();
  device.data_dir = data_dir;
  runtime.log().MirrorToFile(device.data_dir / "game.log");
  runtime.log().EchoToStderr(options.verbose);
  // The phone's language is the system's unless the command line names one.
  device.system_language = options.language ? *options.language : engine::SystemLanguageFromEnvironment();
  if (options.installer) device.installer_package = *options.installer;
  if (options.app_id) device.application_id = *options.app_id;
  if (options.seed) runtime.rng().Seed(*options.seed);
  if (options.screen) {
    device.screen_width = options.screen->first;
    device.screen_height = options.screen->second;
  }
  return true;
}

int RunScenario(const app::Options& options) {
#ifdef TW_HAVE_GAME
  scenario::Host host = app::GameHost(options.assets_dir.empty() ? app::GameAssetsDir() : std::filesystem::path(options.assets_dir));
#ifdef TW_HAVE_SDL
  host.screenshot = [](engine::Runtime& runtime, const std::filesystem::path& png, std::string& error) {
    return engine::sdl::SaveScreenshot(runtime, png, error);
  };
  // Texts are measured with the fonts the screenshots draw with.
  host.start = [start = host.start](engine::Runtime& runtime, const scenario::World& world,
                                    const std::filesystem::path& data_dir) {
    engine::sdl::InstallTextMeasurer(runtime);
    start(runtime, world, data_dir);
  };
#endif
  std::optional<std::filesystem::path> data_dir, cloud_dir;
  if (!options.data_dir.empty()) data_dir = options.data_dir;
  if (!options.cloud_dir.empty()) cloud_dir = std::filesystem::absolute(options.cloud_dir);
  return scenario::RunScenarios(host, options.scenario, data_dir, std::cout, cloud_dir);
#else
  std::cerr << "trundlewick: this build has no game to run scenarios on\n";
  return 2;
#endif
}

/// Headless --screenshot: the last frame drawn by the software renderer.
int SaveHeadlessScreenshot(engine::Runtime& runtime, const std::string& png) {
#ifdef TW_HAVE_SDL
  std::string error;
  if (engine::sdl::SaveScreenshot(runtime, png, error)) {
    std::cout << "screenshot saved to " << png << "\n";
    return 0;
  }
  std::cerr << "trundlewick: " << error << "\n";
  return 1;
#else
  (void)runtime;
  std::cerr << "trundlewick: this build cannot draw, so it cannot save " << png << "\n";
  return 1;
#endif
}

/// How many frames a headless run plays: --frames N, else 600, or a --screenshot's --after seconds.
std::uint64_t HeadlessFrames(const app::Options& options) {
  if (options.frames) return static_cast<std::uint64_t>(*options.frames);
  if (options.screenshot.empty()) return 600;
  return static_cast<std::uint64_t>(std::llround(options.after / engine::HeadlessLoop::kFrameSeconds));
}

#ifdef TW_HAVE_SDL
/// The window of a window run from the command line. Only a player's game remembers where its
/// window was: a screenshot or a measurement opens at its given size and leaves no trace.
engine::sdl::WindowOptions WindowOptionsOf(const app::Options& options, bool offscreen) {
  engine::sdl::WindowOptions window;
  window.screenshot = options.screenshot;
  window.after = options.after;
  window.offscreen = offscreen;
  if (options.renderer == "gl") window.renderer = engine::sdl::RendererChoice::kOpenGl;
  if (options.renderer == "software") window.renderer = engine::sdl::RendererChoice::kSoftware;
  window.fullscreen = options.fullscreen;
  if (options.first_frame) window.quit_after_first_frame_of = "GameScene";
  window.report_frame_times = options.frame_times;
#ifdef TW_HAVE_GAME
  window.unpaced_scene = "Loading";  // the loading screen hands over to the game at once
#endif
  if (options.screen) {
    window.width = options.screen->first;
    window.height = options.screen->second;
  }
  if (app::PlaysThePlayersGame(options)) {
    window.settings_file = engine::DefaultConfigDir() / "window.conf";
    window.size_given = options.screen.has_value();
  }
  return window;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  app::ReturnLargeBlocksToTheSystem();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::ParseCommandLine(args, error);
  if (!options) {
    std::cerr << "trundlewick: " << error << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << app::HelpText();
    return 0;
  }
  if (options->version) {
    std::cout << app::VersionText();
    return 0;
  }
  if (!options->scenario.empty()) return RunScenario(*options);
  if (!options->export_save.empty() || !options->import_save.empty()) {
#ifdef TW_HAVE_GAME
    return app::RunProgressCopy(*options);
#else
    std::cerr << "trundlewick: this build has no game whose progress it could copy\n";
    return 1;
#endif
  }

#ifdef TW_HAVE_SDL
  // A picture needs no screen: without a display a --screenshot run draws into SDL's offscreen
  // video driver. Anything else would be a game nobody can see.
  const bool offscreen = !options->headless && !engine::sdl::DisplayAvailable();
  if (offscreen && options->screenshot.empty() && !options->first_frame) {
    std::cerr << app::NoDisplayText();
    return 1;
  }
#else
  if (!options->headless) {
    std::cerr << "trundlewick: this build has no window backend; run it with --headless --frames N\n";
    return 1;
  }
#endif

  // Made before the process and released after it: nothing of the game outlives the lock.
  std::unique_ptr<app::DataFolder> folder = OpenDataFolder(*options);
  if (!folder) return 1;
  engine::Runtime runtime;
  runtime.clock() = engine::WallClock::System();  // a real run lives on the real calendar
  if (!SetUpDevice(runtime, *options, folder->path())) return 1;
#ifdef TW_HAVE_GAME
  runtime.device().assets_dir = options->assets_dir.empty() ? app::GameAssetsDir() : std::filesystem::path(options->assets_dir);
  runtime.log().Write("assets: " + runtime.device().assets_dir.string());
  app::ConfigureSimulatedAds(runtime, *options, !options->headless);
  app::ConfigureSimulatedServices(runtime, *options, !options->headless);
#endif

  if (options->headless) {
#ifdef TW_HAVE_SDL
    if (!options->screenshot.empty()) engine::sdl::InstallTextMeasurer(runtime);  // lay texts out as drawn
#endif
    if (!app::StartTheGame(runtime, !options->screenshot.empty(), false)) return app::kExitCannotStart;
    engine::HeadlessLoop loop(runtime);
    app::CatchStopSignals();  // Ctrl+C and SIGTERM end the run with the game's save
    app::RunFramesUntilStopped(runtime, loop, HeadlessFrames(*options));
    int status = 0;
    if (!options->screenshot.empty()) status = SaveHeadlessScreenshot(runtime, options->screenshot);
    runtime.SendApplicationQuit();
    std::cout << "ran " << runtime.time().frameCount << " frames (" << runtime.time().unscaledTime << " s)\n";
    return app::WithSaveStatus(status);
  }

#ifdef TW_HAVE_SDL
#ifdef TW_HAVE_GAME
  // The secure store's key is derived while the sound device and the window open.
  std::future<void> store_key = game::ManagementApp::DeriveStoreKeyAhead(runtime.device().assets_dir);
  // The sound device opens at the music's own rate, on a thread of its own.
  engine::sdl::BeginSdlMixer(game::kMusicSampleRate);
#else
  engine::sdl::BeginSdlMixer();
#endif
  engine::sdl::WindowOptions window = WindowOptionsOf(*options, offscreen);
  window.started = started;
  // SDL starts its parts one at a time: the window's after the sound device's.
  engine::sdl::InstallSdlMixer();
  // The game starts once the window is made, before it shows.
  window.before_first_frame = [&runtime, offscreen] {
    engine::sdl::InstallTextMeasurer(runtime);
    return app::StartTheGame(runtime, true, !offscreen) ? 0 : app::kExitCannotStart;
  };
  int status = engine::sdl::RunWindow(runtime, window);
  engine::sdl::CloseSdlMixer();
  return app::WithSaveStatus(status);
#else
  (void)started;
  return 0;
#endif
}
