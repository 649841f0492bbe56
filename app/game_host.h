// How the scenario runner drives this game: a process starts like the real app (the step before
// the first scene, "Loading", then "GameScene"), and its saved records are read from the live
// secure store or from the one on disk.
#pragma once

#include <filesystem>

#include "scenario/scenario_runner.h"

namespace app {

/// The game's assets folder: "assets" next to the executable when the game is installed, else
/// the repository's assets folder of this build.
std::filesystem::path GameAssetsDir();

/// The scenario host of the game, reading its data, language files and pictures from `assets_dir`.
scenario::Host GameHost(std::filesystem::path assets_dir = GameAssetsDir());

}  // namespace app
