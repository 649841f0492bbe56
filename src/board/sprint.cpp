#include "board/sprint.h"

#include "board/board_calls.h"
#include "board/management_moto.h"
#include "board/movement.h"
#include "core/management_app.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"

namespace game {

namespace {
constexpr float kSprintFactor = 1.5f;
constexpr double kSprintSeconds = 3;  // real time
}  // namespace

void Sprint::Start() {
  if (!managementApp) managementApp = ManagementApp::Find();
  StartCoroutine(SprintSpeed());
}

engine::Routine Sprint::SprintSpeed() {
  engine::GameObject* copy = gameObject();
  auto* movement = copy->GetComponent<Movement>();
  auto* animator = copy->GetComponent<engine::Animator>();
  if (!movement) co_return;
  auto turbo = [this] { return managementApp && managementApp->turbo_factor != 1; };
  speed = movement->speed;
  movement->speed = speed * kSprintFactor;
  board::PlayEffectSound(copy->GetComponent<engine::AudioSource>(), true);
  if (auto* dust = copy->GetComponent<engine::ParticleSystem>()) dust->Play(false);
  if (animator) animator->speed = turbo() ? 5.0f : 3.0f;

  co_await engine::WaitRealtime(kSprintSeconds);

  movement->speed = speed;
  speed = 0;
  if (animator) animator->speed = turbo() ? 4.0f : 2.0f;
  // The sprint lesson: until the player has sprinted once, every finished sprint invites a tap.
  ManagementApp* m = managementApp.get();
  if (m && m->GuideFlag("GuideSprint2") == 0 && m->GuideFlag("GuideMenu") == 0 && m->GuideFlag("GuideWelcome") == 1)
    if (!movement->pointer_hand) movement->pointer_hand = board::NewPointerHand(copy->position());
}

void Sprint::OnPointerUp() {
  ManagementApp* m = managementApp.get();
  if (!m || m->CheckTouchOnUI() || speed != 0) return;
  if (const auto* moto = gameObject()->GetComponent<ManagementMoto>(); moto && moto->meteorology_effect) return;
  StartCoroutine(SprintSpeed());
  m->sprints_done += 1;
  board::ReportProgress("SprintMotos", 1, 0);
  board::ReportLeaderboard("leaderboard_sprinted_motorcycles", m->sprints_done);
  m->DelayPointer();
  DropPointerHand();
  if (m->GuideFlag("GuideSprint2") == 0) {
    m->guide["GuideSprint2"] = 1;
    board::HideDialogue("Panel_Dialogue_Sprint");
  }
}

void Sprint::DropPointerHand() {
  if (auto* movement = gameObject()->GetComponent<Movement>(); movement && movement->pointer_hand) {
    engine::Destroy(movement->pointer_hand.get());
    movement->pointer_hand.reset();
  }
}

void Sprint::OnDisable() { DropPointerHand(); }
void Sprint::OnDestroy() { DropPointerHand(); }

}  // namespace game
