#include "core/sound_switch.h"

#include "core/state/app_statics.h"
#include "engine/audio/audio_source.h"

namespace game {

bool SoundsOn() { return AppStatics().settings_sounds == 1; }

void PlayEffectSound(engine::AudioSource* source, bool restart) {
  if (!source || !SoundsOn()) return;
  if (restart && source->isPlaying()) source->Stop();
  source->Play();
}

}  // namespace game
