#include "scenes/animated_panel.h"

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/fx/animation.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"
#include "ui/effects.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;
using ui::Animate;
using ui::Place;
using ui::Shared;

namespace {

const Vec2 kCentre{0.5f, 0.5f};
const Color kNavy = Color::Hex(0x14233a);
const Color kGold = Color::Hex(0xffd84a);

/// The introduction's canvas: over the main screen, its panels and the guide's dialogues, under
/// the guide's own panels, the notices and the adverts.
constexpr int kCanvasOrder = 20;

/// A moment of the overlay arrives: it swells in from a little smaller (real time). Only its
/// size moves: its pictures keep the see-through colours they were given.
std::shared_ptr<const AnimationClip> PopIn() {
  static const std::shared_ptr<const AnimationClip> clip = [] {
    AnimationClip c;
    c.name = "pop_in";
    c.length = 0.5f;
    c.AddTrack("", TrackProperty::Scale,
               {{0, {0.7f, 0.7f, 1}, Ease::OutQuad}, {0.3f, {1.06f, 1.06f, 1}, Ease::InOutQuad}, {0.5f, {1, 1, 1}}});
    return Shared(std::move(c), WrapMode::Once);
  }();
  return clip;
}

/// The weather card comes in as the snow begins and is gone three seconds later, before the
/// closing screen.
std::shared_ptr<const AnimationClip> WeatherCardClip() {
  static const std::shared_ptr<const AnimationClip> clip = [] {
    AnimationClip c;
    c.name = "weather_card";
    c.length = 2.9f;
    c.AddTrack("", TrackProperty::Scale,
               {{0, {0.3f, 0.3f, 1}, Ease::OutBack}, {0.45f, {1, 1, 1}}, {2.5f, {1, 1, 1}, Ease::InQuad}, {2.9f, {0.8f, 0.8f, 1}}});
    c.AddTrack("", TrackProperty::Alpha, {{0, {1, 0, 0}}, {2.5f, {1, 0, 0}}, {2.9f, {0, 0, 0}}}).includeChildren = true;
    return Shared(std::move(c), WrapMode::Once);
  }();
  return clip;
}

/// The show's turbo banner: it bursts in, throbs with the engine and races off to the right,
/// in under five seconds, while it drifts forwards all the time.
std::shared_ptr<const AnimationClip> TurboBannerClip() {
  static const std::shared_ptr<const AnimationClip> clip = [] {
    auto c = std::make_shared<AnimationClip>();
    c->name = "turbo";
    c->length = 4.8f;
    c->wrapMode = WrapMode::Once;
    const std::string banner = "Animated_Init_Show_Turbo";
    std::vector<Keyframe> scale = {{0, {0, 0, 1}, Ease::OutBack}, {0.45f, {1, 1, 1}}};
    for (float t = 0.45f; t < 4.0f; t += 0.5f) {
      scale.push_back({t + 0.25f, {1.07f, 1.07f, 1}, Ease::InOutSine});
      scale.push_back({t + 0.5f, {1, 1, 1}, Ease::InOutSine});
    }
    scale.push_back({4.8f, {1.35f, 1.35f, 1}});
    c->AddTrack(banner, TrackProperty::Scale, std::move(scale));
    c->AddTrack(banner, TrackProperty::Position,
                {{0, {0, 0, 0}}, {4.2f, {120, 0, 0}, Ease::InQuad}, {4.8f, {900, 0, 0}}});
    c->AddTrack(banner, TrackProperty::Alpha, {{0, {1, 0, 0}}, {4.3f, {1, 0, 0}}, {4.75f, {0, 0, 0}}}).includeChildren = true;
    return c;
  }();
  return clip;
}

/// The show's animator: the turbo banner's run, then it rests.
std::shared_ptr<const AnimatorController> ShowController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "AnimatedInitShow";
    c->AddState("turbo", TurboBannerClip()).AddTransition("rest").After(1);
    c->AddState("rest");
    return c;
  }();
  return controller;
}

AudioSource* Sound(GameObject* g, const std::string& clip, bool on_show) {
  auto* sound = g->AddComponent<AudioSource>();
  sound->clip = clip;
  sound->playOnAwake = on_show;
  return sound;
}

/// Sun rays turning slowly behind a picture.
void Rays(GameObject* parent, const std::string& name, Vec2 at, float size) {
  Image* rays = ui::Picture(name, parent, {kCentre, at, {size, size}}, "UI/rays");
  rays->raycastTarget = false;
  rays->color = Color{1, 0.95f, 0.7f, 0.6f};
  Animate(rays->gameObject(), Shared(AnimationClip::Rotate(360, 30), WrapMode::Loop));
}

/// A wrapping line of the overlay in white on the navy outline.
Text* Line(const std::string& name, GameObject* parent, const Place& place, int size, const std::string& key) {
  Text* text = ui::Label(name, parent, place, "", size);
  text->wrap = true;
  Localize(text, key);
  return text;
}

/// A card of the show: the title ribbon with a picture at its left and a line of text.
GameObject* ShowCard(const std::string& name, GameObject* parent, const std::string& icon, const std::string& key,
                     int text_size) {
  // Across the middle of the board, clear of the start line's counter on the right straight.
  Image* ribbon = ui::Picture(name, parent, {kCentre, {0, -60}, {940, 200}}, "UI/panel_title", true);
  ribbon->preserveAspect = false;
  ribbon->raycastTarget = false;
  Image* badge = ui::Picture(name + "_Badge", ribbon->gameObject(), {{0, 0.5f}, {120, 12}, {176, 176}}, "UI/button_round");
  badge->raycastTarget = false;
  ui::Picture(name + "_Icon", badge->gameObject(), {kCentre, {0, 4}, {116, 116}}, icon)->raycastTarget = false;
  // Two lines at most inside the ribbon's band: a longer translation shrinks.
  Line("Text_" + name, ribbon->gameObject(), {kCentre, {90, 16}, {640, 112}}, text_size, key);
  return ribbon->gameObject();
}

/// Bolts streaming out behind the turbo banner, as from an exhaust.
void TurboSparks(GameObject* parent) {
  GameObject* g = ui::Element("Animated_Init_Show_Turbo_Sparks", parent, {{0, 0.5f}, {40, 0}, {10, 10}});
  auto* sparks = g->AddComponent<ParticleSystem>();
  sparks->loop = false;
  sparks->duration = 4.2f;  // while the banner is on the screen
  sparks->useUnscaledTime = true;
  sparks->simulationSpace = SimulationSpace::Local;
  sparks->rateOverTime = 36;
  sparks->maxParticles = 60;
  sparks->sprite = "Particles/bolt";
  sparks->startLifetime = MinMax(0.35f, 0.7f);
  sparks->startSpeed = MinMax(420, 760);
  sparks->startSize = MinMax(30, 52);
  sparks->startRotation = MinMax(0, 360);
  sparks->startColor = MinMaxColor(Color::Hex(0xffe14a), Color::Hex(0xff8a3d));
  sparks->shape.type = EmissionShape::Cone;
  sparks->shape.angle = 22;
  sparks->shape.radius = 40;
  sparks->shape.rotation = {0, -90, 0};  // out to the left, behind the banner as it races right
  sparks->colorOverLifetime = {{{0, Color::White()}, {0.6f, Color::White()}, {1, Color{1, 1, 1, 0}}}};
  g->AddComponent<UiParticles>();
}

/// The bottom of the screen while the game plays itself: a pill that says so, with a blinking
/// light as on a camera that records.
void DemoPill(GameObject* panel) {
  Image* pill = ui::Picture("Box_Animated_Demo", panel, {kCentre, {0, -650}, {760, 124}}, "UI/hud_pill", true);
  pill->preserveAspect = false;
  pill->raycastTarget = false;
  GameObject* box = pill->gameObject();
  Image* light = ui::Picture("Image_Animated_Demo_Light", box, {{0, 0.5f}, {58, 0}, {40, 40}}, "Icons/alert_dot");
  light->raycastTarget = false;
  Animate(light->gameObject(), Shared(AnimationClip::Fade(0.6f, 1, 0.15f, "", false), WrapMode::PingPong));
  ui::Picture("Image_Animated_Demo_Icon", box, {{0, 0.5f}, {128, 0}, {84, 84}}, "Icons/video")->raycastTarget = false;
  // One line beside the pictures, shrunk to fit in the longer languages.
  Text* demo = Line("Text_Animated_Demo", box, {{0, 0.5f}, {176, 0}, {560, 96}, {0, 0.5f}}, 46, "intro_demo");
  demo->wrap = false;
}

/// Confetti of every colour drifting down over the whole closing screen (real time).
void Confetti(GameObject* closing) {
  GameObject* shower = ui::Element("Animated_Init_Closing_Confetti", closing, {{0.5f, 1}, {0, 40}, {10, 10}});
  for (int i = 1; i <= 6; ++i) {
    GameObject* g = ui::Element("Confetti" + std::to_string(i), shower, {kCentre, {0, 0}, {10, 10}});
    auto* confetti = g->AddComponent<ParticleSystem>();
    confetti->loop = true;
    confetti->duration = 1;
    confetti->useUnscaledTime = true;
    confetti->simulationSpace = SimulationSpace::Local;
    confetti->rateOverTime = 4;
    confetti->maxParticles = 30;
    confetti->sprite = "Particles/confetti_" + std::to_string(i);
    confetti->startLifetime = MinMax(5, 7);
    confetti->startSpeed = MinMax(260, 420);
    confetti->startSize = MinMax(34, 54);
    confetti->startRotation = MinMax(0, 360);
    confetti->shape.type = EmissionShape::Box;
    confetti->shape.boxSize = {1120, 10, 0};
    confetti->shape.rotation = {90, 0, 0};  // straight down the screen
    confetti->shape.randomDirectionAmount = 0.15f;
    confetti->colorOverLifetime = {{{0, Color::White()}, {0.85f, Color::White()}, {1, Color{1, 1, 1, 0}}}};
    g->AddComponent<UiParticles>();
  }
}

/// Child 0 of the overlay: the closing screen in the blue of the evening sky. Its child 0 welcomes
/// the player under the game's name; its child 1, four seconds later, shows the two boxes that
/// come next. Each plays its sound as it is shown; confetti falls over both.
void BuildClosingScreen(GameObject* overlay) {
  GameObject* closing = ui::Stretch("Animated_Init_Closing", overlay);
  closing->AddComponent<Image>()->color = Color::Hex(0x1f4f8f);

  GameObject* welcome = ui::Stretch("Animated_Init_Closing_Welcome", closing);
  Sound(welcome, "intro_title", true);
  Image* glow = ui::Picture("Image_Animated_Welcome_Glow", welcome, {kCentre, {0, 230}, {760, 760}}, "UI/bright");
  glow->raycastTarget = false;
  Rays(welcome, "Image_Animated_Welcome_Rays", {0, 230}, 1000);
  Image* moto = ui::Picture("Image_Animated_Welcome_Moto", welcome, {kCentre, {0, 230}, {270, 540}}, "Motos/variants/Moto42");
  moto->raycastTarget = false;
  Animate(moto->gameObject(), Shared(AnimationClip::Bob(1.4f, {0, 14}), WrapMode::Loop));
  Text* title = ui::Label("Text_Animated_Welcome_Title", welcome, {kCentre, {0, 700}, {980, 170}}, "Trundlewick", 132);
  title->outline = kNavy;
  title->color = kGold;
  Line("Text_Animated_Welcome", welcome, {kCentre, {0, -260}, {920, 260}}, 60, "intro_welcome");
  // What the words say, in three pictures: merge, race, earn.
  const char* steps[] = {"Icons/merge", "Icons/speed", "Icons/money"};
  for (int i = 0; i < 3; ++i) {
    const float x = 300.f * static_cast<float>(i - 1);
    Image* badge = ui::Picture("Image_Animated_Welcome_Step" + std::to_string(i + 1), welcome,
                               {kCentre, {x, -620}, {190, 190}}, "UI/button_round");
    badge->raycastTarget = false;
    ui::Picture("Image_Animated_Welcome_Step" + std::to_string(i + 1) + "_Icon", badge->gameObject(),
                {kCentre, {0, 5}, {124, 124}}, steps[i])
        ->raycastTarget = false;
    if (i < 2)
      ui::Picture("Image_Animated_Welcome_Arrow" + std::to_string(i + 1), welcome, {kCentre, {x + 150, -620}, {70, 70}},
                  "Icons/arrow")
          ->raycastTarget = false;
  }
  Animate(welcome, PopIn());

  GameObject* ready = ui::Stretch("Animated_Init_Closing_Ready", closing);
  Sound(ready, "intro_go", true);
  Image* ready_glow = ui::Picture("Image_Animated_Ready_Glow", ready, {kCentre, {0, 200}, {820, 820}}, "UI/bright");
  ready_glow->raycastTarget = false;
  Rays(ready, "Image_Animated_Ready_Rays", {0, 200}, 1000);
  for (int i = 0; i < 2; ++i) {
    Image* box = ui::Picture("Image_Animated_Ready_Box" + std::to_string(i + 1), ready,
                             {kCentre, {i == 0 ? -175.f : 175.f, 200}, {300, 300}}, "Boxes/Box5");
    box->raycastTarget = false;
    AnimationClip bob = AnimationClip::Bob(i == 0 ? 1.1f : 1.3f, {0, 22});
    Animate(box->gameObject(), Shared(std::move(bob), WrapMode::Loop));
  }
  Text* go = Line("Text_Animated_Ready", ready, {kCentre, {0, -230}, {920, 260}}, 72, "intro_ready");
  go->color = kGold;
  Animate(ready, PopIn());
  ready->SetActive(false);

  Confetti(closing);
  closing->SetActive(false);
}

/// Child 1 of the overlay: the show of the turbo and the snow. It plays the introduction's music
/// and its animator runs the turbo banner (its child 1); its child 0, the weather card, comes in
/// with its sound while the snow falls.
void BuildShow(GameObject* overlay) {
  GameObject* show = ui::Stretch("Animated_Init_Show", overlay);
  AudioSource* music = Sound(show, "music_intro", false);
  music->loop = true;
  music->set_volume(0.6f);
  auto* animator = show->AddComponent<Animator>();
  animator->controller = ShowController();
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;

  GameObject* weather = ShowCard("Animated_Init_Show_Weather", show, "Meteorology/Snow", "intro_weather", 52);
  Sound(weather, "intro_whoosh", false);
  Animate(weather, WeatherCardClip());
  weather->SetActive(false);

  GameObject* turbo = ShowCard("Animated_Init_Show_Turbo", show, "Icons/turbo", "intro_turbo", 66);
  turbo->GetComponent<RectTransform>()->SetAnchoredPosition({-60, -60});
  TurboSparks(turbo);
}

}  // namespace

void BuildAnimatedPanel() {
  GameObject* canvas = CreateUiObject("Canvas_Animated", nullptr);
  canvas->AddComponent<Canvas>()->sortingOrder = kCanvasOrder;

  GameObject* panel = ui::Stretch("Panel_Animated", canvas);
  // The board is the game's own during the show: every touch lands here, so none reaches it.
  Image* blocker = ui::Stretch("Image_Animated_Blocker", panel)->AddComponent<Image>();
  blocker->color = Color{0, 0, 0, 0};
  DemoPill(panel);

  GameObject* overlay = ui::Stretch("Animated_Init", panel);
  BuildClosingScreen(overlay);
  BuildShow(overlay);
  overlay->SetActive(false);

  panel->SetActive(false);
  canvas->SetActive(false);
}

}  // namespace game
