/*
 * Reads the sound settings afresh on each call and finds the music's sources by object name,
 * inactive objects included. PlayEffectSound checks its switch itself, but the music lookups do
 * not consult MusicOn, so that check is left to their callers.
 */
#include "core/sound_switch.h"

#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

namespace game {

bool SoundsOn() { return AppStatics().settings_sounds == 1; }

void PlayEffectSound(engine::AudioSource* source, bool restart) {
  if (!source || !SoundsOn()) return;
  if (restart && source->isPlaying()) source->Stop();
  source->Play();
}

bool MusicOn() { return AppStatics().settings_music == 1; }

bool TurboTimeRunning() {
  // Without a running game the saved time is skipped and the turbo hook alone decides.
  const GameState* game = RunningGame();
  return (game && game->economy.turbo_time != 0) || Hooks().turbo().TimeAmount() > 0;
}

engine::AudioSource* BackgroundMusic() {
  engine::GameObject* music = engine::GameObject::FindIncludingInactive("music");
  return music ? music->GetComponent<engine::AudioSource>() : nullptr;
}

engine::AudioSource* TurboMusic() {
  engine::GameObject* button = engine::GameObject::FindIncludingInactive("Button_Turbo");
  if (!button) return nullptr;
  // The button can carry several sources, so the clip name picks one; the first match wins.
  for (engine::AudioSource* source : button->GetComponents<engine::AudioSource>())
    if (source->clip == "music_turbo") return source;
  return nullptr;
}

std::vector<engine::AudioSource*> IntroductionAudio() {
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Animated");
  if (!panel) return {};
  return panel->GetComponentsInChildren<engine::AudioSource>(true);
}

}  // namespace game
