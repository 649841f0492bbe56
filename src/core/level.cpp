// The player level: merges add progress, a full bar gives a level and opens the level-up panel,
// and the stars of a merge fly to the level counter before their progress counts.
#include <string>

#include "core/currencies_internal.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/core/game_object.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "ui/management_particle.h"

namespace game {

namespace {

/// An object of that name is open (active) in the scene.
bool IsOpen(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }

}  // namespace

void ManagementApp::AddLevel(float amount) {
  // From level 1 on a merge counts less at every level: a level takes 2 × L merges.
  if (level >= 1) amount = amount / static_cast<float>(level);
  level_progress += amount;
  if (level_progress >= 1) {
    level_progress -= 1;
    level += 1;
    StartCoroutine(ShowPanelNewLevel());
    ReportProgress("ReachLevel", 1, level);
    ReportLeaderboard("leaderboard_levels", level);
  }
  DisplayLevel();
}

void ManagementApp::DisplayLevel() {
  if (auto* text = engine::FindUi<engine::Text>("display_level")) text->SetText(FormatInt(level));
  if (auto* bar = engine::FindUi<engine::Image>("progress_level")) bar->SetFillAmount(level_progress);
}

engine::Routine ManagementApp::ShowPanelNewLevel() {
  co_await engine::WaitRealtime(0.5);
  while (IsOpen("Panel_NewMoto") || IsOpen("Panel_Guide")) co_await engine::WaitRealtime(1);
  if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_NewLevel")) panel->SetActive(true);
  co_await engine::NextFrame();
}

engine::Routine ManagementApp::ShowParticleLevel(int amount, float x, float y) {
  while (IsOpen("Panel_NewLevel") || IsOpen("Panel_NewMoto")) co_await engine::WaitRealtime(1);
  if (engine::GameObject* prototype = particle_level.get()) {
    engine::GameObject* effect = engine::Instantiate(prototype);
    if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) {
      ps->maxParticles = amount;
      ps->shape.position = {x, y, 0};
      // The stars lean towards the level counter from wherever on the board the merge was.
      const engine::Vec3 r = ps->shape.rotation;
      ps->shape.rotation = {r.x + 10 * x, r.y - 10 * y, 0};
      ps->collision.SetPlane(0, particle_level_collision.get());
    }
    if (auto* particle = effect->GetComponent<ManagementParticle>()) particle->amount = amount;
  }
  co_await engine::WaitRealtime(0.5);
  AddLevel(static_cast<float>(amount) / 10.f);
  co_await engine::NextFrame();
}

}  // namespace game
