#include "engine/backend/sdl/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine::sdl {

namespace {

constexpr int kChannels = 32;

class SdlMixer final : public AudioMixer {
 public:
  SdlMixer() : voice_of_(kChannels, 0), volume_of_(kChannels, 1.f), muted_(kChannels, false) {}
  ~SdlMixer() override {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  }

  VoiceId Play(const VoiceRequest& r) override {
    Mix_Chunk* chunk = Chunk(r);
    if (!chunk) return 0;
    int channel = FreeChannel();
    if (channel < 0) return 0;
    VoiceId id = next_++;
    voice_of_[channel] = id;
    volume_of_[channel] = r.volume;
    muted_[channel] = r.mute;
    Apply(channel);
    if (Mix_PlayChannel(channel, chunk, r.loop ? -1 : 0) < 0) {
      voice_of_[channel] = 0;
      return 0;
    }
    return id;
  }
  void Stop(VoiceId voice) override {
    if (int ch = ChannelOf(voice); ch >= 0) {
      Mix_HaltChannel(ch);
      voice_of_[ch] = 0;
    }
  }
  void SetMute(VoiceId voice, bool mute) override {
    if (int ch = ChannelOf(voice); ch >= 0) {
      muted_[ch] = mute;
      Apply(ch);
    }
  }
  void SetVolume(VoiceId voice, float volume) override {
    if (int ch = ChannelOf(voice); ch >= 0) {
      volume_of_[ch] = volume;
      Apply(ch);
    }
  }
  bool IsPlaying(VoiceId voice) const override { return ChannelOf(voice) >= 0; }

 private:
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
    Mix_Chunk* chunk = nullptr;
    if (r.clip) {
      std::vector<uint8_t> wav = EncodeWav(*r.clip);
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
      if (!chunk) Log("audio: cannot load " + r.clip_name + ": " + Mix_GetError());
    }
    chunks_[r.clip_name] = chunk;
    return chunk;
  }

  std::vector<VoiceId> voice_of_;
  std::vector<float> volume_of_;
  std::vector<bool> muted_;
  std::map<std::string, Mix_Chunk*> chunks_;
  VoiceId next_ = 1;
};

bool g_open = false;
// The device being opened on a thread of its own: the text of the failure, "" when it opened.
std::future<std::string> g_opening;

std::string OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return error.empty() ? "unknown failure" : error;
  }
  return "";
}

}  // namespace

void BeginSdlMixer() {
  if (!g_open && !g_opening.valid()) g_opening = std::async(std::launch::async, OpenDevice);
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
  SetAudioMixer(std::make_unique<SdlMixer>());
  Log("audio: sound device open");
  return true;
}

void PauseSdlMixer(bool paused) {
  if (!g_open) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void CloseSdlMixer() {
  if (!g_open) return;
  SetAudioMixer(nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

}  // namespace engine::sdl
