// The sound-effects switch: every effect sound plays only while `settings_sounds` is 1.
#pragma once

namespace engine {
class AudioSource;
}

namespace game {

/// Sound effects are switched on.
bool SoundsOn();
/// Plays `source` from the start when sound effects are on; with `restart` a sound still playing
/// is stopped first. Nothing when the source is missing or sounds are off.
void PlayEffectSound(engine::AudioSource* source, bool restart = false);

}  // namespace game
