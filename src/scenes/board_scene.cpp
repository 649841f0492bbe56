#include "scenes/board_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "board/garbage.h"
#include "board/inventory.h"
#include "board/start_line.h"
#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/fx/animation.h"
#include "engine/physics/path_component.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "scenes/board_templates.h"
#include "ui/ui_builder.h"

namespace game {

using engine::AnimationClip;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

/// The start zone on the right straight, behind the finishing line (centre and size).
constexpr Vec3 kStartZone{1.575f, -1.22f, 0};
constexpr Vec2 kStartZoneSize{0.36f, 1.96f};
/// "start_line" itself sits at the zone's top edge: the counter is placed at its screen point
/// with the height × 1.32, which puts it on the right straight above the finishing line.
constexpr Vec3 kStartLineAt{1.575f, -0.17f, 0};
/// The ten line arrows, line 1 next to the finishing line.
constexpr float kArrowY[10] = {-0.42f, -0.6f, -0.78f, -0.96f, -1.14f, -1.32f, -1.5f, -1.68f, -1.86f, -2.04f};
constexpr Vec3 kBinAt{1.42f, 2.74f, 0};
constexpr Vec2 kBinCollider{0.5f, 0.6f};
constexpr Vec2 kFinishCollider{0.40f, 0.12f};

engine::SpriteRenderer* Picture(GameObject& g, const std::string& sprite, int order) {
  auto* picture = g.AddComponent<engine::SpriteRenderer>();
  picture->sprite = sprite;
  picture->sortingOrder = order;
  return picture;
}

/// The road's centre line as a closed Bézier path: four straights and four quarter circles.
engine::BezierPath RoadPath() {
  using engine::BezierAnchor;
  const float x = track::kRight, top = track::kTop, bottom = track::kBottom, r = track::kCorner;
  const float k = 0.5522847f * r;  // handle length of a quarter circle
  auto anchor = [](Vec3 p, Vec3 in, Vec3 out) { return BezierAnchor{p, in, out}; };
  std::vector<BezierAnchor> anchors = {
      BezierAnchor::Corner(track::kFirstControlPoint),
      anchor({x, top - r}, {x, top - r}, {x, top - r + k}),
      anchor({x - r, top}, {x - r + k, top}, {x - r, top}),
      anchor({-x + r, top}, {-x + r, top}, {-x + r - k, top}),
      anchor({-x, top - r}, {-x, top - r + k}, {-x, top - r}),
      anchor({-x, bottom + r}, {-x, bottom + r}, {-x, bottom + r - k}),
      anchor({-x + r, bottom}, {-x + r - k, bottom}, {-x + r, bottom}),
      anchor({x - r, bottom}, {x - r, bottom}, {x - r + k, bottom}),
      anchor({x, bottom + r}, {x, bottom + r - k}, {x, bottom + r}),
  };
  return engine::BezierPath(std::move(anchors), true);
}

/// The start line's call for attention while nothing runs: its zone glows on and off.
std::shared_ptr<const AnimationClip> AttentionClip() {
  static const std::shared_ptr<const AnimationClip> clip = [] {
    auto c = std::make_shared<AnimationClip>();
    c->name = "attention";
    c->length = 1.2f;
    c->wrapMode = engine::WrapMode::Loop;
    c->AddTrack("start_line_zone", engine::TrackProperty::Alpha,
                {{0, {1, 0, 0}, engine::Ease::InOutQuad}, {0.6f, {0.45f, 0, 0}, engine::Ease::InOutQuad}, {1.2f, {1, 0, 0}}});
    return c;
  }();
  return clip;
}

/// The bin's discard puff: a cloud that swells and fades.
std::shared_ptr<const AnimationClip> DiscardClip() {
  static const std::shared_ptr<const AnimationClip> clip = [] {
    auto c = std::make_shared<AnimationClip>();
    c->name = "discard";
    c->length = 0.45f;
    c->wrapMode = engine::WrapMode::Once;
    c->AddTrack("", engine::TrackProperty::Alpha, {{0, {0.9f, 0, 0}}, {0.45f, {0, 0, 0}}});
    c->AddTrack("", engine::TrackProperty::Scale, {{0, {0.6f, 0.6f, 1}}, {0.45f, {1.5f, 1.5f, 1}}});
    return c;
  }();
  return clip;
}

void BuildTrack() {
  Picture(*GameObject::Create("Track_background"), "Track/background", board_order::kBackground);
  Picture(*GameObject::Create("Track_road"), "Track/road", board_order::kRoad);

  GameObject* road_line = GameObject::Create("RoadLine2");
  road_line->AddComponent<engine::PathCreator>()->path = RoadPath();

  GameObject* end_line = GameObject::Create("end_line");
  end_line->SetPosition(track::kFirstControlPoint);
  Picture(*end_line, "Track/finish_line", board_order::kFinishLine);
  end_line->AddComponent<engine::BoxCollider2D>()->size = kFinishCollider;
  end_line->AddComponent<engine::AudioSource>()->clip = "lap";
}

StartLine* BuildStartLine() {
  GameObject* line = GameObject::Create("start_line");
  line->SetPosition(kStartLineAt);
  auto* collider = line->AddComponent<engine::BoxCollider2D>();
  collider->size = kStartZoneSize;
  collider->offset = (kStartZone - kStartLineAt).xy();
  GameObject* zone = GameObject::Create("start_line_zone", line);
  zone->SetPosition(kStartZone);
  Picture(*zone, "Track/start_line", board_order::kStartZone);
  for (int n = 1; n <= 10; ++n) {
    GameObject* arrow = GameObject::Create("start_line_" + FormatInt(n), line);
    arrow->SetPosition({kStartZone.x, kArrowY[n - 1], 0});
    Picture(*arrow, "Track/arrow_void", board_order::kArrows);
  }
  auto* attention = line->AddComponent<engine::Animation>();
  attention->AddClip(AttentionClip(), "attention");

  // The counter, on a canvas of its own under the main screen's.
  GameObject* canvas = engine::CreateUiObject("Canvas_Track", nullptr);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = -1;
  engine::Text* counter = ui::Label("Text_StartLine", canvas, {{0.5f, 0.5f}, {0, 0}, {290, 56}}, "--- 0/3 ---", 34);
  counter->gameObject()->SetLocalRotation(90);  // it reads up the road, like the arrows point

  auto* start_line = line->AddComponent<StartLine>();
  start_line->arrow_full = "Track/arrow_full";
  start_line->arrow_void = "Track/arrow_void";
  start_line->text = counter;
  start_line->set_enabled(false);  // the game manager enables it after the board set-up
  return start_line;
}

GameObject* BuildGarbage() {
  GameObject* bin = GameObject::Create("garbage");
  bin->SetPosition(kBinAt);
  Picture(*bin, "Icons/garbage_closed", board_order::kGarbage);
  bin->AddComponent<engine::BoxCollider2D>()->size = kBinCollider;
  auto* garbage = bin->AddComponent<Garbage>();
  garbage->openSprite = "Icons/garbage_open";
  garbage->closeSprite = "Icons/garbage_closed";

  GameObject* puff = GameObject::Create("garbage_discard", bin);
  puff->SetLocalPosition({0, 0.2f, 0});
  Picture(*puff, "Particles/smoke", board_order::kGarbage + 1)->color = engine::Color{1, 1, 1, 0};
  auto* discard = puff->AddComponent<engine::Animation>();
  discard->playAutomatically = false;
  discard->AddClip(DiscardClip(), "discard");
  garbage->discard_animation = discard;

  GameObject* sound = GameObject::Create("garbage_sound", bin);
  auto* source = sound->AddComponent<engine::AudioSource>();
  source->clip = "discard";
  garbage->discard_sound = source;
  return bin;
}

}  // namespace

void BuildBoardScene() {
  BuildTrack();
  BuildStartLine();
  GameObject* bin = BuildGarbage();

  GameObject* manager = GameObject::Find("pista2");
  if (!manager) manager = GameObject::Create("pista2");
  auto* board = manager->AddComponent<Inventory>();
  board->garbage_box = bin;
  board->progressbar_box = GameObject::FindIncludingInactive("Box_progressbar");
  board->progressbar = GameObject::FindIncludingInactive("progressbar");
  board->progress_moto1 = GameObject::FindIncludingInactive("progress_moto1");
  board->progress_moto2 = GameObject::FindIncludingInactive("progress_moto2");
}

}  // namespace game
