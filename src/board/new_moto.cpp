#include "board/new_moto.h"

#include "board/board_calls.h"
#include "engine/core/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

constexpr NewMotoGuideStep kSteps[] = {
    {"Menu", 9, "Panel_Dialogue_Menu"},         {"Meteorology", 6, "Panel_Dialogue_Meteorology"},
    {"Mission", 7, "Panel_Dialogue_Missions"},  {"Roulette", 8, "Panel_Dialogue_Roulette"},
    {"Wheels", 10, "Panel_Dialogue_Wheels"},    {"Screws", 15, "Panel_Dialogue_Screws"},
};

void MuteSounds(engine::GameObject* effect, bool mute) {
  if (!effect) return;
  for (engine::AudioSource* sound : effect->GetComponentsInChildren<engine::AudioSource>(true)) sound->set_mute(mute);
}

}  // namespace

const NewMotoGuideStep* DueNewMotoGuideStep(const ManagementApp& m) {
  for (const NewMotoGuideStep& s : kSteps)
    if (m.unlock_motos >= s.unlocked && m.GuideFlag(std::string("Guide") + s.step) == 0) return &s;
  return nullptr;
}

void NewMoto::FindDialogueCanvas() {
  if (!canvas_dialogue) canvas_dialogue = engine::GameObject::FindIncludingInactive("Canvas_DIALOGUE");
}

void NewMoto::OnEnable() {
  if (!managementApp) managementApp = ManagementApp::Find();
  ManagementApp* m = managementApp.get();
  const ManagementLinks& links = ManagementApp::links();
  if (links.show_banner) links.show_banner();

  // The flash and the fireworks sound as they appear; with sound effects off they stay silent.
  const bool mute = ManagementApp::statics().settings_sounds == 0;
  for (const auto* effect : {&celebration_flash, &fireworks1, &fireworks2, &fireworks3}) MuteSounds(effect->get(), mute);

  // The first discovery after the introduction shows where the panel closes; later ones do not
  // need the hand.
  if (engine::GameObject* hand = board::FindBelow(*gameObject(), "Image_NewMoto_Cerrar_PointerHand")) {
    const bool point = m && m->unlock_motos == 2;
    if (auto* image = hand->GetComponent<engine::Image>()) image->set_enabled(point);
    if (auto* animator = hand->GetComponent<engine::Animator>()) animator->set_enabled(point);
  }

  // Without a games service in this build there is no leaderboard to open.
  if (engine::GameObject* button = button_leaderboard.get()) button->SetActive(static_cast<bool>(links.show_leaderboards));

  FindDialogueCanvas();
  if (engine::GameObject* canvas = canvas_dialogue.get(); canvas && canvas->activeInHierarchy()) {
    for (std::size_t i = 0; i < canvas->childCount(); ++i) canvas->GetChild(i)->SetActive(false);
    canvas->SetActive(false);
  }

  if (m) board::SendProgressEvent("newMoto", *m);
}

void NewMoto::OnDisable() {
  ManagementApp* m = managementApp.get();
  if (!m) return;
  // At most one guide step per closing; a step whose panel is missing waits for the next one.
  if (const NewMotoGuideStep* due = DueNewMotoGuideStep(*m)) {
    if (board::ShowDialogue(due->panel, due->step, true) && std::string_view(due->step) == "Meteorology")
      m->next_insect = static_cast<int>(engine::GameTime().time) - 1;  // the first weather event comes at once
  }
  if (m->unlock_motos == 12)
    if (engine::GameObject* rate = engine::GameObject::FindIncludingInactive("Panel_Rate")) rate->SetActive(true);
  m->SetPlayerPrefData();
}

}  // namespace game
