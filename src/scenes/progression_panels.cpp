/*
 * Builds the celebration panels for a new level and a new moto, both hidden from the start. Rays,
 * Flash and Firework make the shared effects, and each builder then adds its script last and hands
 * it the parts it has to change or start. As the panels are already inactive at that point, the
 * scripts wake only when a panel is first opened, with their references in place. The screws'
 * flight belongs to the level panel's script but lies on the canvas, so it can go on after the
 * panel has closed.
 */
#include "scenes/progression_panels.h"

#include <memory>
#include <string>

#include "board/new_level.h"
#include "board/new_moto.h"
#include "core/subsystem_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"
#include "scenes/effect_templates.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"
#include "ui/effects.h"

namespace game {

using namespace engine;
using ui::Animate;
using ui::Card;
using ui::CloseButton;
using ui::FaceText;
using ui::Place;
using ui::Shared;
using ui::Veil;

namespace {

const Vec2 kCentre{0.5f, 0.5f};
const Color kInk = ui::kCardInk;  // text on the panel's cream face
const Color kGold = Color::Hex(0xffd23f);
const Color kYellow = Color::Hex(0xffe14a);

/// Sun rays turning slowly behind what the panel celebrates.
void Rays(GameObject* panel, const std::string& name, Vec2 at, float size) {
  // Rays must be created before the picture they belong to, since later siblings are drawn above
  // them. They take no taps, although they cover a large part of the panel.
  Image* rays = ui::Picture(name, panel, {kCentre, at, {size, size}}, "UI/rays");
  rays->raycastTarget = false;
  rays->color = Color{1, 0.93f, 0.6f, 0.55f};
  // One turn in 24 seconds is 15 degrees a second, and after 360 degrees the loop starts again
  // without a visible jump.
  AnimationClip turn = AnimationClip::Rotate(360, 24);
  Animate(rays->gameObject(), Shared(std::move(turn), WrapMode::Loop));
}

/// A white flash over the whole screen that fades out when the panel opens, with its sound.
GameObject* Flash(GameObject* panel, const std::string& name, const std::string& clip, bool sound_on_open) {
  GameObject* flash = ui::Stretch(name, panel);
  Image* light = flash->AddComponent<Image>();
  // The image starts with an alpha of 0, so nothing is seen unless the fade is running. It covers
  // the whole screen and would block every button below it if it were a raycast target.
  light->color = Color{1, 1, 0.94f, 0};
  light->raycastTarget = false;
  Animate(flash, Shared(AnimationClip::Fade(0.7f, 0.85f, 0, "", false), WrapMode::Once));
  auto* sound = flash->AddComponent<AudioSource>();
  sound->clip = clip;
  // The moto panel passes true and its sound starts with the flash. The level panel passes false,
  // so there the clip is only set and has to be played by other code.
  sound->playOnAwake = sound_on_open;
  return flash;
}

/// A firework over the panel: a burst of stars and sparks every `period` seconds (real time),
/// first after `delay`; its bang sounds when the panel opens.
GameObject* Firework(GameObject* panel, const std::string& name, Vec2 at, float delay, float period, Color color) {
  // The small square only marks the centre of the burst; the particles fly far beyond it.
  GameObject* g = ui::Element(name, panel, {kCentre, at, {10, 10}});
  auto* stars = g->AddComponent<ParticleSystem>();
  stars->loop = true;
  stars->duration = period;
  // Keeps the firework going while the game's own time is slowed or stopped.
  stars->useUnscaledTime = true;
  stars->simulationSpace = SimulationSpace::Local;
  // Nothing is emitted continuously, only the one burst in each period. With a delay of 0.15 and a
  // period of 1.9 the bursts come at 0.15, 2.05 and 3.95 seconds.
  stars->rateOverTime = 0;
  stars->bursts = {{delay, MinMax(16, 22)}};
  // Leaves ample room: a burst has at most 22 stars and they live at most 1.2 seconds, less than
  // the shortest period of 1.9, so two bursts never overlap.
  stars->maxParticles = 60;
  stars->sprite = "Particles/star";
  stars->startLifetime = MinMax(0.8f, 1.2f);
  stars->startSpeed = MinMax(260, 460);
  stars->startSize = MinMax(34, 56);
  stars->startRotation = MinMax(0, 360);
  stars->startColor = MinMaxColor(color, Color::White());
  stars->gravityModifier = 40;  // canvas units: the stars sink as they fade
  stars->shape.type = EmissionShape::Circle;
  stars->shape.radius = 12;
  // A star pops from 0.4 to 1.1 of its size in the first 15% of its life, then shrinks to 0.6
  // while the colour curve below fades it out.
  stars->sizeOverLifetime = {{{0, 0.4f}, {0.15f, 1.1f}, {1, 0.6f}}};
  stars->colorOverLifetime = {{{0, Color::White()}, {0.6f, Color::White()}, {1, Color{1, 1, 1, 0}}}};
  g->AddComponent<UiParticles>();

  // The sparks are a child of the stars' object, so they are switched on and off with it. They
  // must keep the same delay and period, or the two bursts would drift apart; they are smaller,
  // slower and gone sooner.
  GameObject* sparks_object = ui::Element(name + "_Sparks", g, {kCentre, {0, 0}, {10, 10}});
  auto* sparks = sparks_object->AddComponent<ParticleSystem>();
  sparks->loop = true;
  sparks->duration = period;
  sparks->useUnscaledTime = true;
  sparks->simulationSpace = SimulationSpace::Local;
  sparks->rateOverTime = 0;
  sparks->bursts = {{delay, MinMax(12, 16)}};
  sparks->maxParticles = 40;
  sparks->sprite = "Particles/sparkle";
  sparks->startLifetime = MinMax(0.4f, 0.7f);
  sparks->startSpeed = MinMax(120, 260);
  sparks->startSize = MinMax(22, 36);
  sparks->startRotation = MinMax(0, 360);
  sparks->shape.type = EmissionShape::Circle;
  sparks->shape.radius = 8;
  sparks->colorOverLifetime = {{{0, Color::Hex(0xfff6d8)}, {0.5f, Color::Hex(0xfff6d8)}, {1, Color{1, 1, 1, 0}}}};
  sparks_object->AddComponent<UiParticles>();

  auto* sound = g->AddComponent<AudioSource>();
  sound->clip = "fireworks";
  sound->playOnAwake = true;
  return g;
}

// ---- the new moto --------------------------------------------------------------------------------

void BuildNewMotoPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_NewMoto", canvas);
  panel->SetActive(false);  // its script wakes when a discovery first opens it

  Veil(panel, "Image_NewMoto_Veil");
  // Made before the card, so the card covers any stars that fall behind it. The centres lie above
  // the card's top edge at 560, and the unequal delays and periods keep the three from firing in
  // step.
  GameObject* fireworks[3] = {
      Firework(panel, "Fireworks_NewMoto_1", {-300, 760}, 0.15f, 1.9f, kGold),
      Firework(panel, "Fireworks_NewMoto_2", {320, 690}, 0.75f, 2.1f, Color::Hex(0xff7a59)),
      Firework(panel, "Fireworks_NewMoto_3", {10, 860}, 1.3f, 2.3f, Color::Hex(0x7ad7ff)),
  };
  Card(panel, "NewMoto", {0, -40}, {900, 1200}, "new_moto_title");

  // The two motos that merged, a plus between them, and an arrow down to the new model.
  for (int i = 1; i <= 2; ++i) {
    // The tiles are 190 wide and centred at -190 and 190, which leaves 190 units between them for
    // the plus of 96.
    const float x = i == 1 ? -190.f : 190.f;
    Image* tile = ui::Picture("Image_OldMoto" + std::to_string(i) + "_Tile", panel, {kCentre, {x, 385}, {190, 250}},
                              "UI/list_card", true);
    tile->preserveAspect = false;
    tile->raycastTarget = false;
    ui::Picture("Image_OldMoto" + std::to_string(i), tile->gameObject(), {kCentre, {0, 0}, {100, 200}},
                "Motos/variants/Moto1")
        ->raycastTarget = false;
  }
  ui::Picture("Image_NewMoto_Plus", panel, {kCentre, {0, 385}, {96, 96}}, "Icons/plus")->raycastTarget = false;
  Image* arrow = ui::Picture("Image_NewMoto_Arrow", panel, {kCentre, {0, 205}, {92, 92}}, "Icons/arrow");
  arrow->raycastTarget = false;
  arrow->gameObject()->SetLocalRotation(-90);  // pointing down, from the two to the one

  Rays(panel, "Image_NewMoto_Rays", {0, -40}, 760);
  Image* glow = ui::Picture("Image_NewMoto_Glow", panel, {kCentre, {0, -40}, {460, 460}}, "UI/bright");
  glow->raycastTarget = false;
  Image* made = ui::Picture("Image_NewMoto", panel, {kCentre, {0, -40}, {165, 330}}, "Motos/variants/Moto1");
  made->raycastTarget = false;
  Animate(made->gameObject(), Shared(AnimationClip::ScalePulse(1.6f, 1.07f), WrapMode::Loop));

  Localize(FaceText("Text_NewMoto_Text", panel, {kCentre, {0, -310}, {760, 120}}, 42), "new_moto_text");

  Button* close = CloseButton(panel, panel, "Button_NewMoto_Cerrar", {0, -500});
  ui::PointerHand("Image_NewMoto_Cerrar_PointerHand", close->gameObject(), {150, -30});

  Button* leaderboard = ui::ImageButton("Button_NewMoto_Leaderboard", panel, {kCentre, {335, -500}, {140, 140}},
                                        "UI/button_round");
  ui::Picture("Image_NewMoto_Leaderboard_Icon", leaderboard->gameObject(), {kCentre, {0, 4}, {90, 90}}, "Icons/podium")
      ->raycastTarget = false;
  leaderboard->onClick.AddListener([] { Hooks().games().ShowLeaderboards(); });

  // Added after all the pictures and buttons, so the flash is drawn over them.
  GameObject* flash = Flash(panel, "Image_NewMoto_Flash", "new_moto", true);

  // The script takes the flash and the fireworks as separate objects, so it can switch each of
  // them on its own.
  auto* script = panel->AddComponent<NewMoto>();
  script->celebration_flash = flash;
  script->fireworks1 = fireworks[0];
  script->fireworks2 = fireworks[1];
  script->fireworks3 = fireworks[2];
  script->button_leaderboard = leaderboard->gameObject();
}

// ---- the new level -------------------------------------------------------------------------------

/// One reward of the level: an icon on a card, its amount (the picture's first text) and what
/// it is.
GameObject* RewardRow(GameObject* list, const std::string& name, const std::string& icon, const std::string& caption_key) {
  Image* row = ui::Picture(name, list, {kCentre, {0, 0}, {740, 138}}, "UI/list_card", true);
  row->preserveAspect = false;
  row->raycastTarget = false;
  GameObject* g = row->gameObject();
  // Has to be created before the caption, because the amount is taken to be the row's first text.
  // The "+1" is only its starting value.
  ui::Label("Text_" + name + "_Amount", g, {{0, 0.5f}, {190, 2}, {150, 96}, {0, 0.5f}}, "+1", 64, TextAlign::Left, kYellow);
  Image* badge = ui::Picture(name + "_Badge", g, {{0, 0.5f}, {96, 0}, {116, 116}}, "UI/button_round");
  badge->raycastTarget = false;
  ui::Picture(name + "_Icon", badge->gameObject(), {kCentre, {0, 3}, {78, 78}}, icon)->raycastTarget = false;
  Text* caption = ui::Label("Text_" + name + "_Caption", g, {{0, 0.5f}, {330, 0}, {360, 104}, {0, 0.5f}}, "", 38,
                            TextAlign::Left, kInk, false);
  // The caption has 360 units of width, so longer translations continue on a second line instead
  // of running out of the card.
  caption->wrap = true;
  Localize(caption, caption_key);
  return g;
}

void BuildNewLevelPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_NewLevel", canvas);
  panel->SetActive(false);  // its script wakes when the first level-up opens it

  Veil(panel, "Image_NewLevel_Veil");
  Card(panel, "NewLevel", {0, -30}, {900, 1240}, "new_level_title");

  Rays(panel, "Image_NewLevel_Rays", {0, 350}, 640);
  Image* star = ui::Picture("Image_NewLevel_Star", panel, {kCentre, {0, 350}, {290, 290}}, "Icons/star");
  star->raycastTarget = false;
  Animate(star->gameObject(), Shared(AnimationClip::ScalePulse(1.4f, 1.06f), WrapMode::Loop));
  // A child of the star, so the number grows and shrinks with the star's pulse.
  Text* level = ui::Label("Text_NewLevel_Level", star->gameObject(), {kCentre, {0, -10}, {170, 120}}, "1", 104,
                          TextAlign::Center, Color::Hex(0x7a4a00), false);

  Localize(FaceText("Text_NewLevel_Text", panel, {kCentre, {0, 150}, {760, 70}}, 44), "new_level_text");

  // The height of 450 is exactly three rows of 138 with two gaps of 18. A fourth reward would need
  // a taller box.
  GameObject* list = ui::Element("Box_NewLevel_Rewards", panel, {kCentre, {0, -130}, {740, 450}});
  auto* stack = list->AddComponent<VerticalLayoutGroup>();
  stack->spacing = 18;
  stack->childAlignment = TextAlign::Center;
  // Rows keep their own width of 740 instead of having it set by the layout.
  stack->childControlWidth = false;
  GameObject* line = RewardRow(list, "image_line", "Icons/line", "new_level_lane");
  GameObject* screw = RewardRow(list, "image_screw", "Icons/screw", "hud_screws");
  GameObject* slot = RewardRow(list, "image_slot", "Icons/slot", "new_level_slot");

  Button* close = CloseButton(panel, panel, "Button_NewLevel_Cerrar", {0, -525});
  ui::PointerHand("Image_NewLevel_Cerrar_PointerHand", close->gameObject(), {150, -30});

  GameObject* flash = Flash(panel, "Image_NewLevel_Flash", "level", false);

  // The screws fly from the reward list to their counter once the panel has closed, so their
  // flight lives beside the panel, not in it.
  // It waits hidden and hides itself again when its last screw has arrived.
  GameObject* flight = AddRewardFlight("screws", canvas, {-250, -130});
  flight->GetComponent<ParticleSystem>()->stopAction = StopAction::Disable;
  flight->SetActive(false);

  // Holds the rows themselves and not just their labels, so a reward can be shown or hidden as a
  // whole.
  auto* script = panel->AddComponent<NewLevel>();
  script->image_line = line;
  script->image_screw = screw;
  script->image_slot = slot;
  script->particle_screws = flight;
  script->celebration_flash = flash;
  script->text_level = level;
}

}  // namespace

// The moto panel is built second and therefore lies above the level panel if both are open at
// once.
void BuildProgressionPanels(GameObject* canvas) {
  BuildNewLevelPanel(canvas);
  BuildNewMotoPanel(canvas);
}

}  // namespace game
