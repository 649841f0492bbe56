#include "board/movement.h"

#include <cmath>

#include "board/board_calls.h"
#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/sound_switch.h"
#include "core/state/game_state.h"
#include "ui/effects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"

namespace game {

namespace {

/// Path steps: a copy visits the track at every 0.03 of the lap and starts a new lap at 0 once
/// its target is at 0.95 or beyond.
constexpr float kStep = 0.03f;
constexpr float kLastStep = 0.95f;
/// Speed inside a weather zone, world units per second.
constexpr float kWeatherSpeed = 0.5f;

/// The parts of the lap where the road runs straight (the rest are the bends).
bool OnStraight(float t) {
  return (t >= 0 && t <= 0.13f) || (t >= 0.35f && t <= 0.63f) || (t >= 0.84f && t <= 0.99f);
}

/// Points closer than this count as the same point.
bool Same(engine::Vec3 a, engine::Vec3 b) {
  engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

/// The rotation (degrees) that turns a moto's nose, which points up, along `direction`.
float HeadingOf(engine::Vec2 direction) {
  return std::atan2(direction.y, direction.x) * 180.0f / 3.14159265358979f - 90.0f;
}

}  // namespace

ManagementMoto* Movement::Moto() const {
  if (ManagementMoto* moto = moto_.get()) return moto;
  ManagementMoto* moto = gameObject()->GetComponent<ManagementMoto>();
  moto_ = moto;
  return moto;
}

float Movement::CurrentSpeed() const { return SpeedIn(RunningGame()); }

float Movement::SpeedIn(const GameState* game) const {
  const ManagementMoto* moto = Moto();
  if (moto && moto->meteorology_effect) return kWeatherSpeed;
  return game ? speed * game->economy.turbo_factor * game->economy.velocity_factor : speed;
}

void Movement::Start() {
  if (engine::GameObject* road = engine::GameObject::Find("RoadLine2"))
    roadLinePath2 = road->GetComponent<engine::PathCreator>();
  moto_collider = gameObject()->GetComponent<engine::Collider2D>();
  end_line = engine::GameObject::Find("end_line");
  end_line_collider = end_line ? end_line->GetComponent<engine::Collider2D>() : nullptr;
  inventory = Inventory::Find();
  list_meteorology.clear();
  if (engine::GameObject* zones = engine::GameObject::Find("meteorology"))
    for (std::size_t i = 0; i < zones->childCount(); ++i)
      for (auto* zone : zones->GetChild(i)->GetComponentsInChildren<engine::BoxCollider2D>(true))
        list_meteorology.push_back(zone);

  engine::PathCreator* path = roadLinePath2.get();
  if (!on_start) {
    // A new run starts on the track's first control point, which lies on the finishing line:
    // that first touch only arms the line.
    percentagePosition = 0.1f;
    if (path) {
      gameObject()->SetPosition(path->FirstControlPoint());
      targetPosition = path->PointAt(percentagePosition);
    }
    Orient(false);
    return;
  }
  const ManagementMoto* moto = Moto();
  const GameState* game = RunningGame();
  if (!moto || !game) return;
  const SlotRun run = SlotRunEntries(game->board, moto->slot_occupied);
  percentagePosition = run.percentage;
  gameObject()->SetPosition({run.position_x, run.position_y, 0});
  targetPosition = {run.target_x, run.target_y, 0};
  Orient(true);
}

void Movement::Update() {
  engine::GameObject* copy = gameObject();
  if (copy->destroyPending()) return;  // a run that was stopped this frame stores nothing more
  engine::PathCreator* path = roadLinePath2.get();
  GameState* game = RunningGame();
  if (!path || !game) return;
  const float frame_speed = SpeedIn(game);

  if (Same(copy->position(), targetPosition)) {
    percentagePosition = percentagePosition >= kLastStep ? 0.0f : percentagePosition + kStep;
    targetPosition = path->PointAt(percentagePosition);
  }
  copy->SetPosition(engine::MoveTowards(copy->position(), targetPosition,
                                        static_cast<float>(engine::GameTime().deltaTime) * frame_speed));
  Orient(false);

  // Where the copy is, once a second, so that the next start puts it back there.
  if (engine::GameTime().time > next_set_position) {
    ++next_set_position;
    if (const ManagementMoto* moto = Moto()) {
      const engine::Vec3 at = copy->position();
      SetSlotRunEntries(game->board, moto->slot_occupied, {at.x, at.y, targetPosition.x, targetPosition.y, percentagePosition});
    }
  }

  // Finishing line: -1 → (touch) 1 → (leave) 0 → (touch, pays) 1 → ...
  if (engine::Physics2D::IsTouching(moto_collider.get(), end_line_collider.get())) {
    if (in_line_up == 0) PayLap();
    in_line_up = 1;
  } else if (in_line_up == 1) {
    in_line_up = 0;
  }

  Weather(game);
  if (pointer_hand) pointer_hand->SetPosition(copy->position());
}

void Movement::Orient(bool bend) {
  engine::GameObject* copy = gameObject();
  const engine::Vec3 d = targetPosition - copy->position();
  if (d.x == 0 && d.y == 0) return;
  engine::PathCreator* path = roadLinePath2.get();
  if (!bend && OnStraight(percentagePosition)) {
    copy->SetRotation(HeadingOf(d.xy()));
    return;
  }
  if (!path || path->Length() <= 0) {
    copy->SetRotation(HeadingOf(d.xy()));
    return;
  }
  // Where along the lap the copy is now: short of its target by the way still to go.
  float t = percentagePosition - d.xy().Length() / path->Length();
  t -= std::floor(t);
  const engine::Vec3 along = path->TangentAt(t);
  copy->SetRotation(HeadingOf(along.x == 0 && along.y == 0 ? d.xy() : along.xy()));
}

void Movement::PayLap() {
  const GameState* game = RunningGame();
  ManagementMoto* moto = Moto();
  if (!game || !moto) return;
  if (end_line) PlayEffectSound(end_line->GetComponent<engine::AudioSource>(), true);
  const float amount = moto->revenue_amount * game->economy.earning_factor;
  if (Inventory* board = inventory.get()) board->AccumulateMoney(moto->revenue_letter, amount);
  const engine::Vec3 at = gameObject()->position();
  engine::GameObject* effect =
      ShowParticle("Particle_Money_EndLine", end_line.get(), 0, 0, amount, moto->revenue_letter, at.x, at.y);
  const float shown = std::round(amount * 1000.0f) / 1000.0f;
  ShowParticle("Popup_Text_Money", effect, 0, 0, shown, moto->revenue_letter, at.x, at.y);
}

void Movement::Weather(const GameState* game) {
  ManagementMoto* moto = Moto();
  if (!game || !moto) return;
  // Most frames have no weather and no slowed copy: they end here.
  if (game->timers.meteorology_name.empty() && !moto->meteorology_effect) return;
  auto* animator = gameObject()->GetComponent<engine::Animator>();
  auto leave = [&] {
    moto->meteorology_effect = false;
    if (animator) {
      animator->applyRootMotion = true;
      animator->SetBool("meteorology", false);
    }
    Orient(true);
    stay_meteorology_collider.reset();
  };
  if (game->timers.meteorology_name.empty()) {
    // The weather is over: a copy still slowed by a zone of it drives on at its own speed.
    if (moto->meteorology_effect) leave();
    return;
  }
  if (!stay_meteorology_collider) {
    if (moto->meteorology_effect) {
      leave();  // its zone has gone (collected or timed out)
      return;
    }
    for (const auto& zone : list_meteorology) {
      if (!engine::Physics2D::IsTouching(moto_collider.get(), zone.get())) continue;
      moto->meteorology_effect = true;
      if (animator) {
        animator->applyRootMotion = false;
        animator->SetBool("meteorology", true);
      }
      stay_meteorology_collider = zone;
      break;
    }
  } else if (!engine::Physics2D::IsTouching(moto_collider.get(), stay_meteorology_collider.get())) {
    leave();
  }
}

}  // namespace game
