#include "core/level.h"

#include <string>

#include "core/management_app.h"
#include "core/number_text.h"
#include "core/reports.h"
#include "core/state/progress.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

/// An object of that name is open (active) in the scene.
bool IsOpen(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }

/// Routine on the game manager: opens "Panel_NewLevel" 0.5 s (real time) after a level-up, once
/// neither the new-moto panel nor the guide is open.
engine::Routine ShowPanelNewLevel() {
  co_await engine::WaitRealtime(0.5);
  while (IsOpen("Panel_NewMoto") || IsOpen("Panel_Guide")) co_await engine::WaitRealtime(1);
  if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_NewLevel")) panel->SetActive(true);
  co_await engine::NextFrame();
}

}  // namespace

void AddLevel(Progress& progress, float amount) {
  // From level 1 on a merge counts less at every level: a level takes 2 × L merges.
  if (progress.level >= 1) amount = amount / static_cast<float>(progress.level);
  progress.level_progress += amount;
  if (progress.level_progress >= 1) {
    progress.level_progress -= 1;
    progress.level += 1;
    if (ManagementApp* manager = ManagementApp::Running()) manager->StartCoroutine(ShowPanelNewLevel());
    ReportProgress("ReachLevel", 1, progress.level);
    ReportLeaderboard("leaderboard_levels", progress.level);
  }
  DisplayLevel(progress);
}

void DisplayLevel(const Progress& progress) {
  if (auto* text = engine::FindUi<engine::Text>("display_level")) text->SetText(FormatInt(progress.level));
  if (auto* bar = engine::FindUi<engine::Image>("progress_level")) bar->SetFillAmount(progress.level_progress);
}

}  // namespace game
