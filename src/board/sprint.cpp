/*
 * Runs a timed speed boost on one moving copy: a coroutine raises Movement's speed, waits, then
 * puts it back. `speed` is both the saved base speed and the busy flag: it is set before the wait
 * and zeroed after it, and a tap is refused while it is not 0. The pointer hand is held by
 * Movement; a finished sprint may place one there, and an accepted tap, a disable or a destroy
 * removes it.
 */
#include "board/sprint.h"

#include "board/management_moto.h"
#include "board/movement.h"
#include "core/reports.h"
#include "core/sound_switch.h"
#include "core/state/game_state.h"
#include "guide/lessons.h"
#include "ui/touch_on_ui.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"

namespace game {

namespace {
constexpr float kSprintFactor = 1.5f;
constexpr double kSprintSeconds = 3;  // real time
}  // namespace

void Sprint::Start() { StartCoroutine(SprintSpeed()); }

engine::Routine Sprint::SprintSpeed() {
  engine::GameObject* copy = gameObject();
  auto* movement = copy->GetComponent<Movement>();
  auto* animator = copy->GetComponent<engine::Animator>();
  if (!movement) co_return;
  // Asked once before the wait and once after it, because turbo may begin or end during the
  // sprint.
  auto turbo = [] {
    const GameState* game = RunningGame();
    return game && game->economy.turbo_factor != 1;
  };
  speed = movement->speed;
  movement->speed = speed * kSprintFactor;
  PlayEffectSound(copy->GetComponent<engine::AudioSource>(), true);
  if (auto* dust = copy->GetComponent<engine::ParticleSystem>()) dust->Play(false);
  if (animator) animator->speed = turbo() ? 5.0f : 3.0f;

  co_await engine::WaitRealtime(kSprintSeconds);

  // Restore before zeroing: `speed` holds the only copy of the base value. A base of 2 runs at 3
  // and comes back to 2.
  movement->speed = speed;
  speed = 0;
  if (animator) animator->speed = turbo() ? 4.0f : 2.0f;
  // The sprint lesson: until the player has sprinted once, every finished sprint invites a tap.
  if (const GameState* game = RunningGame(); game && !movement->pointer_hand)
    movement->pointer_hand = SprintLessonInvite(game->guide_flags, copy->position());
}

void Sprint::OnPointerUp() {
  GameState* game = RunningGame();
  if (!game || CheckTouchOnUI() || speed != 0) return;
  if (const auto* moto = gameObject()->GetComponent<ManagementMoto>(); moto && moto->meteorology_effect) return;
  StartCoroutine(SprintSpeed());
  game->progress.sprints_done += 1;
  ReportProgress("SprintMotos", 1, 0);
  ReportLeaderboard("leaderboard_sprinted_motorcycles", game->progress.sprints_done);
  DelayPointer(game->timers, game->guide_flags, engine::GameTime().time);
  DropPointerHand();
  SprintLessonDone(game->guide_flags);
}

void Sprint::DropPointerHand() {
  if (auto* movement = gameObject()->GetComponent<Movement>(); movement && movement->pointer_hand) {
    engine::Destroy(movement->pointer_hand.get());
    // Emptying the reference lets a disable followed by a destroy call this twice without a second
    // Destroy.
    movement->pointer_hand.reset();
  }
}

void Sprint::OnDisable() { DropPointerHand(); }
void Sprint::OnDestroy() { DropPointerHand(); }

}  // namespace game
