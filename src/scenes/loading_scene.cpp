#include "scenes/loading_scene.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "localisation/localization_manager.h"
#include "scenes/ui_builder.h"
#include "ui/resize_aspect.h"

namespace game {

void LoadingHandOver::Start() {
  loadingAsyncOperation = engine::Runtime::Current().scenes().LoadSceneAsync("GameScene");
}

void LoadingHandOver::Update() {
  float progress = loadingAsyncOperation ? loadingAsyncOperation->progress : 0.f;
  if (auto* bar = engine::FindUi<engine::Image>("Image_ProgressBar")) bar->SetFillAmount(progress);
  if (auto* text = engine::FindUi<engine::Text>("Text_ProgressBar"))
    text->SetText(std::to_string(static_cast<int>(std::lround(progress * 100))) + "%");
}

void BuildLoadingScene() {
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  auto* game_camera = camera->AddComponent<engine::Camera>();
  game_camera->orthographicSize = 3.2f;
  game_camera->backgroundColor = engine::Color::Hex(0x2f8f3f);
  camera->AddComponent<ResizeAspect>();
  // The text table: loads at once and stays for the whole run (a restart's copy removes itself).
  engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
  engine::GameObject::Create("Loading")->AddComponent<LoadingHandOver>();

  // The look: the grass and road of the game behind a title, a moto, the bar and a status line.
  auto* backdrop = engine::GameObject::Create("Loading_Background")->AddComponent<engine::SpriteRenderer>();
  backdrop->sprite = "Track/background";
  backdrop->sortingOrder = -10;
  auto* road = engine::GameObject::Create("Loading_Road")->AddComponent<engine::SpriteRenderer>();
  road->sprite = "Track/road";
  road->sortingOrder = -9;

  using game::ui::Place;
  engine::GameObject* canvas = engine::CreateUiObject("Canvas_Loading", nullptr);
  canvas->AddComponent<engine::Canvas>();
  engine::Vec2 centre{0.5f, 0.5f};
  ui::Picture("Image_Loading_Rays", canvas, {centre, {0, 300}, {900, 900}}, "UI/rays")->color = engine::Color{1, 1, 1, 0.55f};
  ui::Picture("Image_Loading_Moto", canvas, {centre, {0, 300}, {260, 520}}, "Motos/variants/Moto42");
  engine::Text* title = ui::Label("Text_Title", canvas, {centre, {0, 720}, {980, 170}}, "Trundlewick", 132);
  title->outline = engine::Color::Hex(0x14233a);
  title->color = engine::Color::Hex(0xffd84a);
  ui::Picture("Image_ProgressBar_Frame", canvas, {centre, {0, -420}, {760, 84}}, "UI/progress_frame", true);
  engine::Image* fill = ui::Picture("Image_ProgressBar", canvas, {centre, {0, -420}, {760, 84}}, "UI/progress_fill", true);
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->SetFillAmount(0);
  ui::Label("Text_ProgressBar", canvas, {centre, {0, -420}, {300, 70}}, "0%", 48);
  ui::Label("Text_Charging", canvas, {centre, {0, -540}, {980, 80}}, "", 44);
}

}  // namespace game
