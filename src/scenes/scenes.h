// The game's two scenes and how a game process starts.
#pragma once

namespace engine {
class Runtime;
}

namespace game {

/// Makes the scenes "Loading" and "GameScene" loadable in `runtime` (once; later calls do nothing).
void RegisterScenes(engine::Runtime& runtime);

/// Starts a game process: registers the scenes when needed, runs the game manager's step
/// before the first scene (the secure store opens in the device's data folder with the
/// password and salt of config/build.json in its assets folder), then loads "Loading", which
/// hands over to "GameScene". Throws (a std::exception whose message names the file and what is
/// wrong) when the game cannot start: engine::BuildConfigError for a missing or incomplete
/// build configuration, a DataFileError for a bad motos.json or rewards.json, LanguageFileError
/// for an unusable English language file, a JSON error for a bad sprite manifest.
void StartProcess(engine::Runtime& runtime);

}  // namespace game
