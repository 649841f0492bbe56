// The loading scene "Loading": the first scene of a run and the one a restart loads again. Its
// Loading script drives the Loader, whose routine (on "Loading Game Object") waits for the text
// table, then for the advertising consent answer (and initialises the ad SDK), then for the
// start-up read of the cloud saved game (at most 13 s, checked once a second of real time, and
// only while the player is signed in or signing in), then loads "GameScene" asynchronously while
// the bar and its percentage follow the load. The status line "Text_Charging" says what it waits
// for. The loading scene also makes the run's persistent objects: the localisation manager, the
// ad controller and the games service.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace game {

/// The scene loader: a pending start action and the running asynchronous load, per process.
struct Loader {
  enum class Scene { GameScene = 0, Loading = 1 };

  std::function<void()> onLoaderCallbacK;
  std::shared_ptr<engine::AsyncOperation> loadingAsyncOperation;

  /// The loader of the current process.
  static Loader& Current();
  /// Prepares the start action that makes "Loading Game Object" and starts the loading routine for
  /// `scene` on it.
  static void Load(Scene scene);
  /// Runs the pending start action once.
  static void LoaderCallback();
  /// The load's progress, 0 to 1 (0 before it has started).
  static float GetLoadingProgress();
};

/// The loading scene's script: when the scene starts it prepares the load of "GameScene"; its
/// first frame starts it; every frame the bar and its percentage show the progress.
class Loading final : public engine::Component {
  TW_COMPONENT(Loading)
 public:
  bool isFirstUpdate = true;

  void Start() override;
  void Update() override;
};

/// Builds the objects of the loading scene.
void BuildLoadingScene();

}  // namespace game
