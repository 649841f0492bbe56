#include "engine/backend/sdl/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine::sdl {

namespace {

// The game is out of sight: every sound holds where it is, also one that starts meanwhile.
bool g_paused = false;

constexpr int kChannels = 32;

/// Clips this long and longer (the music loops) are converted to the device's format on a thread
/// of their own: a conversion of tens of milliseconds would stall the frame that starts them.
constexpr double kConvertAsideSeconds = 2.0;

Mix_Chunk* ConvertClip(const AudioClipData& clip, const std::string& name) {
  std::vector<uint8_t> wav = EncodeWav(clip);
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk) {
    Log("audio: cannot load " + name + ": " + Mix_GetError());
    return nullptr;
  }
  // The converted sound sits in a buffer made for the conversion's widest step (for a mono clip
  // on a stereo device four times the clip's size, twice what the sound needs): it keeps only
  // what it plays. The chunk frees the buffer it owns with SDL_free, which takes a reallocated one.
  if (chunk->allocated && chunk->abuf && chunk->alen > 0)
    if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
  return chunk;
}

class SdlMixer final : public AudioMixer {
 public:
  SdlMixer() : voice_of_(kChannels, 0), volume_of_(kChannels, 1.f), muted_(kChannels, false) {}
  ~SdlMixer() override {
    Mix_HaltChannel(-1);
    for (auto& [name, converting] : converting_) converting.wait();
    Poll();
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  }

  VoiceId Play(const VoiceRequest& r) override {
    Poll();
    const bool long_clip = r.clip && r.clip->sample_rate > 0 &&
                           static_cast<double>(r.clip->samples.size()) / std::max(1, r.clip->channels) / r.clip->sample_rate >= kConvertAsideSeconds;
    if (long_clip && !chunks_.count(r.clip_name)) {
      // Converted aside; the voice starts as soon as its clip is ready (and counts as playing).
      if (!converting_.count(r.clip_name))
        converting_.emplace(r.clip_name, std::async(std::launch::async, [clip = r.clip, name = r.clip_name] {
                              return ConvertClip(*clip, name);
                            }));
      VoiceId id = next_++;
      waiting_.push_back({id, r});
      return id;
    }
    return Start(next_++, r);
  }
  void Stop(VoiceId voice) override {
    Poll();
    if (std::erase_if(waiting_, [&](const Waiting& w) { return w.id == voice; })) return;
    if (int ch = ChannelOf(voice); ch >= 0) {
      Mix_HaltChannel(ch);
      voice_of_[ch] = 0;
    }
  }
  void SetMute(VoiceId voice, bool mute) override {
    Poll();
    for (Waiting& w : waiting_)
      if (w.id == voice) w.request.mute = mute;
    if (int ch = ChannelOf(voice); ch >= 0) {
      muted_[ch] = mute;
      Apply(ch);
    }
  }
  void SetVolume(VoiceId voice, float volume) override {
    Poll();
    for (Waiting& w : waiting_)
      if (w.id == voice) w.request.volume = volume;
    if (int ch = ChannelOf(voice); ch >= 0) {
      volume_of_[ch] = volume;
      Apply(ch);
    }
  }
  bool IsPlaying(VoiceId voice) const override {
    const_cast<SdlMixer*>(this)->Poll();
    for (const Waiting& w : waiting_)
      if (w.id == voice) return true;
    return ChannelOf(voice) >= 0;
  }

  /// Waits for every clip still being converted (they call into SDL, which must outlive them).
  void WaitForConversions() {
    for (auto& [name, conversion] : converting_) conversion.wait();
  }

  /// Takes the clips whose conversion has ended and starts the voices that waited for them.
  void Poll() {
    if (converting_.empty()) return;
    for (auto it = converting_.begin(); it != converting_.end();) {
      if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ++it;
        continue;
      }
      chunks_[it->first] = it->second.get();
      it = converting_.erase(it);
    }
    for (std::size_t i = 0; i < waiting_.size();) {
      if (!chunks_.count(waiting_[i].request.clip_name)) {
        ++i;
        continue;
      }
      Waiting w = std::move(waiting_[i]);
      waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
      Start(w.id, w.request);
    }
  }

 private:
  struct Waiting {
    VoiceId id;
    VoiceRequest request;
  };
  VoiceId Start(VoiceId id, const VoiceRequest& r) {
    Mix_Chunk* chunk = Chunk(r);
    if (!chunk) return 0;
    int channel = FreeChannel();
    if (channel < 0) return 0;
    voice_of_[channel] = id;
    volume_of_[channel] = r.volume;
    muted_[channel] = r.mute;
    Apply(channel);
    if (Mix_PlayChannel(channel, chunk, r.loop ? -1 : 0) < 0) {
      voice_of_[channel] = 0;
      return 0;
    }
    if (g_paused) Mix_Pause(channel);
    return id;
  }
  int ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
      if (voice_of_[ch] == voice) return Mix_Playing(ch) ? ch : -1;
    return -1;
  }
  int FreeChannel() {
    for (int ch = 0; ch < kChannels; ++ch)
      if (!Mix_Playing(ch)) return ch;
    // Every channel busy: the oldest one-shot gives way.
    int oldest = -1;
    VoiceId oldest_id = ~VoiceId{0};
    for (int ch = 0; ch < kChannels; ++ch)
      if (voice_of_[ch] < oldest_id) {
        oldest_id = voice_of_[ch];
        oldest = ch;
      }
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
  }
  void Apply(int ch) {
    int v = muted_[ch] ? 0 : static_cast<int>(std::lround(std::clamp(volume_of_[ch], 0.f, 1.f) * MIX_MAX_VOLUME));
    Mix_Volume(ch, v);
  }
  Mix_Chunk* Chunk(const VoiceRequest& r) {
    auto it = chunks_.find(r.clip_name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = r.clip ? ConvertClip(*r.clip, r.clip_name) : nullptr;
    chunks_[r.clip_name] = chunk;
    return chunk;
  }

  std::vector<VoiceId> voice_of_;
  std::vector<float> volume_of_;
  std::vector<bool> muted_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, std::future<Mix_Chunk*>> converting_;  // long clips being converted aside
  std::vector<Waiting> waiting_;                               // voices waiting for their clip
  VoiceId next_ = 1;
};

SdlMixer* g_mixer = nullptr;

bool g_open = false;
// The device being opened on a thread of its own: the text of the failure, "" when it opened.
std::future<std::string> g_opening;

int g_frequency = 44100;

std::string OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(g_frequency, AUDIO_S16SYS, 2, 1024) != 0) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return error.empty() ? "unknown failure" : error;
  }
  return "";
}

}  // namespace

void BeginSdlMixer(int frequency) {
  if (!g_open && !g_opening.valid()) {
    g_frequency = frequency > 0 ? frequency : 44100;
    g_opening = std::async(std::launch::async, OpenDevice);
  }
}

bool InstallSdlMixer() {
  if (g_open) return true;
  std::string error = g_opening.valid() ? g_opening.get() : OpenDevice();
  if (!error.empty()) {
    Log("audio: no sound device (" + error + "); the game runs silent");
    return false;
  }
  g_open = true;
  Mix_AllocateChannels(kChannels);
  auto mixer = std::make_unique<SdlMixer>();
  g_mixer = mixer.get();
  SetAudioMixer(std::move(mixer));
  Log("audio: sound device open");
  return true;
}

void PauseSdlMixer(bool paused) {
  g_paused = paused;
  if (!g_open) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void PollSdlMixer() {
  if (g_open && g_mixer) g_mixer->Poll();
}

void SettleSdlMixer() {
  if (g_mixer) g_mixer->WaitForConversions();
}

void CloseSdlMixer() {
  if (!g_open) return;
  SetAudioMixer(nullptr);
  g_mixer = nullptr;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

}  // namespace engine::sdl
