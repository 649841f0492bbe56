// trundlewick: the game in a window, or headless for tests and scenario files.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"

int main(int argc, char** argv) {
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

  engine::Runtime runtime;
  engine::Device& device = runtime.device();
  device.data_dir = options->data_dir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options->data_dir);
  std::error_code ec;
  std::filesystem::create_directories(device.data_dir, ec);
  if (ec) {
    std::cerr << "trundlewick: cannot create the data folder " << device.data_dir << ": " << ec.message() << "\n";
    return 1;
  }
  runtime.log().MirrorToFile(device.data_dir / "game.log");
  if (options->language) device.system_language = *options->language;
  if (options->installer) device.installer_package = *options->installer;
  if (options->app_id) device.application_id = *options->app_id;
  if (options->seed) runtime.rng().Seed(*options->seed);
  if (options->screen) {
    device.screen_width = options->screen->first;
    device.screen_height = options->screen->second;
  }

  if (!options->headless) {
    std::cout << "trundlewick: this build has no window backend yet; run it headless with --headless --frames N\n";
    return 0;
  }
  engine::HeadlessLoop loop(runtime);
  auto frames = static_cast<std::uint64_t>(options->frames.value_or(60));
  loop.RunFrames(frames);
  runtime.SendApplicationQuit();
  std::cout << "ran " << runtime.time().frameCount << " frames (" << runtime.time().unscaledTime << " s)\n";
  return 0;
}
