// AudioSource: plays a clip of the game's sound library (clips are found by name through
// Resources, as AudioClipData) on the process's mixer. Sound runs in real time: a clip is not
// slowed or stopped by the time scale. A source stops its sounds when its object is deactivated
// or destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/synth.h"
#include "engine/core/component.h"
#include "engine/render/transient.h"

namespace engine {

class Resources;

class AudioSource final : public Component {
  TW_COMPONENT(AudioSource)
 public:
  std::string clip;          ///< name of the clip in the sound library ("lap", "music_game")
  bool loop = false;         ///< taken when the clip starts
  /// Plays each time the source becomes enabled on an active object. Off unless a template
  /// asks for it: the game's effects play their sounds themselves, only when sounds are on.
  bool playOnAwake = false;

  /// Starts `clip` from its beginning (stopping what this source played before). Logs and does
  /// nothing when the clip is unknown or the object is not active.
  void Play();
  /// Stops the clip and every one-shot of this source.
  void Stop();
  /// The source's own clip is sounding (a muted one counts).
  bool isPlaying() const;
  /// Plays `clip_name` once over whatever the source plays, at volume × `volumeScale`.
  void PlayOneShot(const std::string& clip_name, float volumeScale = 1);

  bool mute() const { return mute_; }
  void set_mute(bool mute);
  float volume() const { return volume_; }
  void set_volume(float volume);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const AudioClipData> Find(const std::string& name) const;
  bool mute_ = false;
  float volume_ = 1;
  struct Voices {
    VoiceId main = 0;
    std::vector<VoiceId> one_shots;
  };
  Transient<Voices> voices_;
};

/// Puts every clip of a sound library into `resources` under its name.
void AddAudioClips(Resources& resources, const std::map<std::string, AudioClipData>& clips);

}  // namespace engine
