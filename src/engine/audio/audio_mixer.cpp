/*
 * Keeps the current process's mixer in the runtime's statics and implements the recording mixer,
 * which answers every question from its list of records. Play appends a record stamped with both
 * clocks, and later calls find it again by voice number. Whether a voice still sounds is worked
 * out from the real clock when asked, so nothing needs a per-frame update.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

namespace {
struct AudioState {
  std::unique_ptr<AudioMixer> mixer = std::make_unique<RecordingMixer>();
};
AudioState& Audio() { return Runtime::Current().Statics<AudioState>(); }
double RealNow() { return Runtime::Current().time().unscaledTime; }
}  // namespace

AudioMixer& GetAudioMixer() { return *Audio().mixer; }

void SetAudioMixer(std::unique_ptr<AudioMixer> mixer) {
  // Replacing the mixer destroys the old one, and with it any records it held.
  Audio().mixer = mixer ? std::move(mixer) : std::make_unique<RecordingMixer>();
}

RecordingMixer* GetRecordingMixer() { return dynamic_cast<RecordingMixer*>(Audio().mixer.get()); }

VoiceId RecordingMixer::Play(const VoiceRequest& request) {
  // A refused request uses up no voice number and leaves no record.
  if (!request.clip) return 0;
  const Time& t = Runtime::Current().time();
  Record r;
  r.voice = next_++;
  r.clip = request.clip_name;
  r.source = request.source;
  r.game_time = t.time;
  r.real_time = t.unscaledTime;
  r.seconds = request.clip->Seconds();
  r.volume = request.volume;
  r.loop = request.loop;
  r.one_shot = request.one_shot;
  r.muted_at_start = r.muted = request.mute;
  records_.push_back(std::move(r));
  return records_.back().voice;
}

// The search relies on Play appending rising numbers. The pointer is good only until the next Play
// or ClearRecords, since the vector may move or drop its records.
RecordingMixer::Record* RecordingMixer::FindMutable(VoiceId voice) {
  // Voices are numbered in order, so the record is found by a binary search.
  auto it = std::lower_bound(records_.begin(), records_.end(), voice,
                             [](const Record& r, VoiceId v) { return r.voice < v; });
  return it != records_.end() && it->voice == voice ? &*it : nullptr;
}

const RecordingMixer::Record* RecordingMixer::Find(VoiceId voice) const {
  return const_cast<RecordingMixer*>(this)->FindMutable(voice);
}

void RecordingMixer::Stop(VoiceId voice) {
  // A voice that already ended keeps its stopped_at, so a second Stop does not move the time.
  if (Record* r = FindMutable(voice); r && IsPlaying(voice)) r->stopped_at = RealNow();
}

void RecordingMixer::SetMute(VoiceId voice, bool mute) {
  if (Record* r = FindMutable(voice)) r->muted = mute;
}

void RecordingMixer::SetVolume(VoiceId voice, float volume) {
  if (Record* r = FindMutable(voice)) r->volume = volume;
}

bool RecordingMixer::IsPlaying(VoiceId voice) const {
  const Record* r = Find(voice);
  if (!r || r->stopped_at >= 0) return false;
  // The small tolerance absorbs rounding in the clock difference: a 2 s clip started at 10 has
  // ended when the clock reads 12.
  return r->loop || RealNow() - r->real_time < r->seconds - 1e-9;
}

bool RecordingMixer::IsAudible(VoiceId voice) const {
  const Record* r = Find(voice);
  return r && !r->muted && IsPlaying(voice);
}

int RecordingMixer::CountPlayed(std::string_view clip) const {
  int n = 0;
  for (const Record& r : records_) n += r.clip == clip;
  return n;
}

int RecordingMixer::CountHeard(std::string_view clip) const {
  int n = 0;
  for (const Record& r : records_) n += r.clip == clip && !r.muted_at_start;
  return n;
}

}  // namespace engine
