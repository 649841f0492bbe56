// How the scenario runner drives this game: a process starts like the real app (the step before
// the first scene, "Loading", then "GameScene"), and its saved records are read from the live
// secure store or from the one on disk.
#pragma once

#include <filesystem>

#include "command_line.h"

#include "scenario/scenario_runner.h"

namespace app {

/// The game's assets folder, found from where the executable is: "assets" beside it (an unpacked
/// folder), else "../share/trundlewick/assets" as `cmake --install` lays the game out. The build
/// tree has the same layout, its share folder leading to the repository's assets; no path of the
/// machine that built the game is compiled in.
std::filesystem::path GameAssetsDir();

/// The scenario host of the game, reading its data, language files and pictures from `assets_dir`.
scenario::Host GameHost(std::filesystem::path assets_dir = GameAssetsDir());

/// The simulated ad network of a run started from the command line: a window lets the player watch
/// or close adverts and answer the consent form; the options of `options` set the rest.
void ConfigureSimulatedAds(engine::Runtime& runtime, const Options& options, bool window);

/// The simulated games service of a run started from the command line: in a window the player
/// signs in (other runs fail to, as a scenario's world does by default); the cloud folder is
/// --cloud-dir or "cloud" in the data folder; the options of `options` set the rest.
void ConfigureSimulatedServices(engine::Runtime& runtime, const Options& options, bool window);

}  // namespace app
