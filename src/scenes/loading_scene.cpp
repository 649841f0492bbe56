#include "scenes/loading_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"

namespace game {

void LoadingHandOver::Start() {
  loadingAsyncOperation = engine::Runtime::Current().scenes().LoadSceneAsync("GameScene");
}

void BuildLoadingScene() {
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  camera->AddComponent<engine::Camera>()->orthographicSize = 3.2f;
  engine::GameObject::Create("Loading")->AddComponent<LoadingHandOver>();
}

}  // namespace game
