// trundlewick: the game in a window, or headless for tests and scenario files.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "start_failure.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/platform/system_language.h"
#include "scenario/scenario_runner.h"

#ifdef TW_HAVE_GAME
#include "game_host.h"
#include "scenes/scenes.h"
#endif
#ifdef TW_HAVE_SDL
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/backend/sdl/sdl_mixer.h"
#include "engine/backend/sdl/window_backend.h"
#endif

namespace {

/// The device of this run from the command line.
bool SetUpDevice(engine::Runtime& runtime, const app::Options& options) {
  engine::Device& device = runtime.device();
  device.data_dir = options.data_dir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.data_dir);
  std::error_code ec;
  std::filesystem::create_directories(device.data_dir, ec);
  if (ec) {
    std::cerr << "trundlewick: cannot create the data folder " << device.data_dir << ": " << ec.message() << "\n";
    return false;
  }
  runtime.log().MirrorToFile(device.data_dir / "game.log");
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
  std::optional<std::filesystem::path> data_dir;
  if (!options.data_dir.empty()) data_dir = options.data_dir;
  return scenario::RunScenarios(host, options.scenario, data_dir, std::cout);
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

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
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
  if (!options->scenario.empty()) return RunScenario(*options);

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

  engine::Runtime runtime;
  runtime.clock() = engine::WallClock::System();  // a real run lives on the real calendar
  if (!SetUpDevice(runtime, *options)) return 1;
#ifdef TW_HAVE_GAME
  runtime.device().assets_dir = options->assets_dir.empty() ? app::GameAssetsDir() : std::filesystem::path(options->assets_dir);
#endif

  if (options->headless) {
#ifdef TW_HAVE_SDL
    if (!options->screenshot.empty()) engine::sdl::InstallTextMeasurer(runtime);  // lay texts out as drawn
#endif
    if (!app::StartTheGame(runtime, !options->screenshot.empty(), false)) return app::kExitCannotStart;
    engine::HeadlessLoop loop(runtime);
    if (options->screenshot.empty()) {
      loop.RunFrames(static_cast<std::uint64_t>(options->frames.value_or(600)));
    } else if (options->frames) {
      loop.RunFrames(static_cast<std::uint64_t>(*options->frames));
    } else {
      loop.RunSeconds(options->after);
    }
    int status = 0;
    if (!options->screenshot.empty()) status = SaveHeadlessScreenshot(runtime, options->screenshot);
    runtime.SendApplicationQuit();
    std::cout << "ran " << runtime.time().frameCount << " frames (" << runtime.time().unscaledTime << " s)\n";
    return app::WithSaveStatus(status);
  }

#ifdef TW_HAVE_SDL
  engine::sdl::BeginSdlMixer();  // the device opens while the game starts
  runtime.log().EchoToStderr(true);
  engine::sdl::WindowOptions window;
  window.screenshot = options->screenshot;
  window.after = options->after;
  window.offscreen = offscreen;
  window.software = options->software;
  if (options->first_frame) window.quit_after_first_frame_of = "GameScene";
  window.started = started;
  if (options->screen) {
    window.width = options->screen->first;
    window.height = options->screen->second;
  }
  engine::sdl::InstallTextMeasurer(runtime);
  if (!app::StartTheGame(runtime, true, !offscreen)) {
    engine::sdl::CloseSdlMixer();
    return app::kExitCannotStart;
  }
  engine::sdl::InstallSdlMixer();
  int status = engine::sdl::RunWindow(runtime, window);
  engine::sdl::CloseSdlMixer();
  return app::WithSaveStatus(status);
#else
  (void)started;
  return 0;
#endif
}
