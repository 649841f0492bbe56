#include "scenes/counters_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "scenes/effect_templates.h"
#include "ui/adding_effect.h"
#include "ui/effects.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Vec2 kTopLeft{0, 1};

GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  GameObject* g = engine::CreateUiObject(name, parent);
  auto* rect = g->GetComponent<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(offset);
  return g;
}

engine::Text* Label(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                    const std::string& text, int font_size, engine::TextAlign align = engine::TextAlign::Center) {
  auto* label = Element(name, parent, anchor, offset, size)->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = font_size;
  label->alignment = align;
  label->bold = true;
  label->wrap = false;
  label->color = Color::White();
  label->outline = Color::Hex(0x1d2b3a, 0.85f);
  label->raycastTarget = false;
  return label;
}

engine::Image* Picture(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                       const std::string& sprite) {
  auto* image = Element(name, parent, anchor, offset, size)->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

/// The counters a main screen may lack: plain, at the top left, in the places the main screen
/// keeps for them.
void AddMissingCounters(GameObject* canvas) {
  if (!GameObject::FindIncludingInactive("Box_level")) {
    auto* box = Element("Box_level", canvas, kTopLeft, {150, -82}, {252, 116});
    box->AddComponent<engine::Image>()->sprite = "UI/hud_pill";
    box->AddComponent<engine::Button>();
    Picture("Image_Level_Star", box, {0, 0.5f}, {58, 2}, {110, 110}, "Icons/star");
    Label("display_level", box, {0, 0.5f}, {58, -2}, {80, 56}, "0", 40);
    auto* fill = Picture("progress_level", box, {0, 0.5f}, {180, -22}, {112, 30}, "UI/progress_fill_gold");
    fill->preserveAspect = false;
    fill->type = engine::ImageType::Filled;
    fill->SetFillAmount(0);
  }
  if (!GameObject::FindIncludingInactive("display_screws"))
    Label("display_screws", canvas, kTopLeft, {190, -184}, {180, 60}, "0", 40, engine::TextAlign::Left);
  if (!GameObject::FindIncludingInactive("display_wheels"))
    Label("display_wheels", canvas, kTopLeft, {190, -270}, {180, 60}, "0", 40, engine::TextAlign::Left);

  // The equipment factors, under the wheels: an icon and the bonus of each line.
  struct Factor {
    const char* label;
    const char* icon;
    const char* shown;  // what a player without upgrades sees
  };
  const Factor factors[] = {{"display_speed", "Icons/speed", "+0%"},
                            {"display_earning", "Icons/earning", "+0%"},
                            {"display_discount", "Icons/discount", "0%"}};
  bool any = false;
  for (const Factor& f : factors) any = any || GameObject::FindIncludingInactive(f.label);
  if (any) return;
  // A column between the counters and the money, above the road: an icon and the bonus of each
  // line, room for "+150%".
  GameObject* column = Element("Box_factors", canvas, kTopLeft, {320, -128}, {148, 204});
  for (int i = 0; i < 3; ++i) {
    const float y = -34.f - 68.f * static_cast<float>(i);  // from the column's top edge
    Picture(std::string("Image_") + factors[i].label, column, {0, 1}, {22, y}, {44, 44}, factors[i].icon);
    Label(factors[i].label, column, {0, 1}, {98, y}, {100, 48}, factors[i].shown, 30, engine::TextAlign::Left);
  }
}

/// A receiver of reward particles that stays over the counter `target`.
GameObject* Receiver(const char* name, GameObject* canvas, const char* target, bool counts) {
  GameObject* plane = canvas ? engine::CreateUiObject(name, canvas) : GameObject::Create(name);
  if (canvas) plane->GetComponent<engine::RectTransform>()->SetSizeDelta({10, 10});
  plane->AddComponent<ScreenPointAnchor>()->target = target;
  if (counts) plane->AddComponent<AddingEffect>();
  return plane;
}

}  // namespace

void BuildCounters() {
  GameObject* hud = GameObject::FindIncludingInactive("Canvas_UI_PINNED");
  if (!hud) {
    hud = engine::CreateUiObject("Canvas_Counters", nullptr);
    hud->AddComponent<engine::Canvas>();
  }
  AddMissingCounters(hud);

  // Receivers in the world for the effects that fly over the board, in the interface for the
  // flights out of the panels.
  Receiver(kMoneyReceiver, nullptr, "Box_money", true);
  Receiver(kLevelReceiver, nullptr, "display_level", true);
  GameObject* receivers = engine::CreateUiObject("Canvas_Receivers", nullptr);
  receivers->AddComponent<engine::Canvas>();
  Receiver(kScrewsReceiver, receivers, "display_screws", true);
  Receiver(kPanelMoneyReceiver, receivers, "Box_money", false);

  if (GameObject* manager = GameObject::Find("pista2"))
    if (auto* effects = manager->GetComponent<ParticleEffects>()) ConnectEffects(*effects);
}

}  // namespace game
