// Positions are world units (the view is 3.6 × 6.4, centred on the origin); the insects fly in the
// open band over the upper board, clear of the controls at the screen's edges and of the guide's
// dialogue at the bottom, and the weather places sit on the road where no control covers it.
#include "scenes/event_scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/fx/animation.h"
#include "engine/physics/path_component.h"
#include "engine/physics/physics2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "events/event_banner.h"
#include "events/insects.h"
#include "events/meteorology.h"
#include "events/timed_events.h"
#include "localisation/localized_text.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using engine::AnimationClip;
using engine::Color;
using engine::GameObject;
using engine::Keyframe;
using engine::TrackProperty;
using engine::Vec2;
using engine::Vec3;

namespace {

/// Drawing order: the weather items lie on the road over the motos, the insects and the pickup
/// fly over everything on the board (the falling rain and snow and the lap popups included).
namespace event_order {
inline constexpr int kItem = 32, kInsect = 62, kPickup = 66;
}  // namespace event_order

// ---- insects ------------------------------------------------------------------------------------

/// One insect kind as its template has it.
struct InsectKind {
  const char* name;
  float speed;         // world units per second (the boss flies four times as fast)
  const char* reward;  // the boss's video offer
  float amount;        // boxes or screws of that offer
  int wing_beats;      // wing frames in one 0.6 s cycle of its flight
};

constexpr InsectKind kInsects[] = {
    {"Avispa", 1.25f, "screw", 6, 16},
    {"Abeja", 0.9f, "box", 2, 12},
    {"Mosquito", 1.1f, "money", 0, 20},
};

/// The path points 0..6: the first beyond the right edge of the screen, the last where the
/// insects turn. They zigzag leftwards over the upper board and come back the same way.
constexpr Vec3 kInsectPath[7] = {
    {2.2f, 0.9f, 0}, {1.05f, 1.45f, 0}, {0.35f, 0.55f, 0}, {-0.35f, 1.25f, 0},
    {-0.8f, 0.2f, 0}, {-1.15f, 0.95f, 0}, {-1.35f, -0.15f, 0},
};

constexpr float kWingCycle = 0.6f;  // seconds of one cycle of the flight's wings and bob

/// The flight: the two wing frames of `frames` (beating `beats` times a cycle) and a light bob
/// of the body.
std::shared_ptr<const AnimationClip> FlightClip(const std::string& name, const std::string& frames, int beats) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = kWingCycle;
  clip->wrapMode = engine::WrapMode::Loop;
  std::vector<Keyframe> keys;
  const float step = kWingCycle / static_cast<float>(beats);
  for (int i = 0; i < beats; ++i)
    keys.push_back({step * static_cast<float>(i), {static_cast<float>(i % 2), 0, 0}, engine::Ease::Step});
  keys.push_back({kWingCycle, {0, 0, 0}, engine::Ease::Step});
  clip->AddTrack("Body", TrackProperty::Sprite, std::move(keys)).sprites = {frames + "_1", frames + "_2"};
  clip->AddTrack("Body", TrackProperty::Position,
                 {{0, {}, engine::Ease::InOutSine}, {kWingCycle / 2, {0, 0.035f, 0}, engine::Ease::InOutSine}, {kWingCycle, {}}});
  return clip;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

/// An insect's template size: a boss this big, its minions two thirds of it.
constexpr float kInsectScale = 1.25f;

void BuildInsect(GameObject& root, const InsectKind& kind) {
  root.SetLocalScale({kInsectScale, kInsectScale, 1});
  // A finger-sized target a little larger than the body.
  root.AddComponent<engine::BoxCollider2D>()->size = {0.62f, 0.52f};
  auto* buzz = root.AddComponent<engine::AudioSource>();
  buzz->clip = "insect_buzz_" + Lower(kind.name);
  buzz->loop = true;
  buzz->set_volume(0.35f);  // ten of them buzz at once
  auto* movement = root.AddComponent<MovementInsects>();
  movement->speed = kind.speed;
  movement->reward = kind.reward;
  movement->amount = kind.amount;
  GameObject* body = GameObject::Create("Body", &root);
  auto* picture = body->AddComponent<engine::SpriteRenderer>();
  picture->sprite = std::string("Insects/") + kind.name + "_1";
  picture->sortingOrder = event_order::kInsect;
  auto* wings = root.AddComponent<engine::Animation>();
  const std::string frames = std::string("Insects/") + kind.name;
  wings->AddClip(FlightClip("fly", frames, kind.wing_beats), "fly");
  wings->AddClip(FlightClip("fly_glow", frames + "_glow", kind.wing_beats), "fly_glow");
}

// ---- weather items ------------------------------------------------------------------------------

/// Where the 20 places lie along the road, as fractions of the lap from the finishing line
/// (anticlockwise): eight up the right straight below the missions flag, two on the top right
/// bend, one on the top left bend between the counters and the calendar, seven down the left
/// straight below the prize wheel's button, and one at each end of the bottom straight beside the
/// turbo and shop buttons. The top straight lies under the progress bar, the bottom one under the
/// main screen's buttons.
constexpr std::array<float, kWeatherPlaces> kWeatherLap = {
    0.855f, 0.885f, 0.915f, 0.945f, 0.975f, 0.005f, 0.035f, 0.065f, 0.145f, 0.175f,
    0.33f,  0.43f,  0.46f,  0.49f,  0.52f,  0.55f,  0.58f,  0.61f,  0.64f,  0.83f,
};

constexpr float kItemScale = 0.7f;

/// At rest: afloat on the road, fully shown, its coin hidden.
std::shared_ptr<const AnimationClip> ItemFloatClip() {
  auto clip = std::make_shared<AnimationClip>(AnimationClip::ScalePulse(1.6f, 1.06f));
  clip->name = "float";
  clip->AddTrack("", TrackProperty::Alpha, {{0, {1, 0, 0}}, {1.6f, {1, 0, 0}}});
  clip->AddTrack("Coin", TrackProperty::Alpha, {{0, {0, 0, 0}}, {1.6f, {0, 0, 0}}});
  return clip;
}

/// Picked up: the item swells and vanishes while a coin jumps out of it.
std::shared_ptr<const AnimationClip> ItemCollectClip() {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "collect";
  clip->length = 0.5f;
  clip->wrapMode = engine::WrapMode::Once;
  clip->AddTrack("", TrackProperty::Scale,
                 {{0, {1, 1, 1}, engine::Ease::OutCubic}, {0.12f, {1.3f, 1.3f, 1}, engine::Ease::InQuad}, {0.5f, {0.2f, 0.2f, 1}}});
  clip->AddTrack("", TrackProperty::Alpha, {{0, {1, 0, 0}}, {0.15f, {1, 0, 0}, engine::Ease::InQuad}, {0.45f, {0, 0, 0}}});
  clip->AddTrack("Coin", TrackProperty::Alpha, {{0, {1, 0, 0}}, {0.3f, {1, 0, 0}, engine::Ease::InQuad}, {0.5f, {0, 0, 0}}});
  clip->AddTrack("Coin", TrackProperty::Position, {{0, {}, engine::Ease::OutCubic}, {0.5f, {0, 0.55f, 0}}});
  return clip;
}

GameObject* BuildWeatherItem(GameObject* parent, int index, Vec3 at) {
  GameObject* item = GameObject::Create("meteorology_" + FormatInt(index), parent);
  item->SetPosition(at);
  item->SetLocalScale({kItemScale, kItemScale, 1});
  auto* picture = item->AddComponent<engine::SpriteRenderer>();
  picture->sprite = "Meteorology/Rain";
  picture->sortingOrder = event_order::kItem;
  // The tap target and the weather zone: about the size of the picture, wide enough to cover
  // the road.
  item->AddComponent<engine::BoxCollider2D>()->size = {0.6f, 0.6f};
  item->AddComponent<ManagementMeteorology>();
  auto* animation = item->AddComponent<engine::Animation>();
  animation->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  animation->AddClip(ItemFloatClip(), "float");
  animation->AddClip(ItemCollectClip(), "collect");
  GameObject* coin = GameObject::Create("Coin", item);
  auto* coin_picture = coin->AddComponent<engine::SpriteRenderer>();
  coin_picture->sprite = "Particles/coin";
  coin_picture->size = {0.4f, 0.4f};
  coin_picture->color = Color{1, 1, 1, 0};
  coin_picture->sortingOrder = event_order::kItem + 1;
  GameObject* sound = GameObject::Create("Sound", item);
  sound->AddComponent<engine::AudioSource>()->clip = "collect";
  item->SetActive(false);
  return item;
}

void BuildWeatherPlaces() {
  GameObject* road = GameObject::Find("RoadLine2");
  const engine::PathCreator* track = road ? road->GetComponent<engine::PathCreator>() : nullptr;
  GameObject* places = GameObject::Create("meteorology");
  for (int i = 0; i < kWeatherPlaces; ++i) {
    const Vec3 at = track ? track->PointAt(kWeatherLap[static_cast<std::size_t>(i)]) : Vec3{};
    BuildWeatherItem(places, i, {at.x, at.y, 0});
  }
}

// ---- the path, the banner -----------------------------------------------------------------------

void BuildInsectPath() {
  GameObject* road = GameObject::Create("RoadLine_Insects");
  std::vector<Vec3> points(std::begin(kInsectPath), std::end(kInsectPath));
  road->AddComponent<engine::PathCreator>()->path = engine::BezierPath::ThroughPoints(points, false);
  for (int i = 0; i < 7; ++i) GameObject::Create("RoadLine_Insects_" + FormatInt(i), road)->SetPosition(kInsectPath[i]);
}

/// In from above and fading in, a hold, then fading out, in the banner's time on the screen.
std::shared_ptr<const AnimationClip> BannerClip() {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "banner";
  clip->length = EventBanner::kShownSeconds;
  clip->wrapMode = engine::WrapMode::Once;
  const float end = EventBanner::kShownSeconds;
  clip->AddTrack("", TrackProperty::Alpha, {{0, {0, 0, 0}, engine::Ease::OutQuad}, {0.25f, {1, 0, 0}}, {end - 0.4f, {1, 0, 0}, engine::Ease::InQuad}, {end, {0, 0, 0}}})
      .includeChildren = true;
  clip->AddTrack("", TrackProperty::Scale,
                 {{0, {0.8f, 0.8f, 1}, engine::Ease::OutBack}, {0.3f, {1, 1, 1}}, {end, {1, 1, 1}}});
  return clip;
}

void BuildBanner() {
  GameObject* canvas = GameObject::Find("Canvas_UI_PINNED");
  if (!canvas) return;
  GameObject* banner = ui::Element("Panel_EventBanner", canvas, {{0.5f, 1}, {0, -408}, {820, 104}});
  auto* script = banner->AddComponent<EventBanner>();
  engine::Image* back = ui::Picture("Image_EventBanner", banner, {{0.5f, 0.5f}, {0, 0}, {820, 104}}, "UI/hud_pill", true);
  back->raycastTarget = false;
  engine::Image* icon = ui::Picture("Image_EventBanner_Icon", banner, {{0, 0.5f}, {62, 2}, {96, 84}}, "Insects/Mosquito");
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  engine::Text* line = ui::Label("Text_EventBanner", banner, {{0, 0.5f}, {124, 2}, {670, 84}, {0, 0.5f}}, "", 38,
                                 engine::TextAlign::Left, Color::Hex(0xfff6d8));
  line->bestFit = true;
  line->minSize = 22;
  line->maxSize = 38;
  script->text = Localize(line, "event_insects", std::string(LocalizedText::kOverwrite));
  script->icon = icon;
  ui::Animate(banner, BannerClip());
  banner->SetActive(false);
}

}  // namespace

void RegisterEventTemplates(engine::Resources& resources) {
  for (const InsectKind& kind : kInsects) {
    const std::string path = std::string("Insects/") + kind.name;
    if (!resources.HasTemplate(path)) resources.RegisterTemplate(path, [kind](GameObject& root) { BuildInsect(root, kind); });
    // The boss's glow is painted into its own wing frames, so its material draws them as they
    // are (the engine would otherwise make a "glow" material add light to the whole insect).
    auto glow = std::make_shared<engine::Material>();
    glow->name = GlowMaterialOf(kind.name);
    resources.Add<engine::Material>(glow->name, glow);
  }
}

void BuildEventScene() {
  BuildInsectPath();
  BuildWeatherPlaces();
  BuildBanner();
  if (GameObject* manager = GameObject::Find("pista2")) manager->AddComponent<TimedEvents>();
}

}  // namespace game
