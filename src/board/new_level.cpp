/*
 * Drives the level-up panel through its enable and disable callbacks. Opening it adds screws, and
 * at some levels a line or a slot, to the running game at once, then prepares the screw flight and
 * hides the dialogue canvas if it is showing. Closing it plays that flight, saves the game with
 * the rewards in it, and brings the canvas back only if this panel hid it. Because the grant sits
 * in OnEnable, activating the panel again grants again, so it must be activated once per level
 * gained.
 */
#include "board/new_level.h"

#include <string>

#include "board/board_calls.h"
#include "board/start_line.h"
#include "core/currencies.h"
#include "core/number_text.h"
#include "core/reports.h"
#include "core/saved_game.h"
#include "core/sound_switch.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "ui/management_particle.h"

namespace game {

namespace {

void SetAmountText(engine::GameObject* picture, int amount) {
  if (!picture) return;
  if (auto* text = picture->GetComponentInChildren<engine::Text>(true)) text->SetText(std::string("+").append(FormatInt(amount)));
}

void Show(const engine::Ref<engine::GameObject>& picture, bool shown) {
  if (engine::GameObject* g = picture.get()) g->SetActive(shown);
}

}  // namespace

// The braces fill line first, then slot: level 6 gives both, level 4 a slot only, and level 5, or
// the 0 used without a running game, gives neither.
LevelRewards LevelRewardsFor(int level) {
  switch (level) {
    case 3: case 6: case 9: case 12: case 15: return {true, true};
    case 1: case 2: case 4: case 18: return {false, true};
    default: return {};
  }
}

void NewLevel::Awake() {
  SetAmountText(image_line.get(), amount_line);
  SetAmountText(image_screw.get(), amount_screw);
  SetAmountText(image_slot.get(), amount_slot);
}

void NewLevel::OnEnable() {
  Hooks().ads().ShowBanner();
  if (!inventory) inventory = Inventory::Find();
  GameState* game = RunningGame();
  if (engine::GameObject* flash = celebration_flash.get()) {
    if (auto* sound = flash->GetComponentInChildren<engine::AudioSource>(true)) {
      // A flash inside the panel wakes after this script: it then sounds as it appears.
      if (sound->isActiveAndEnabled()) PlayEffectSound(sound);
      else sound->playOnAwake = SoundsOn();
    }
  }

  // The rewards of the level just reached.
  Show(image_line, false);
  Show(image_screw, false);
  Show(image_slot, false);
  const int level = game ? game->progress.level : 0;
  if (engine::Text* shown = text_level.get()) shown->SetText(FormatInt(level));
  const LevelRewards rewards = LevelRewardsFor(level);
  if (game) {
    if (rewards.line) {
      Show(image_line, true);
      if (engine::GameObject* start_line = engine::GameObject::FindIncludingInactive("start_line"))
        if (auto* line = start_line->GetComponent<StartLine>()) line->NewLine(amount_line);
    }
    Show(image_screw, true);
    AddScrews(game->economy, amount_screw, false);  // the counter follows as the screws arrive
    if (rewards.slot) {
      Show(image_slot, true);
      if (Inventory* board = inventory.get()) board->NewSlot(amount_slot);
    }
  }
  // The screws were added above; here the flight gets matching numbers: an amount_screw of 3 gives
  // at most 3 particles and an amount of 3, with less_amount 1. OnDisable plays it.
  if (engine::GameObject* flight = particle_screws.get()) {
    if (auto* ps = flight->GetComponent<engine::ParticleSystem>()) ps->maxParticles = amount_screw;
    if (auto* particle = flight->GetComponent<ManagementParticle>()) {
      particle->amount = amount_screw;
      particle->less_amount = 1;
    }
  }

  // Level 1 is the player's first: the panel waits and shows where it closes.
  if (engine::GameObject* hand = board::FindBelow(*gameObject(), "Image_NewLevel_Cerrar_PointerHand")) {
    // Both are set on each opening, so a hand shown at level 1 is switched off again at later
    // levels.
    if (auto* image = hand->GetComponent<engine::Image>()) image->set_enabled(level == 1);
    if (auto* animator = hand->GetComponent<engine::Animator>()) animator->set_enabled(level == 1);
  }
  if (level != 1) StartCoroutine(ScheduleClose());

  if (!canvas_dialogue) canvas_dialogue = engine::GameObject::FindIncludingInactive("Canvas_DIALOGUE");
  // A canvas that is already hidden leaves the flag alone, so closing the panel does not open a
  // dialogue that was not showing.
  if (engine::GameObject* canvas = canvas_dialogue.get(); canvas && canvas->activeInHierarchy()) {
    canvas->SetActive(false);
    dialogue_active = true;
  }

  if (game) SendProgressEvent("newLevel", *game);
}

engine::Routine NewLevel::ScheduleClose() {
  co_await engine::WaitRealtime(2);
  // Deactivating the panel runs OnDisable, so the timed close also starts the flight and saves.
  gameObject()->SetActive(false);
}

void NewLevel::OnDisable() {
  GameState* game = RunningGame();
  if (!game) return;
  if (engine::GameObject* flight = particle_screws.get()) {
    flight->SetActive(true);  // a flight that has landed may have put itself away
    if (auto* ps = flight->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
  SetPlayerPrefData(*game);
  if (dialogue_active) {
    dialogue_active = false;
    if (engine::GameObject* canvas = canvas_dialogue.get()) canvas->SetActive(true);
  }
}

}  // namespace game
