#include "scenes/game_scene.h"

#include "core/management_app.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

engine::Text* AddLabel(engine::GameObject* parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                       engine::Vec2 size, int font_size, engine::TextAlign align) {
  engine::GameObject* g = engine::CreateUiObject(std::move(name), parent);
  auto* rect = g->GetComponent<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->sizeDelta = size;
  rect->SetAnchoredPosition(position);
  auto* text = g->AddComponent<engine::Text>();
  text->fontSize = font_size;
  text->alignment = align;
  text->bold = true;
  text->wrap = false;
  text->color = engine::Color::White();
  text->outline = engine::Color::Hex(0x1d2b3a, 0.85f);
  text->raycastTarget = false;
  return text;
}

/// A full-screen panel that starts hidden; its Part gives it its content and script.
engine::GameObject* AddHiddenPanel(engine::GameObject* canvas, std::string name) {
  engine::GameObject* panel = engine::CreateUiObject(std::move(name), canvas);
  auto* rect = panel->GetComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->sizeDelta = {0, 0};
  panel->SetActive(false);
  return panel;
}

}  // namespace

void BuildGameScene() {
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  camera->AddComponent<engine::Camera>()->orthographicSize = 3.2f;

  // The game manager; the board script joins it on the same object.
  engine::GameObject::Create("pista2")->AddComponent<ManagementApp>();

  engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr);
  canvas->AddComponent<engine::Canvas>();

  // The money counters, placed over the world point (0.25, 2.7) when the scene starts.
  engine::GameObject* box_money = engine::CreateUiObject("Box_money", canvas);
  box_money->GetComponent<engine::RectTransform>()->sizeDelta = {440, 150};
  AddLabel(box_money, "display_money", {0.5f, 0.5f}, {0, 30}, {440, 80}, 60, engine::TextAlign::Center);
  AddLabel(box_money, "display_money_persec", {0.5f, 0.5f}, {0, -42}, {440, 50}, 34, engine::TextAlign::Center);

  AddLabel(canvas, "display_screws", {0, 1}, {170, -70}, {260, 70}, 44, engine::TextAlign::Left);
  AddLabel(canvas, "display_wheels", {1, 1}, {-170, -70}, {260, 70}, 44, engine::TextAlign::Right);

  // Panels the scene start opens.
  AddHiddenPanel(canvas, "Panel_Bonification");
  AddHiddenPanel(canvas, "Panel_Connection");
  AddHiddenPanel(canvas, "Panel_Animated");
}

}  // namespace game
