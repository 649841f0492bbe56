// The mixer seam: audio sources ask it to play, stop and mute voices; a backend carries that
// out. Headless (and until a backend installs its own) every process has a RecordingMixer that
// plays nothing and keeps a record of what would have been heard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth.h"

namespace engine {

/// One playing sound of the mixer; 0 names none.
using VoiceId = std::uint64_t;

struct VoiceRequest {
  std::string clip_name;
  std::shared_ptr<const AudioClipData> clip;
  float volume = 1;      ///< 0..1
  bool loop = false;
  bool mute = false;
  bool one_shot = false;  ///< PlayOneShot: not the source's own clip
  std::string source;     ///< name of the object that plays it (for records and logs)
};

class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  /// Starts a voice; returns 0 when it cannot play.
  virtual VoiceId Play(const VoiceRequest& request) = 0;
  virtual void Stop(VoiceId voice) = 0;
  /// A muted voice goes on playing silently (it still counts as playing).
  virtual void SetMute(VoiceId voice, bool mute) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  /// Still sounding: started, not stopped, and (unless it loops) not past its clip's end.
  virtual bool IsPlaying(VoiceId voice) const = 0;
};

/// Plays nothing; remembers every voice with the game and real time it started. A voice plays
/// for its clip's length in real seconds (sound is not slowed by the time scale), or until
/// stopped; a looping one until stopped.
class RecordingMixer final : public AudioMixer {
 public:
  struct Record {
    VoiceId voice = 0;
    std::string clip;
    std::string source;
    double game_time = 0;      ///< game seconds when it started
    double real_time = 0;      ///< real seconds when it started
    double seconds = 0;        ///< length of the clip
    float volume = 1;
    bool loop = false;
    bool one_shot = false;
    bool muted_at_start = false;
    bool muted = false;        ///< now
    double stopped_at = -1;    ///< real seconds when stopped (-1: not stopped)
  };

  VoiceId Play(const VoiceRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetMute(VoiceId voice, bool mute) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;

  /// Playing and not muted.
  bool IsAudible(VoiceId voice) const;
  const std::vector<Record>& records() const { return records_; }
  const Record* Find(VoiceId voice) const;
  /// How many times `clip` was started (muted or not).
  int CountPlayed(std::string_view clip) const;
  /// How many times `clip` was started unmuted (what a player heard).
  int CountHeard(std::string_view clip) const;
  void ClearRecords() { records_.clear(); }

 private:
  Record* FindMutable(VoiceId voice);
  std::vector<Record> records_;
  VoiceId next_ = 1;
};

/// The current process's mixer (a RecordingMixer until SetAudioMixer replaces it; install the
/// backend's mixer before anything plays).
AudioMixer& GetAudioMixer();
/// Installs `mixer` for the current process; nullptr goes back to a fresh recording mixer.
void SetAudioMixer(std::unique_ptr<AudioMixer> mixer);
/// The current process's recording mixer, or nullptr when another mixer is installed.
RecordingMixer* GetRecordingMixer();

}  // namespace engine
