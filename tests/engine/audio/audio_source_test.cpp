/*
 * Plays clips through audio sources and checks what reaches the installed mixer. A source hands
 * its clip to the mixer as a voice, and the recording mixer keeps one record per voice with its
 * clip, times and mute state. Frames() moves time on by sixtieths of a second, which lets the
 * tests count how long a sound lasts. The last test swaps in a mixer of its own and then returns
 * to the recording one.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/test_support.h"

namespace engine::test {
namespace {

// At 1000 samples a second, one sample is one millisecond, so 0.5 seconds gives 500 samples. They
// are all zero because only the length matters here.
AudioClipData Clip(const char* name, double seconds, bool loop = false) {
  AudioClipData c;
  c.name = name;
  c.sample_rate = 1000;
  c.samples.assign(static_cast<std::size_t>(seconds * 1000), 0);
  c.loop = loop;
  return c;
}

class Audio : public EngineTest {
 protected:
  void SetUp() override {
    AddAudioClips(runtime.resources(), {{"lap", Clip("lap", 0.5)}, {"rain", Clip("rain", 2, true)},
                                        {"click", Clip("click", 0.1)}});
    mixer = GetRecordingMixer();
    ASSERT_NE(mixer, nullptr) << "every process starts with the recording mixer";
  }
  // The clip is given by name, so it has to match one of the names added in SetUp.
  AudioSource* Source(const char* name, const char* clip) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->clip = clip;
    return s;
  }
  // Not owned by the fixture. After a test installs another mixer, it has to ask
  // GetRecordingMixer() again instead of using this pointer.
  RecordingMixer* mixer = nullptr;
};

TEST_F(Audio, ASoundPlaysForItsClipsLengthInRealTimeAndIsRecordedWithTheGameTime) {
  // Six frames bring real time to 0.1 s before the sound starts, which is the real_time expected
  // in its record.
  Frames(6);
  AudioSource* line = Source("end_line", "lap");
  runtime.time().timeScale = 0;  // the guide freezes the game, not the sound
  line->Play();
  EXPECT_TRUE(line->isPlaying());
  // The clip's 0.5 s are 30 frames, so it still plays after 29 and has ended after one more.
  Frames(29);
  EXPECT_TRUE(line->isPlaying());
  Frames(1);
  EXPECT_FALSE(line->isPlaying()) << "0.5 s of real time have passed";
  ASSERT_EQ(mixer->records().size(), 1u);
  const auto& r = mixer->records()[0];
  EXPECT_EQ(r.clip, "lap");
  EXPECT_EQ(r.source, "end_line");
  EXPECT_DOUBLE_EQ(r.game_time, runtime.time().time) << "game time stood still since it started";
  EXPECT_NEAR(r.real_time, 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(r.seconds, 0.5);

  // Play again while playing restarts it (one voice per source), stop ends it.
  line->Play();
  Frames(20);
  // The two runs of 20 frames exceed the clip's 30, so it is still playing at the end only because
  // this call started it afresh.
  line->Play();
  Frames(20);
  EXPECT_TRUE(line->isPlaying());
  line->Stop();
  EXPECT_FALSE(line->isPlaying());
  EXPECT_EQ(mixer->CountPlayed("lap"), 3);
}

TEST_F(Audio, AMutedSoundStillPlaysButIsNotHeard) {
  AudioSource* rain = Source("Particle_Meteorology_Rain(Clone)", "rain");
  rain->loop = true;
  rain->Play();
  rain->set_mute(true);  // sounds are off
  // The record follows its voice: muted changes with set_mute, while muted_at_start keeps the
  // state from the moment of Play.
  const auto& r = mixer->records().back();
  EXPECT_TRUE(rain->isPlaying());
  EXPECT_TRUE(r.muted);
  EXPECT_FALSE(r.muted_at_start);
  EXPECT_FALSE(mixer->IsAudible(r.voice));
  // 300 frames are 5 s, well past the 2 s clip.
  Frames(300);
  EXPECT_TRUE(rain->isPlaying()) << "a looping clip plays until stopped";
  rain->set_mute(false);
  EXPECT_TRUE(mixer->IsAudible(r.voice));

  AudioSource* music = Source("music", "rain");
  music->set_mute(true);
  music->Play();
  EXPECT_TRUE(mixer->records().back().muted_at_start);
  EXPECT_EQ(mixer->CountPlayed("rain"), 2);
  // Both sources count as played, but music was muted before it started and stayed so, which
  // leaves only rain as heard.
  EXPECT_EQ(mixer->CountHeard("rain"), 1);
}

TEST_F(Audio, OneShotsDeactivationAndUnknownClips) {
  AudioSource* button = Source("Button_LastBuyed", "lap");
  button->PlayOneShot("click", 0.5f);
  EXPECT_FALSE(button->isPlaying()) << "a one-shot is not the source's own clip";
  EXPECT_TRUE(mixer->records().back().one_shot);
  EXPECT_FLOAT_EQ(mixer->records().back().volume, 0.5f);
  button->Play();
  button->gameObject()->SetActive(false);
  EXPECT_FALSE(button->isPlaying()) << "a deactivated object falls silent";
  // No frame has passed since the one-shot began, so its 0.1 s are not over: deactivating the
  // object has to silence it along with the source's own clip.
  for (const auto& r : mixer->records()) EXPECT_FALSE(mixer->IsPlaying(r.voice));

  // The object is active again, so the Play below fails because of the clip name and nothing else.
  button->gameObject()->SetActive(true);
  button->clip = "no_such_clip";
  button->Play();
  EXPECT_FALSE(button->isPlaying());
  EXPECT_TRUE(runtime.log().Contains("no audio clip named \"no_such_clip\""));

  GameObject* copy = Instantiate(button->gameObject());
  auto* copied = copy->GetComponent<AudioSource>();
  // With a valid clip set, the copy is silent because nobody played it, not because of the bad
  // name it was copied with.
  copied->clip = "lap";
  EXPECT_FALSE(copied->isPlaying()) << "a copy does not share its original's voice";
}

TEST_F(Audio, AnotherMixerCanBeInstalled) {
  struct Silent : AudioMixer {
    int plays = 0;
    VoiceId Play(const VoiceRequest&) override { return static_cast<VoiceId>(++plays); }
    void Stop(VoiceId) override {}
    void SetMute(VoiceId, bool) override {}
    void SetVolume(VoiceId, float) override {}
    bool IsPlaying(VoiceId) const override { return true; }
  };
  auto owned = std::make_unique<Silent>();
  // SetAudioMixer takes over ownership, so this plain pointer is kept for reading the counter and
  // must not be used once the mixer is replaced.
  Silent* silent = owned.get();
  SetAudioMixer(std::move(owned));
  EXPECT_EQ(GetRecordingMixer(), nullptr);
  Source("music", "rain")->Play();
  EXPECT_EQ(silent->plays, 1);
  // Passing null brings back a recording mixer, so there is a mixer again for later sounds.
  SetAudioMixer(nullptr);  // the device closed
  ASSERT_NE(GetRecordingMixer(), nullptr);
}

}  // namespace
}  // namespace engine::test
