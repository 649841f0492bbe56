// ManagementApp: the game manager on "pista2". It owns the state of the game (GameState, made
// with a new game's values and filled from the saved game when the scene starts) and runs its
// life: the step before the first scene, the scene start that reads the saved game and brings the
// board and the screen into their saved state, saving on pause and quit, and the restart.
//
// What the game does with its state lives with the topic: money.h, currencies.h, level.h,
// saved_game.h, catalogue.h, reports.h; the subsystems above the core are reached through
// subsystem_hooks.h. Scripts get the state with RunningGame() and need not include this header.
#pragma once

#include <array>
#include <filesystem>
#include <future>
#include <string>

#include "core/state/game_state.h"
#include "engine/core/component.h"
#include "engine/platform/wall_clock.h"

namespace engine {
class Runtime;
}

namespace game {

class ManagementApp final : public engine::Component {
  TW_COMPONENT(ManagementApp)
 public:
  GameState state;

  /// The game manager of the running game scene, or nullptr.
  static ManagementApp* Running();

  /// Once per process, before the first scene loads: frame rate, number culture, installing
  /// store, the secure store opened with the build's password and salt, the "services" record.
  /// Throws engine::BuildConfigError when the build configuration is missing or incomplete.
  static void BeforeFirstSceneLoad(engine::Runtime& runtime);
  /// Starts deriving the secure store's key from the password and salt of the build
  /// configuration in `assets_dir` on a thread of its own, so that BeforeFirstSceneLoad finds it
  /// made while the window and the sound device open. A configuration that cannot be read
  /// starts nothing (BeforeFirstSceneLoad then says why the game cannot start); the future is
  /// ready once the derivation has ended.
  static std::future<void> DeriveStoreKeyAhead(const std::filesystem::path& assets_dir);

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  /// Restarts the game scene through "Loading"; with `save` it first writes the saved game.
  void RestartGame(bool save);

 private:
  // Steps of the scene start.
  void PlaceScreenElements();
  /// The four records moto, slot, money, others of the copy the start reads.
  std::array<std::string, 4> ChooseSavedGame();
  void AdvanceDailyRewards(engine::UtcTime now);
  void OfferOfflineEarnings();
  void HideWhatTheGuideHasNotIntroduced();
  void EnableStartScripts();
  void StartMusic(bool mute);
};

}  // namespace game
