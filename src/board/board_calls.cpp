#include "board/board_calls.h"

#include "core/management_app.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

namespace game::board {

bool SoundsOn() { return ManagementApp::statics().settings_sounds == 1; }

void PlayEffectSound(engine::AudioSource* source, bool restart) {
  if (!source || !SoundsOn()) return;
  if (restart && source->isPlaying()) source->Stop();
  source->Play();
}

void ReportProgress(const std::string& name, int num, double total) {
  const ManagementLinks& links = ManagementApp::links();
  if (links.report_progress) links.report_progress(name, num, total);
}

void ReportLeaderboard(std::string_view board, double score) {
  const ManagementAppStatics& s = ManagementApp::statics();
  if (!s.links.report_score || !s.build_config) return;
  try {
    s.links.report_score(static_cast<std::int64_t>(score),
                         s.build_config->GetString("games_services.leaderboards." + std::string(board)));
  } catch (const engine::BuildConfigError& e) {
    engine::Log(e.what());
  }
}

void SendProgressEvent(const std::string& name, const ManagementApp& m) {
  engine::Runtime& runtime = engine::Runtime::Current();
  runtime.analytics().Send(name, {{"language", runtime.device().system_language},
                                  {"level", static_cast<double>(m.level)},
                                  {"motos", static_cast<double>(m.unlock_motos)},
                                  {"merge", m.merges_done},
                                  {"videos", m.videos_seen}});
}

engine::GameObject* FindBelow(engine::GameObject& root, std::string_view name) {
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    engine::GameObject* child = root.GetChild(i);
    if (child->name() == name) return child;
    if (engine::GameObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

engine::GameObject* NewPointerHand(engine::Vec3 at) { return engine::Instantiate("Icons/PointerHand", at); }

bool ShowDialogue(std::string_view panel_name, const std::string& step, bool record) {
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive(panel_name);
  if (!panel) return false;
  panel->SetActive(true);
  engine::GameObject* canvas = panel->parent();
  if (canvas) canvas->SetActive(true);
  const ManagementLinks& links = ManagementApp::links();
  if (record && canvas && links.guide_viewed) links.guide_viewed(*canvas, step);
  return true;
}

void HideDialogue(std::string_view name) {
  engine::GameObject* panel = engine::GameObject::Find(name);
  if (!panel) return;
  panel->SetActive(false);
  if (engine::GameObject* canvas = panel->parent()) canvas->SetActive(false);
}

void SetPartsSeeThrough(engine::GameObject& moto, bool see_through) {
  for (std::size_t i = 1; i <= 3 && i < moto.childCount(); ++i) {
    auto* part = moto.GetChild(i)->GetComponent<engine::SpriteRenderer>();
    if (!part) continue;
    if (see_through) part->SetMaterial("Materials/Transparency");
    else part->material = engine::Material::WithShader("Sprites/Default");
  }
}

}  // namespace game::board
