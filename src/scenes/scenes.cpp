#include "scenes/scenes.h"

#include <filesystem>

#include "core/management_app.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_manifest.h"
#include "scenes/game_scene.h"
#include "scenes/loading_scene.h"

namespace game {

void RegisterScenes(engine::Runtime& runtime) {
  engine::SceneManager& scenes = runtime.scenes();
  if (!scenes.IsRegistered("Loading")) scenes.Register("Loading", BuildLoadingScene);
  if (!scenes.IsRegistered("GameScene")) scenes.Register("GameScene", BuildGameScene);
}

void StartProcess(engine::Runtime& runtime) {
  engine::Runtime::MakeCurrent(&runtime);
  engine::InstallSpriteManifest(runtime, runtime.device().assets_dir);
  RegisterScenes(runtime);
  std::error_code ec;
  std::filesystem::create_directories(runtime.device().data_dir, ec);
  ManagementApp::BeforeFirstSceneLoad(runtime);
  runtime.scenes().LoadScene("Loading");
}

}  // namespace game
