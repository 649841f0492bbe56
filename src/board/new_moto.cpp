#include "board/new_moto.h"

#include "board/board_calls.h"
#include "core/reports.h"
#include "core/saved_game.h"
#include "core/sound_switch.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "guide/lessons.h"
#include "engine/core/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

void MuteSounds(engine::GameObject* effect, bool mute) {
  if (!effect) return;
  for (engine::AudioSource* sound : effect->GetComponentsInChildren<engine::AudioSource>(true)) sound->set_mute(mute);
}

}  // namespace

void NewMoto::FindDialogueCanvas() {
  if (!canvas_dialogue) canvas_dialogue = engine::GameObject::FindIncludingInactive("Canvas_DIALOGUE");
}

void NewMoto::OnEnable() {
  GameState* game = RunningGame();
  Hooks().ads().ShowBanner();

  // The flash and the fireworks sound as they appear; with sound effects off they stay silent.
  const bool mute = !SoundsOn();
  for (const auto* effect : {&celebration_flash, &fireworks1, &fireworks2, &fireworks3}) MuteSounds(effect->get(), mute);

  // The first discovery after the introduction shows where the panel closes; later ones do not
  // need the hand.
  if (engine::GameObject* hand = board::FindBelow(*gameObject(), "Image_NewMoto_Cerrar_PointerHand")) {
    const bool point = game && game->progress.unlock_motos == 2;
    if (auto* image = hand->GetComponent<engine::Image>()) image->set_enabled(point);
    if (auto* animator = hand->GetComponent<engine::Animator>()) animator->set_enabled(point);
  }

  // Without a games service in this build there is no leaderboard to open.
  if (engine::GameObject* button = button_leaderboard.get()) button->SetActive(Hooks().games().HasLeaderboards());

  FindDialogueCanvas();
  if (engine::GameObject* canvas = canvas_dialogue.get(); canvas && canvas->activeInHierarchy()) {
    for (std::size_t i = 0; i < canvas->childCount(); ++i) canvas->GetChild(i)->SetActive(false);
    canvas->SetActive(false);
  }

  if (game) SendProgressEvent("newMoto", *game);
}

void NewMoto::OnDisable() {
  GameState* game = RunningGame();
  if (!game) return;
  NewMotoClosedLesson(*game, engine::GameTime().time);
  if (game->progress.unlock_motos == 12)
    if (engine::GameObject* rate = engine::GameObject::FindIncludingInactive("Panel_Rate")) rate->SetActive(true);
  SetPlayerPrefData(*game);
}

}  // namespace game
