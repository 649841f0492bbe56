#include "scenes/guide_panels.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "guide/guide_scripts.h"
#include "localisation/localized_text.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;
using ui::Place;

namespace {

const Vec2 kCentre{0.5f, 0.5f};

/// A dialogue panel: its name after "Panel_Dialogue_", its text and the picture of what it teaches.
struct DialogueContent {
  const char* name;
  const char* text_key;
  const char* icon;
};

constexpr DialogueContent kDialogues[] = {
    {"Run", "dialogue_run", "Icons/line"},
    {"Sprint", "dialogue_sprint", "Icons/speed"},
    {"Merge", "dialogue_merge", "Icons/merge"},
    {"Store", "dialogue_store", "Icons/cart"},
    {"LastBuyed", "dialogue_last_bought", "Icons/moto"},
    {"Turbo", "dialogue_turbo", "Icons/turbo"},
    {"Insects", "dialogue_insects", "Icons/smash"},
    {"Menu", "dialogue_menu", "Icons/star"},
    {"Meteorology", "dialogue_meteorology", "Meteorology/Rain"},
    {"Missions", "dialogue_missions", "Icons/flag"},
    {"Roulette", "dialogue_roulette", "Icons/roulette"},
    {"Wheels", "dialogue_wheels", "Icons/wheel"},
    {"Screws", "dialogue_screws", "Icons/screw"},
};

/// A guide panel: its step (the name after "Panel_Guide_" and the step its button records), its
/// text and its picture.
struct GuidePanelContent {
  const char* step;
  const char* text_key;
  const char* icon;
};

constexpr GuidePanelContent kGuidePanels[] = {
    {"Store", "guide_store", "Icons/cart"},
    {"Wheels", "guide_wheels", "Icons/wheel"},
    {"Garbage", "guide_garbage", "Icons/garbage_closed"},
};

/// The round badge with the picture of the control a step teaches.
void Badge(const std::string& name, GameObject* parent, const Place& place, const std::string& icon) {
  Image* badge = ui::Picture(name, parent, place, "UI/button_round");
  badge->raycastTarget = false;
  const float inner = place.size.x * 0.62f;
  ui::Picture(name + "_Icon", badge->gameObject(), {kCentre, {0, 4}, {inner, inner}}, icon)->raycastTarget = false;
}

/// The controls the guide unlocks, found by name once the main screen and the board are built.
GuideControls FindControls() {
  auto find = [](const char* name) { return Ref<GameObject>(GameObject::FindIncludingInactive(name)); };
  GuideControls c;
  c.button_store = find("Button_Shop");
  c.box_wheels = find("Box_wheels");
  c.box_screws = find("Box_screws");
  c.box_level = find("Box_level");
  c.button_turbo = find("Button_Turbo");
  c.button_lastbuyed = find("Button_LastBuyed");
  c.button_garbage = find("garbage");
  c.button_flag = find("Button_Flag");
  c.button_roulette = find("Button_Roulette");
  return c;
}

/// A dialogue panel: a card low on the screen, over the board's last rows (locked while the early
/// guide talks), with the badge, the text and a small close button. Only the close button takes
/// taps: a tap or a drop on the card reaches the board under it, so a dialogue never stands in the
/// way of the move it explains.
void BuildDialoguePanel(GameObject* canvas, const DialogueContent& d) {
  const std::string name = std::string("Panel_Dialogue_") + d.name;
  Image* card = ui::Picture(name, canvas, {kCentre, {0, -560}, {1000, 300}}, "UI/panel", true);
  card->preserveAspect = false;
  card->raycastTarget = false;
  GameObject* panel = card->gameObject();
  Badge("Image_Dialogue_" + std::string(d.name), panel, {{0, 0.5f}, {130, 0}, {190, 190}}, d.icon);
  Text* text = ui::FaceText("Text_Dialogue_" + std::string(d.name), panel, {{0, 0.5f}, {250, 0}, {660, 250}, {0, 0.5f}}, 44);
  text->alignment = TextAlign::Left;
  text->bestFit = true;
  text->minSize = 28;
  text->maxSize = 44;
  Localize(text, d.text_key);
  // The player may put a hint away; the step it teaches has been recorded when it opened.
  Button* close = ui::ImageButton("Button_Dialogue_" + std::string(d.name) + "_Cerrar", panel,
                                  {{1, 1}, {-22, -22}, {96, 96}}, "UI/button_close");
  Ref<GameObject> target = panel;
  close->onClick.AddListener([target] {
    if (GameObject* p = target.get()) {
      p->SetActive(false);
      if (GameObject* c = p->parent()) c->SetActive(false);
    }
  });
  panel->SetActive(false);
}

/// A guide panel: the game stands still behind the veil until its button records the step.
void BuildGuidePanel(GameObject* root, ManagementGuide* guide, const GuidePanelContent& g) {
  const std::string step = g.step;
  GameObject* panel = ui::Stretch("Panel_Guide_" + step, root);
  Image* card = ui::Picture("Image_Guide_" + step + "_Frame", panel, {kCentre, {0, 40}, {860, 820}}, "UI/panel", true);
  card->preserveAspect = false;
  Badge("Image_Guide_" + step, card->gameObject(), {{0.5f, 1}, {0, -190}, {260, 260}}, g.icon);
  Localize(ui::FaceText("Text_Guide_" + step, card->gameObject(), {kCentre, {0, -40}, {720, 260}}, 50), g.text_key);
  Button* button = ui::ImageButton("Button_Guide_" + step, card->gameObject(), {{0.5f, 0}, {0, 130}, {480, 150}},
                                   "UI/button_primary", true);
  Localize(ui::Label("Text_Guide_" + step + "_Button", button->gameObject(), {kCentre, {0, 6}, {420, 90}}, "", 54),
           "guide_got_it");
  Ref<ManagementGuide> script = guide;
  button->onClick.AddListener([script, step] {
    if (ManagementGuide* s = script.get()) s->GuideViewed(step);
  });
  ui::PointerHand("Image_Guide_" + step + "_PointerHand", button->gameObject(), {170, -30});
  panel->SetActive(false);
}

}  // namespace

void BuildGuidePanels() {
  const GuideControls controls = FindControls();

  // The dialogue canvas: above the main screen, below the panels (which hide it while they are open).
  GameObject* dialogue = CreateUiObject("Canvas_DIALOGUE", nullptr);
  dialogue->AddComponent<Canvas>()->sortingOrder = 5;
  for (const DialogueContent& d : kDialogues) BuildDialoguePanel(dialogue, d);
  dialogue->AddComponent<Dialogue>()->controls = controls;
  dialogue->SetActive(false);

  // The guide canvas: over everything, its veil stops the board while the game time stands still.
  GameObject* guide = CreateUiObject("Panel_Guide", nullptr);
  guide->AddComponent<Canvas>()->sortingOrder = 30;
  Image* veil = guide->AddComponent<Image>();
  veil->color = Color{0.02f, 0.05f, 0.12f, 0.74f};
  veil->preserveAspect = false;
  auto* script = guide->AddComponent<ManagementGuide>();
  script->controls = controls;
  for (const GuidePanelContent& g : kGuidePanels) BuildGuidePanel(guide, script, g);
  guide->SetActive(false);
}

}  // namespace game
