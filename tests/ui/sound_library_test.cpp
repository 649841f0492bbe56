/*
 * Builds the game's sound library once and checks each clip in it against a table of expected
 * names and kinds. The kind decides the sample rate, whether the clip loops, how long it may last,
 * and whether it is held to the silent-ends check or the seamless-join check. The tests share that
 * one built map and only read it, so they can run in any order. The last test builds a second
 * library to compare with the shared one.
 */
#include "ui/sound_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::AudioClipData;

enum class Kind {
  kFrequent,     // heard over and over in play: short, no long tail
  kCelebration,  // level up, new moto, fireworks, rewards: may ring a little longer
  kLoop,         // buzzes, weather: a few seconds at most, seamless
  kMusic,        // 20..40 s, seamless
};

struct Expected {
  const char* name;
  Kind kind;
};

// A clip added to or removed from the library needs the same change here, or the size check fails.
// Names must stay distinct, because that check compares this row count with a map's size.
constexpr Expected kClips[] = {
    {"merge", Kind::kFrequent},        {"open_box", Kind::kFrequent},       {"buy", Kind::kFrequent},
    {"discard", Kind::kFrequent},      {"lap", Kind::kFrequent},            {"sprint", Kind::kFrequent},
    {"level", Kind::kCelebration},     {"fireworks", Kind::kCelebration},   {"needle_tick", Kind::kFrequent},
    {"insect_buzz_abeja", Kind::kLoop}, {"insect_buzz_avispa", Kind::kLoop}, {"insect_buzz_mosquito", Kind::kLoop},
    {"smash", Kind::kFrequent},        {"rain", Kind::kLoop},               {"snow", Kind::kLoop},
    {"collect", Kind::kFrequent},      {"click", Kind::kFrequent},          {"reward", Kind::kCelebration},
    {"new_moto", Kind::kCelebration},  {"error", Kind::kFrequent},          {"music_game", Kind::kMusic},
    {"music_turbo", Kind::kMusic},     {"music_intro", Kind::kMusic},       {"intro_whoosh", Kind::kFrequent},
    {"intro_title", Kind::kCelebration}, {"intro_go", Kind::kCelebration},
};

// Works in int because the magnitude of -32768 is 32768, one more than int16_t can hold.
int PeakOf(const AudioClipData& clip) {
  int peak = 0;
  for (int16_t v : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// Divides by the sample count, so the clip must not be empty; the caller asserts that first. The
// sum is a double because just two squares of -32768 already exceed a 32-bit int.
double RmsOf(const AudioClipData& clip) {
  double sum = 0;
  for (int16_t v : clip.samples) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(clip.samples.size()));
}

// The value below which `share` of the values lie.
int Percentile(std::vector<int> values, double share) {
  // The index is cut down to a whole number: 5 values with share 0.99 give 3.96, so index 3, the
  // second largest. The list must not be empty. It is taken by value because nth_element reorders
  // it.
  auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

class SoundLibraryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { library_ = new std::map<std::string, AudioClipData>(game::BuildSoundLibrary()); }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }
  // Uses at(), which throws on an unknown name, where operator[] would add an empty clip to the
  // shared map and upset its size for other tests.
  static const AudioClipData& Clip(const std::string& name) { return library_->at(name); }
  static std::map<std::string, AudioClipData>* library_;
};

std::map<std::string, AudioClipData>* SoundLibraryTest::library_ = nullptr;

TEST_F(SoundLibraryTest, HoldsExactlyTheGamesClipsInTheirFormat) {
  EXPECT_EQ(library_->size(), std::size(kClips));
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    // Stops the test here when a name is missing, before Clip() would throw. Together with the
    // equal sizes, finding each name also rules out extra clips.
    ASSERT_EQ(library_->count(e.name), 1u);
    const AudioClipData& clip = Clip(e.name);
    EXPECT_EQ(clip.name, e.name);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sample_rate, e.kind == Kind::kMusic ? game::kMusicSampleRate : game::kEffectSampleRate);
    EXPECT_EQ(clip.loop, e.kind == Kind::kLoop || e.kind == Kind::kMusic);
  }
}

TEST_F(SoundLibraryTest, EveryClipIsAudibleAndNeverClips) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    const AudioClipData& clip = Clip(e.name);
    ASSERT_FALSE(clip.samples.empty());
    const int peak = PeakOf(clip);
    EXPECT_GT(peak, 32767 * engine::DbToGain(-24));  // not silent
    // A single loud spike in a silent clip would pass the peak check; the RMS shows there is sound
    // throughout.
    EXPECT_GT(RmsOf(clip), 32767 * engine::DbToGain(-45));
    EXPECT_LE(peak, 32767 * engine::DbToGain(-2.5f));  // headroom: nothing louder than about -3 dBFS
    const auto at_limit = std::count_if(clip.samples.begin(), clip.samples.end(),
                                        [](int16_t v) { return v >= 32767 || v <= -32767; });
    EXPECT_LE(at_limit, 3);
  }
}

TEST_F(SoundLibraryTest, LengthsSuitWhereTheClipsPlay) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    const double seconds = Clip(e.name).Seconds();
    switch (e.kind) {
      case Kind::kFrequent: EXPECT_LE(seconds, 1.0); break;
      case Kind::kCelebration: EXPECT_LE(seconds, 2.0); break;
      case Kind::kLoop:
        EXPECT_GE(seconds, 0.5);
        EXPECT_LE(seconds, 6.0);
        break;
      case Kind::kMusic:
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
        break;
    }
  }
  // the sounds that repeat many times a minute are really short
  for (const char* name : {"lap", "needle_tick", "click"}) EXPECT_LE(Clip(name).Seconds(), 0.15) << name;
}

TEST_F(SoundLibraryTest, SoundsHeardAllTheTimeAreQuieterThanCelebrations) {
  // Takes the quieter of the two, so a clip that stays below this bound is below both
  // celebrations.
  const int celebration = std::min(PeakOf(Clip("level")), PeakOf(Clip("new_moto")));
  for (const char* name : {"lap", "needle_tick", "click", "insect_buzz_abeja", "insect_buzz_avispa",
                           "insect_buzz_mosquito", "rain", "snow"}) {
    EXPECT_LT(PeakOf(Clip(name)), celebration / 2) << name;  // at least 6 dB down
  }
  for (const char* name : {"music_game", "music_turbo", "music_intro"})
    EXPECT_LT(PeakOf(Clip(name)), celebration) << name;  // music stays under the effects
}

TEST_F(SoundLibraryTest, OneShotEffectsStartAndStopOnSilence) {
  for (const Expected& e : kClips) {
    // Looping clips need not begin or end near zero; LoopsJoinWithoutAClick checks their ends
    // against each other instead.
    if (e.kind != Kind::kFrequent && e.kind != Kind::kCelebration) continue;
    SCOPED_TRACE(e.name);
    const AudioClipData& clip = Clip(e.name);
    EXPECT_LE(std::abs(clip.samples.front()), 64);
    EXPECT_LE(std::abs(clip.samples.back()), 64);
    // the end (10 ms, or a tenth of a very short click) is already a faint tail, not a sound cut short
    const size_t tail = std::min(static_cast<size_t>(clip.sample_rate / 100), clip.samples.size() / 10);
    int loudest_tail = 0;
    // For example, at 44100 Hz 10 ms is 441 samples, but a clip of 2000 samples checks only its
    // last 200.
    for (size_t i = clip.samples.size() - tail; i < clip.samples.size(); ++i)
      loudest_tail = std::max(loudest_tail, std::abs(static_cast<int>(clip.samples[i])));
    // An eighth of the peak is about 18 dB down, so the limit scales with how loud the clip is.
    EXPECT_LE(loudest_tail, PeakOf(clip) / 8);
  }
}

TEST_F(SoundLibraryTest, LoopsJoinWithoutAClick) {
  for (const Expected& e : kClips) {
    if (e.kind != Kind::kLoop && e.kind != Kind::kMusic) continue;
    SCOPED_TRACE(e.name);
    const std::vector<int16_t>& s = Clip(e.name).samples;
    const size_t n = s.size();
    ASSERT_GT(n, 3u);
    // How far one sample normally is from the next in this clip, and how fast the slope turns.
    std::vector<int> steps, turns;
    for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // The second difference: 10, 20, 30 gives 0, while 10, 20, 10 gives 20.
    for (size_t i = 2; i < n; ++i) turns.push_back(std::abs(s[i] - 2 * s[i - 1] + s[i - 2]));
    // The 99th percentile keeps a few sharp jumps inside the clip from loosening the limit. The
    // floor of 64 keeps very quiet or smooth clips from failing over tiny differences.
    const int usual_step = std::max(Percentile(steps, 0.99), 64);
    const int usual_turn = std::max(Percentile(turns, 0.99), 64);

    const int last = s[n - 1], before_last = s[n - 2], first = s[0];
    // When the clip loops, the first sample follows the last, so that jump is judged like a step
    // inside the clip.
    EXPECT_LE(std::abs(first - last), usual_step) << "last " << last << ", first " << first;
    const bool zero_crossing = (last <= 0 && first >= 0) || (last >= 0 && first <= 0);
    // The same second difference taken across the seam: 100, 120, then 141 gives 21 - 20 = 1. A
    // kink larger than usual is accepted only where the wave meets or crosses zero.
    const bool slope_goes_on = std::abs((first - last) - (last - before_last)) <= usual_turn;
    EXPECT_TRUE(zero_crossing || slope_goes_on) << "before last " << before_last << ", last " << last << ", first " << first;
  }
}

TEST_F(SoundLibraryTest, BuildingAgainGivesTheSameSamples) {
  const auto again = game::BuildSoundLibrary();
  ASSERT_EQ(again.size(), library_->size());
  // Compares sample by sample with no tolerance, so a random seed or state carried over from the
  // first build would show up here.
  for (const auto& [name, clip] : again) EXPECT_EQ(clip.samples, Clip(name).samples) << name;
}

}  // namespace
