#include "scenes/board_templates.h"

#include <memory>
#include <string>

#include "board/drag_drop.h"
#include "board/management_box.h"
#include "board/management_moto.h"
#include "board/moto_data.h"
#include "board/movement.h"
#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"

namespace game {

using engine::AnimationClip;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Sizes in world units (the pictures are 300 px a unit).
constexpr Vec2 kSlotCollider{0.78f, 0.78f};  // the slot pad
constexpr Vec2 kMotoCollider{0.34f, 0.70f};  // a little inside the 0.37 × 0.75 picture
constexpr Vec2 kBoxCollider{0.62f, 0.62f};
/// The rear tyre's end, where the turbo flame starts (the picture's centre is the moto's).
constexpr Vec3 kFlameAt{0, -0.358f, 0};

engine::SpriteRenderer* AddPicture(GameObject& g, const std::string& sprite, int order) {
  auto* picture = g.AddComponent<engine::SpriteRenderer>();
  picture->sprite = sprite;
  picture->sortingOrder = order;
  return picture;
}

/// A running copy's animator: a light bob of the rider while it drives, a wobble of the whole
/// moto while a weather zone slows it ("meteorology").
std::shared_ptr<const engine::AnimatorController> MotoController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "MotoRun";
    c->AddBool("meteorology", false);
    auto drive = std::make_shared<AnimationClip>(AnimationClip::Bob(0.9f, {0, 0.012f}, "part_3"));
    drive->name = "drive";
    auto wobble = std::make_shared<AnimationClip>();
    wobble->name = "meteorology";
    wobble->length = 0.6f;
    wobble->wrapMode = engine::WrapMode::Loop;
    for (const char* part : {"part_1", "part_2", "part_3"})
      wobble->AddTrack(part, engine::TrackProperty::Rotation,
                       {{0, {0, 0, 0}}, {0.15f, {6, 0, 0}}, {0.45f, {-6, 0, 0}}, {0.6f, {0, 0, 0}}});
    c->AddState("drive", drive).AddTransition("meteorology").When("meteorology", true);
    c->AddState("meteorology", wobble).AddTransition("drive").When("meteorology", false);
    return c;
  }();
  return controller;
}

void BuildSlot(GameObject& root) {
  root.set_layer(engine::kIgnoreRaycastLayer);  // presses reach the motos standing on it
  root.AddComponent<engine::BoxCollider2D>()->size = kSlotCollider;
  AddPicture(root, "Slots/Slot_GrisOscuro", board_order::kSlot);
}

void BuildHighlight(GameObject& root) {
  root.set_tag("StickOut");
  root.set_layer(engine::kIgnoreRaycastLayer);
  AddPicture(root, "Slots/resaltar_slot", board_order::kHighlight);
  auto* pulse = root.AddComponent<engine::Animation>();
  pulse->AddClip(std::make_shared<AnimationClip>(AnimationClip::ScalePulse(0.7f, 1.06f)), "pulse");
}

void BuildMoto(GameObject& root, const MotoModelData& model) {
  root.AddComponent<engine::BoxCollider2D>()->size = kMotoCollider;
  root.AddComponent<ManagementMoto>()->ApplyModel(model);
  root.AddComponent<DragDrop>();
  auto* movement = root.AddComponent<Movement>();
  movement->speed = model.speed;
  movement->set_enabled(false);
  auto* animator = root.AddComponent<engine::Animator>();
  animator->controller = MotoController();
  animator->applyRootMotion = true;
  animator->set_enabled(false);
  // The moto's picture, read by the panels that show the model; the three parts below draw it.
  AddPicture(root, "Motos/variants/" + model.name, board_order::kMoto)->set_enabled(false);
  root.AddComponent<engine::AudioSource>()->clip = "sprint";
  // The puff of a sprint, behind the rear tyre.
  auto* dust = root.AddComponent<engine::ParticleSystem>();
  dust->playOnAwake = false;
  dust->loop = false;
  dust->duration = 0.5f;
  dust->emissionEnabled = true;
  dust->rateOverTime = 0;
  dust->bursts = {engine::Burst{0, engine::MinMax(6, 8)}};
  dust->startLifetime = engine::MinMax(0.35f, 0.6f);
  dust->startSpeed = engine::MinMax(0.3f, 0.7f);
  dust->startSize = engine::MinMax(0.12f, 0.22f);
  dust->shape.type = engine::EmissionShape::Cone;
  dust->shape.angle = 25;
  dust->shape.radius = 0.05f;
  dust->shape.position = kFlameAt;
  dust->shape.rotation = {90, 0, 0};  // backwards out of the tyre
  dust->simulationSpace = engine::SimulationSpace::World;
  dust->sprite = "Particles/smoke";
  dust->colorOverLifetime = {{{0, Color{1, 1, 1, 0.7f}}, {1, Color{1, 1, 1, 0}}}};
  dust->sortingOrder = board_order::kFlame - 1;

  // Child 0: the turbo flame, shown on running copies while turbo is on.
  GameObject* flame = GameObject::Create("turbo_flame", &root);
  flame->SetLocalPosition(kFlameAt);
  AddPicture(*flame, "Motos/turbo_flame", board_order::kFlame);
  auto* sparks = flame->AddComponent<engine::ParticleSystem>();
  sparks->playOnAwake = false;
  sparks->loop = true;
  sparks->rateOverTime = 14;
  sparks->startLifetime = engine::MinMax(0.2f, 0.35f);
  sparks->startSpeed = engine::MinMax(0.6f, 1.0f);
  sparks->startSize = engine::MinMax(0.05f, 0.09f);
  sparks->shape.angle = 15;
  sparks->shape.radius = 0.03f;
  sparks->shape.rotation = {90, 0, 0};
  sparks->simulationSpace = engine::SimulationSpace::World;
  sparks->sprite = "Particles/bolt";
  sparks->startColor = engine::MinMaxColor(Color::Hex(0xffe14a), Color::Hex(0xff8a3d));
  sparks->sortingOrder = board_order::kFlame;
  flame->SetActive(false);

  // Children 1 to 3: the picture's parts, see-through on a board moto whose copy runs.
  for (int i = 1; i <= 3; ++i) {
    GameObject* part = GameObject::Create("part_" + FormatInt(i), &root);
    AddPicture(*part, "Motos/parts/" + model.name + "_" + FormatInt(i), board_order::kMoto + i);
  }
}

void BuildBox(GameObject& root, int n) {
  root.AddComponent<engine::Rigidbody2D>()->gravityScale = 1;
  auto* collider = root.AddComponent<engine::BoxCollider2D>();
  collider->size = kBoxCollider;
  collider->set_enabled(false);  // a falling box cannot be tapped
  root.AddComponent<ManagementBox>();
  AddPicture(root, "Boxes/Box" + FormatInt(n), board_order::kBox);
}

void BuildPointerHand(GameObject& root) {
  // The object sits at the fingertip (the picture's pivot); the hand taps in real time, so it
  // goes on while the guide freezes the game.
  GameObject* hand = GameObject::Create("hand", &root);
  AddPicture(*hand, "Icons/PointerHand", board_order::kHand);
  auto* tap = root.AddComponent<engine::Animation>();
  tap->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  tap->AddClip(std::make_shared<AnimationClip>(AnimationClip::Bob(0.8f, {-0.045f, 0.06f}, "hand")), "tap");
}

void Register(engine::Resources& resources, const std::string& path, engine::Resources::TemplateBuilder builder) {
  if (!resources.HasTemplate(path)) resources.RegisterTemplate(path, std::move(builder));
}

}  // namespace

void RegisterBoardTemplates(engine::Runtime& runtime) {
  MotoDataStatics& data = runtime.Statics<MotoDataStatics>();
  if (data.models.empty()) data.models = LoadMotoData(runtime.device().assets_dir);

  engine::Resources& resources = runtime.resources();
  Register(resources, "Slots/Slot_GrisOscuro", BuildSlot);
  Register(resources, "Slots/resaltar_slot", BuildHighlight);
  for (const MotoModelData& model : data.models)
    Register(resources, "Motos/" + model.name, [model](GameObject& root) { BuildMoto(root, model); });
  for (int n = 1; n <= 6; ++n) Register(resources, "Boxes/Box" + FormatInt(n), [n](GameObject& root) { BuildBox(root, n); });
  Register(resources, "Icons/PointerHand", BuildPointerHand);
}

}  // namespace game
