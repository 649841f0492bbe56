#include "ui/resize_aspect.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace game {

void ResizeAspect::Start() {
  engine::GameObject* object = engine::GameObject::Create("BackGround_Camera");
  auto* camera = object->AddComponent<engine::Camera>();
  camera->depth = -10;      // painted before the game's camera
  camera->cullingMask = 0;  // no objects, only its background
  camera->backgroundColor = engine::Color::Black();
  camera->clearsToColor = true;
}

}  // namespace game
