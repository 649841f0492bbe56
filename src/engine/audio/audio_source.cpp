/*
 * Turns a source's settings into voices of the process's mixer and remembers their numbers, one
 * for the main clip and a list for the one-shots. Starting a sound looks the clip up by name and
 * passes on the current volume and mute state. Later changes reach running voices through the
 * stored numbers, where 0 means no main voice.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

namespace engine {

std::shared_ptr<const AudioClipData> AudioSource::Find(const std::string& name) const {
  auto found = Runtime::Current().resources().Load<AudioClipData>(name);
  if (!found) Log("AudioSource on " + objectName() + ": no audio clip named \"" + name + "\"");
  return found;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log("AudioSource on " + objectName() + " cannot play: the object is not active");
    return;
  }
  AudioMixer& mixer = GetAudioMixer();
  // The old voice is stopped before the lookup, so an unknown clip name leaves the source silent
  // instead of still playing the previous sound.
  if (voices_->main) mixer.Stop(voices_->main);
  voices_->main = 0;
  auto data = Find(clip);
  if (!data) return;
  voices_->main = mixer.Play({clip, data, volume_, loop, mute_, false, objectName()});
}

void AudioSource::PlayOneShot(const std::string& clip_name, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  auto data = Find(clip_name);
  if (!data) return;
  AudioMixer& mixer = GetAudioMixer();
  auto& shots = voices_->one_shots;
  // Finished one-shots are dropped here, before each new one, so the list does not grow with every
  // sound played.
  shots.erase(std::remove_if(shots.begin(), shots.end(), [&](VoiceId v) { return !mixer.IsPlaying(v); }), shots.end());
  // A voice of 0 means the mixer refused, and it is not stored.
  if (VoiceId v = mixer.Play({clip_name, data, volume_ * volumeScale, false, mute_, true, objectName()})) shots.push_back(v);
}

void AudioSource::Stop() {
  AudioMixer& mixer = GetAudioMixer();
  if (voices_->main) mixer.Stop(voices_->main);
  voices_->main = 0;
  for (VoiceId v : voices_->one_shots) mixer.Stop(v);
  voices_->one_shots.clear();
}

bool AudioSource::isPlaying() const { return voices_->main && GetAudioMixer().IsPlaying(voices_->main); }

void AudioSource::set_mute(bool mute) {
  mute_ = mute;
  AudioMixer& mixer = GetAudioMixer();
  if (voices_->main) mixer.SetMute(voices_->main, mute);
  for (VoiceId v : voices_->one_shots) mixer.SetMute(v, mute);
}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  // Running one-shots keep the volume they started with, which already includes their own scale.
  if (voices_->main) GetAudioMixer().SetVolume(voices_->main, volume_);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Each clip is copied into its own shared object, so the map need not outlive the call.
void AddAudioClips(Resources& resources, const std::map<std::string, AudioClipData>& clips) {
  for (const auto& [name, data] : clips) resources.Add<AudioClipData>(name, std::make_shared<AudioClipData>(data));
}

}  // namespace engine
