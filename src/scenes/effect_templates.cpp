// Every effect of the game as a template. World effects are in world units (the view is 3.6 ×
// 6.4); interface effects (the circles at panel buttons, the reward flights) are in canvas units
// (1080 × 1920) and carry UiParticles. All of them run in real time, so that a reward flies also
// while the guide holds the game still.
#include "scenes/effect_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui.h"
#include "ui/effects.h"
#include "ui/management_particle.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MinMax;
using engine::ParticleSystem;
using engine::Vec3;

const Color kGold = Color::Hex(0xffd23f);
const Color kCream = Color::Hex(0xfff6d8);

/// Where laps pay: the finishing line on the right straight of the track.
constexpr Vec3 kFinishLine{1.575f, -0.0983f, 0};

/// A one-shot burst effect with the settings every effect shares.
ParticleSystem* AddBurst(GameObject& g, const std::string& sprite, MinMax count, bool world_space = true) {
  auto* ps = g.AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = 0.25f;
  ps->useUnscaledTime = true;
  ps->simulationSpace = world_space ? engine::SimulationSpace::World : engine::SimulationSpace::Local;
  ps->rateOverTime = 0;
  ps->bursts = {{0, count}};
  ps->sprite = sprite;
  ps->sortingOrder = 40;
  return ps;
}

/// Colour over a particle's life: `color` at full strength, fading out over the last part.
engine::Gradient FadeOut(Color color, float from = 0.6f) {
  return {{{0, color}, {from, color}, {1, Color{color.r, color.g, color.b, 0}}}};
}

/// Directions all round in the plane of the screen.
void AllRound(ParticleSystem& ps, float radius, float thickness = 1) {
  ps.shape.type = engine::EmissionShape::Circle;
  ps.shape.radius = radius;
  ps.shape.radiusThickness = thickness;
}

/// Upward on the screen in a cone of `angle` degrees.
void Upward(ParticleSystem& ps, float angle, float radius) {
  ps.shape.type = engine::EmissionShape::Cone;
  ps.shape.angle = angle;
  ps.shape.radius = radius;
  ps.shape.rotation = {-90, 0, 0};
}

void AddSound(GameObject& g, const std::string& clip, bool loop = false) {
  auto* sound = g.AddComponent<engine::AudioSource>();
  sound->clip = clip;
  sound->loop = loop;
}

/// An interface object (a template root or a child) with its particles drawn as pictures.
ParticleSystem* AddInterfaceBurst(GameObject& g, const std::string& sprite, MinMax count) {
  engine::EnsureRectTransform(&g)->SetSizeDelta({10, 10});
  ParticleSystem* ps = AddBurst(g, sprite, count, false);
  g.AddComponent<UiParticles>();
  return ps;
}

// ---- money --------------------------------------------------------------------------------------

void BuildPopupTextMoney(GameObject& root) {
  auto* text = root.AddComponent<engine::TextMesh>();
  text->fontSize = 18;  // a line 0.18 units tall
  text->characterSize = 0.1f;
  text->color = Color::Hex(0xffe14a);
  text->outline = Color::Hex(0x5a3200, 0.9f);
  text->bold = true;
  // The text rides just above its coin and to its left, so that it stays on the screen over
  // the track's right straight where laps pay.
  text->anchor = engine::TextAlign::BottomRight;
  text->sortingOrder = 60;
  text->rendererEnabled = false;             // shown once placed over its particle
  root.AddComponent<ManagementParticle>();
}

void BuildMoneyEndLine(GameObject& root) {
  root.SetPosition(kFinishLine);
  // One coin rises from the line, the popup text rides on it.
  ParticleSystem* coin = AddBurst(root, "Particles/coin", 1);
  coin->stopAction = engine::StopAction::Destroy;
  Upward(*coin, 4, 0.02f);
  coin->startSpeed = 1.15f;
  coin->startLifetime = 1.0f;
  coin->startSize = 0.26f;
  coin->gravityModifier = 0.04f;
  coin->sizeOverLifetime = {{{0, 0.5f}, {0.15f, 1.1f}, {0.3f, 1}, {1, 0.85f}}};
  coin->colorOverLifetime = FadeOut(Color::White(), 0.65f);
  coin->sortingOrder = 45;

  GameObject* more = GameObject::Create("Coins", &root);
  ParticleSystem* coins = AddBurst(*more, "Particles/coin", 2);
  coins->bursts = {{0.06f, 2}};
  Upward(*coins, 35, 0.08f);
  coins->startSpeed = MinMax(0.7f, 1.0f);
  coins->startLifetime = MinMax(0.55f, 0.75f);
  coins->startSize = MinMax(0.14f, 0.19f);
  coins->gravityModifier = 0.25f;
  coins->colorOverLifetime = FadeOut(Color::White(), 0.5f);
  coins->sortingOrder = 44;

  GameObject* sparkles = GameObject::Create("Sparkles", &root);
  ParticleSystem* glints = AddBurst(*sparkles, "Particles/sparkle", 6);
  AllRound(*glints, 0.1f);
  glints->startSpeed = MinMax(0.4f, 1.0f);
  glints->startLifetime = MinMax(0.35f, 0.6f);
  glints->startSize = MinMax(0.08f, 0.16f);
  glints->startRotation = MinMax(0, 360);
  glints->colorOverLifetime = FadeOut(kGold, 0.4f);
  glints->sortingOrder = 46;
}

void BuildMoneyDisplay(GameObject& root) {
  root.SetPosition(kFinishLine);
  // Coins that fly to the money counter; the first to arrive refreshes it and ends the effect.
  ParticleSystem* coins = AddBurst(root, "Particles/coin", 7);
  coins->stopAction = engine::StopAction::Destroy;
  Upward(*coins, 40, 0.15f);
  coins->startSpeed = MinMax(2.2f, 2.8f);
  coins->startLifetime = 1.0f;
  coins->startSize = MinMax(0.22f, 0.27f);
  coins->sizeOverLifetime = {{{0, 0.6f}, {0.2f, 1}, {1, 0.85f}}};
  coins->homingStrength = 5;
  coins->collision.enabled = true;
  coins->collision.radius = 0.15f;
  coins->sortingOrder = 45;
}

/// A reward flight out of a panel: `sprite` particles to the counter's receiver, at most as
/// many as the panel sets before it plays them.
void BuildRewardFlight(GameObject& root, const std::string& sprite) {
  ParticleSystem* ps = AddInterfaceBurst(root, sprite, 999);
  ps->playOnAwake = false;
  ps->maxParticles = 10;
  AllRound(*ps, 30);
  ps->startSpeed = MinMax(320, 520);
  ps->startLifetime = 0.9f;
  ps->startSize = MinMax(58, 72);
  ps->startRotation = MinMax(0, 360);
  ps->sizeOverLifetime = {{{0, 0.5f}, {0.15f, 1.1f}, {1, 0.8f}}};
  ps->homingStrength = 3.5f;
  ps->collision.enabled = true;
  ps->collision.radius = 30;
  root.AddComponent<ManagementParticle>()->less_amount = 1;
}

// ---- level --------------------------------------------------------------------------------------

void BuildLevel(GameObject& root) {
  // Stars from the merged moto to the level counter; the routine that creates them sets how
  // many, where they start and which way they lean.
  ParticleSystem* stars = AddBurst(root, "Particles/star", 999);
  stars->maxParticles = 5;
  stars->stopAction = engine::StopAction::Destroy;
  Upward(*stars, 30, 0.12f);
  stars->startSpeed = MinMax(1.6f, 2.4f);
  stars->startLifetime = 1.0f;
  stars->startSize = MinMax(0.18f, 0.26f);
  stars->startRotation = MinMax(0, 360);
  stars->startColor = engine::MinMaxColor(kGold, Color::White());
  stars->sizeOverLifetime = {{{0, 0.5f}, {0.2f, 1.15f}, {1, 0.9f}}};
  stars->homingStrength = 4.5f;
  stars->collision.enabled = true;
  stars->collision.radius = 0.15f;
  stars->sortingOrder = 46;
  root.AddComponent<ManagementParticle>();
}

// ---- insects ------------------------------------------------------------------------------------

void BuildInsectDeath(GameObject& root, bool big) {
  const float k = big ? 1.6f : 1;
  ParticleSystem* smoke = AddBurst(root, "Particles/smoke", big ? 9 : 6);
  smoke->stopAction = engine::StopAction::Destroy;
  AllRound(*smoke, 0.05f * k);
  smoke->startSpeed = MinMax(0.5f * k, 1.1f * k);
  smoke->startLifetime = MinMax(0.45f, 0.7f);
  smoke->startSize = MinMax(0.22f * k, 0.36f * k);
  smoke->startRotation = MinMax(0, 360);
  smoke->sizeOverLifetime = {{{0, 0.6f}, {1, 1.3f}}};
  smoke->colorOverLifetime = FadeOut(Color::Hex(0xe4ecd6, 0.9f), 0.3f);
  smoke->duration = big ? 0.9f : 0.7f;  // the effect ends when its longest particles are gone

  GameObject* bits = GameObject::Create("Bits", &root);
  ParticleSystem* dots = AddBurst(*bits, "Particles/glow_dot", big ? 16 : 10);
  AllRound(*dots, 0.05f);
  dots->startSpeed = MinMax(1.2f * k, 2.2f * k);
  dots->startLifetime = MinMax(0.3f, 0.5f);
  dots->startSize = MinMax(0.06f, 0.1f);
  dots->gravityModifier = 0.6f;
  dots->colorOverLifetime = FadeOut(Color::Hex(0xc8f064), 0.5f);
  dots->sortingOrder = 41;

  if (big) {
    GameObject* star_object = GameObject::Create("Stars", &root);
    ParticleSystem* stars = AddBurst(*star_object, "Particles/star", 8);
    AllRound(*stars, 0.08f);
    stars->startSpeed = MinMax(1.5f, 2.6f);
    stars->startLifetime = MinMax(0.6f, 0.9f);
    stars->startSize = MinMax(0.14f, 0.22f);
    stars->startRotation = MinMax(0, 360);
    stars->gravityModifier = 0.8f;
    stars->colorOverLifetime = FadeOut(kGold, 0.6f);
    stars->sortingOrder = 42;
  }
  AddSound(root, "smash");
}

// ---- circles at the prize wheel, the missions and the daily rewards ------------------------------

/// The glow that swells and fades behind a circle burst; its animator removes it when done.
std::shared_ptr<const engine::AnimatorController> RingController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "ring_burst";
    clip->length = 0.45f;
    clip->wrapMode = engine::WrapMode::Once;
    clip->AddTrack("", engine::TrackProperty::Scale, {{0, {0.3f, 0.3f, 1}, engine::Ease::OutCubic}, {0.45f, {1.6f, 1.6f, 1}}});
    clip->AddTrack("", engine::TrackProperty::Alpha, {{0, {0.9f, 0, 0}, engine::Ease::InQuad}, {0.45f, {0, 0, 0}}});
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "ring";
    c->AddState("burst", clip).AddBehaviour<DestroySceneObjectAnimation>();
    return c;
  }();
  return controller;
}

void BuildCircle(GameObject& root, const std::string& sprite, Color glow, const std::string& clip) {
  engine::EnsureRectTransform(&root)->SetSizeDelta({10, 10});
  GameObject* ring = engine::CreateUiObject("Ring", &root);
  ring->GetComponent<engine::RectTransform>()->SetSizeDelta({260, 260});
  auto* picture = ring->AddComponent<engine::Image>();
  picture->sprite = "Particles/glow_dot";
  picture->color = glow;
  picture->raycastTarget = false;
  auto* animator = ring->AddComponent<engine::Animator>();
  animator->controller = RingController();
  animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;

  ParticleSystem* burst = AddInterfaceBurst(root, sprite, 14);
  burst->stopAction = engine::StopAction::Destroy;
  AllRound(*burst, 20, 0);
  burst->startSpeed = MinMax(380, 560);
  burst->startLifetime = MinMax(0.55f, 0.8f);
  burst->startSize = MinMax(44, 64);
  burst->startRotation = MinMax(0, 360);
  burst->gravityModifier = 45;  // canvas units: a gentle fall after the burst
  burst->sizeOverLifetime = {{{0, 0.4f}, {0.2f, 1.1f}, {1, 0.7f}}};
  burst->colorOverLifetime = FadeOut(Color::White(), 0.65f);

  GameObject* glints = GameObject::Create("Glints", &root);
  ParticleSystem* sparkles = AddInterfaceBurst(*glints, "Particles/sparkle", 10);
  AllRound(*sparkles, 30);
  sparkles->startSpeed = MinMax(140, 300);
  sparkles->startLifetime = MinMax(0.35f, 0.6f);
  sparkles->startSize = MinMax(26, 40);
  sparkles->startRotation = MinMax(0, 360);
  sparkles->colorOverLifetime = FadeOut(kCream, 0.4f);
  AddSound(root, clip);
}

// ---- board --------------------------------------------------------------------------------------

void BuildMotoMerge(GameObject& root) {
  ParticleSystem* glints = AddBurst(root, "Particles/sparkle", 14);
  glints->stopAction = engine::StopAction::Destroy;
  AllRound(*glints, 0.1f);
  glints->startSpeed = MinMax(1.2f, 2.2f);
  glints->startLifetime = MinMax(0.4f, 0.7f);
  glints->startSize = MinMax(0.12f, 0.22f);
  glints->startRotation = MinMax(0, 360);
  glints->startColor = engine::MinMaxColor(Color::White(), kGold);
  glints->colorOverLifetime = FadeOut(Color::White(), 0.5f);
  glints->duration = 0.9f;  // the stars below fall a little longer

  GameObject* star_object = GameObject::Create("Stars", &root);
  ParticleSystem* stars = AddBurst(*star_object, "Particles/star", 8);
  AllRound(*stars, 0.15f);
  stars->startSpeed = MinMax(0.8f, 1.6f);
  stars->startLifetime = MinMax(0.6f, 0.9f);
  stars->startSize = MinMax(0.14f, 0.22f);
  stars->startRotation = MinMax(0, 360);
  stars->gravityModifier = 0.3f;
  stars->colorOverLifetime = FadeOut(kGold, 0.6f);
  stars->sortingOrder = 41;

  GameObject* glow_object = GameObject::Create("Glow", &root);
  ParticleSystem* glow = AddBurst(*glow_object, "Particles/glow_dot", 1);
  glow->shape.enabled = false;
  glow->startSpeed = 0;
  glow->startLifetime = 0.35f;
  glow->startSize = 1.2f;
  glow->sizeOverLifetime = {{{0, 0.3f}, {1, 1.2f}}};
  glow->colorOverLifetime = FadeOut(Color{1, 1, 1, 0.8f}, 0);
  glow->material = engine::Material::WithShader("Particles/Additive glow");
  glow->sortingOrder = 39;
  AddSound(root, "merge");
}

void BuildOpenBox(GameObject& root) {
  ParticleSystem* puff = AddBurst(root, "Particles/smoke", 5);
  puff->stopAction = engine::StopAction::Destroy;
  AllRound(*puff, 0.1f);
  puff->startSpeed = MinMax(0.4f, 0.8f);
  puff->startLifetime = MinMax(0.4f, 0.6f);
  puff->startSize = MinMax(0.3f, 0.45f);
  puff->startRotation = MinMax(0, 360);
  puff->colorOverLifetime = FadeOut(Color{1, 1, 1, 0.85f}, 0.2f);
  puff->sizeOverLifetime = {{{0, 0.7f}, {1, 1.3f}}};
  // Confetti of every colour: one small burst per picture.
  puff->duration = 1.4f;  // the confetti is still falling when the puff is gone
  for (int i = 1; i <= 6; ++i) {
    GameObject* piece = GameObject::Create("Confetti" + std::to_string(i), &root);
    ParticleSystem* confetti = AddBurst(*piece, "Particles/confetti_" + std::to_string(i), 4);
    Upward(*confetti, 50, 0.12f);
    confetti->startSpeed = MinMax(2.2f, 3.4f);
    confetti->startLifetime = MinMax(0.9f, 1.3f);
    confetti->startSize = MinMax(0.1f, 0.14f);
    confetti->startRotation = MinMax(0, 360);
    confetti->gravityModifier = 0.9f;
    confetti->colorOverLifetime = FadeOut(Color::White(), 0.75f);
    confetti->sortingOrder = 41;
  }
  AddSound(root, "open_box");
}

// ---- weather ------------------------------------------------------------------------------------

/// Falls over the whole screen from above the view, until the weather event ends it.
ParticleSystem* AddFalling(GameObject& root, const std::string& sprite) {
  root.SetPosition({0, 3.5f, 0});
  auto* ps = root.AddComponent<ParticleSystem>();
  ps->loop = true;
  ps->duration = 1;
  ps->useUnscaledTime = true;
  ps->simulationSpace = engine::SimulationSpace::World;
  ps->sprite = sprite;
  ps->shape.type = engine::EmissionShape::Box;
  ps->shape.boxSize = {5.2f, 0.1f, 0};
  ps->shape.rotation = {90, 0, 0};  // the box's direction turned straight down the screen
  ps->sortingOrder = 50;
  ps->maxParticles = 400;
  return ps;
}

void BuildRain(GameObject& root) {
  ParticleSystem* rain = AddFalling(root, "Meteorology/drop");
  // Many small quick drops read as a shower at phone size; a few big ones as a leaking tap.
  rain->rateOverTime = 120;
  rain->startSpeed = MinMax(8, 10);
  rain->startLifetime = 1.0f;
  rain->startSize = MinMax(0.07f, 0.11f);
  rain->startColor = Color::Hex(0xa8d8ff, 0.7f);
  rain->gravityModifier = 0.3f;
  AddSound(root, "rain", true);
}

void BuildSnow(GameObject& root) {
  ParticleSystem* snow = AddFalling(root, "Meteorology/flake");
  snow->rateOverTime = 16;
  snow->startSpeed = MinMax(0.5f, 0.9f);
  snow->startLifetime = 9;
  snow->startSize = MinMax(0.09f, 0.17f);
  snow->startRotation = MinMax(0, 360);
  snow->startColor = Color{1, 1, 1, 0.9f};
  snow->shape.randomDirectionAmount = 0.2f;
  snow->gravityModifier = 0.02f;
  AddSound(root, "snow", true);
}

struct TemplateEntry {
  const char* name;
  void (*build)(GameObject&);
};

const TemplateEntry kTemplates[] = {
    {"Popup_Text_Money", BuildPopupTextMoney},
    {"Particle_Money_EndLine", BuildMoneyEndLine},
    {"Particle_Money_Display", BuildMoneyDisplay},
    {"Particle_Level", BuildLevel},
    {"Particle_Insects_Death_Big", [](GameObject& g) { BuildInsectDeath(g, true); }},
    {"Particle_Insects_Death_Small", [](GameObject& g) { BuildInsectDeath(g, false); }},
    {"Particle_Screws_Circle", [](GameObject& g) { BuildCircle(g, "Particles/screw", Color::Hex(0xffe14a, 0.8f), "reward"); }},
    {"Particle_Turbo_Circle", [](GameObject& g) { BuildCircle(g, "Particles/bolt", Color::Hex(0x6fd3ff, 0.8f), "reward"); }},
    {"Particle_Money_Circle", [](GameObject& g) { BuildCircle(g, "Particles/coin", Color::Hex(0xffc83a, 0.8f), "collect"); }},
    {"Particle_Star_Circle", [](GameObject& g) { BuildCircle(g, "Particles/star", Color::Hex(0xfff1a0, 0.8f), "fireworks"); }},
    {"Particle_Moto_Merge", BuildMotoMerge},
    {"Particle_Moto_Open_Box", BuildOpenBox},
    {"Particle_Meteorology_Rain", BuildRain},
    {"Particle_Meteorology_Snow", BuildSnow},
    {"Particle_Screws", [](GameObject& g) { BuildRewardFlight(g, "Particles/screw"); }},
    {"Particle_Money", [](GameObject& g) { BuildRewardFlight(g, "Particles/coin"); }},
};

engine::GameObject* Template(const char* name) {
  return engine::Runtime::Current().resources().LoadTemplate(std::string("Effects/") + name);
}

}  // namespace

void RegisterEffectTemplates(engine::Resources& resources) {
  for (const TemplateEntry& entry : kTemplates)
    if (!resources.HasTemplate(std::string("Effects/") + entry.name))
      resources.RegisterTemplate(std::string("Effects/") + entry.name, entry.build);
}

void ConnectEffects(ParticleEffects& m) {
  m.popup_text_money = Template("Popup_Text_Money");
  m.particle_money_endline = Template("Particle_Money_EndLine");
  m.particle_money_display = Template("Particle_Money_Display");
  m.particle_level = Template("Particle_Level");
  m.particle_insects_death_big = Template("Particle_Insects_Death_Big");
  m.particle_insects_death_small = Template("Particle_Insects_Death_Small");
  m.particle_screws_circle = Template("Particle_Screws_Circle");
  m.particle_turbo_circle = Template("Particle_Turbo_Circle");
  m.particle_money_circle = Template("Particle_Money_Circle");
  m.particle_star_circle = Template("Particle_Star_Circle");
  m.particle_moto_merge = Template("Particle_Moto_Merge");
  m.particle_moto_open_box = Template("Particle_Moto_Open_Box");
  m.particle_meteorology_rain = Template("Particle_Meteorology_Rain");
  m.particle_meteorology_snow = Template("Particle_Meteorology_Snow");
  m.particle_money_collision = GameObject::FindIncludingInactive(kMoneyReceiver);
  m.particle_level_collision = GameObject::FindIncludingInactive(kLevelReceiver);
}

engine::GameObject* AddRewardFlight(const char* kind, engine::GameObject* parent, engine::Vec2 anchored) {
  const std::string which = kind;
  if (which != "screws" && which != "money") return nullptr;
  const bool screws = which == "screws";
  GameObject* prototype = Template(screws ? "Particle_Screws" : "Particle_Money");
  if (!prototype) return nullptr;
  GameObject* flight = engine::Instantiate(prototype, parent);
  // The counters know a panel's flight by its scene name, not by its template's.
  flight->set_name(screws ? "Particle_Screws" : "Particle_Money");
  if (auto* rect = flight->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(anchored);
  if (GameObject* plane = GameObject::FindIncludingInactive(screws ? kScrewsReceiver : kPanelMoneyReceiver))
    flight->GetComponent<ParticleSystem>()->collision.SetPlane(0, plane);
  return flight;
}

}  // namespace game
