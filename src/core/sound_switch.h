// The two sound switches: every effect sound plays only while `settings_sounds` is 1, and music
// is heard only while `settings_music` is 1. The music comes from three sources of the game
// scene: the background music ("music"), the turbo music (the turbo button "Button_Turbo" carries
// it) and the animated introduction's.
#pragma once

#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

/// Sound effects are switched on.
bool SoundsOn();
/// Plays `source` from the start when sound effects are on; with `restart` a sound still playing
/// is stopped first. Nothing when the source is missing or sounds are off.
void PlayEffectSound(engine::AudioSource* source, bool restart = false);

/// Music is switched on.
bool MusicOn();
/// Turbo time is running: the saved `turbo_time` is not 0, or the turbo still counts seconds.
bool TurboTimeRunning();
/// The background music's source (on "music"), nullptr while no game scene runs.
engine::AudioSource* BackgroundMusic();
/// The turbo music's source (the one of "Button_Turbo" that plays "music_turbo"), nullptr
/// without one.
engine::AudioSource* TurboMusic();
/// The animated introduction's sources (under "Panel_Animated"), empty in a build without it.
std::vector<engine::AudioSource*> IntroductionAudio();

}  // namespace game
