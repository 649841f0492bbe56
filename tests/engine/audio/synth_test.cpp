/*
 * Checks the sound synthesis from single samples up to finished clips. Oscillators, noise and
 * envelopes make up notes, RenderSong mixes the notes of all tracks into one signal, and
 * FinishClip brings that to its peak level as 16-bit samples, which EncodeWav packs into a WAV
 * image. Signals are plain arrays of floats, so the tests measure them by peak, RMS, largest step
 * or position. Looped variants wrap whatever runs past the end round to the start. The same input
 * must give the same bytes.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Reads a little-endian number without a bounds check, so at + 3 must lie inside the buffer. The
// top byte is made unsigned before the shift, because a value of 128 or more shifted by 24 would
// not fit into a signed int.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
std::string TagAt(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// One oscillator runs through the whole signal and keeps its phase from call to call, which makes
// the wave continuous.
Signal Sine(float hz, double seconds, float rate, float amplitude = 1) {
  Signal s(SampleCount(seconds, rate));
  Oscillator osc(Waveform::kSine);
  for (float& v : s) v = amplitude * osc.Next(hz, rate);
  return s;
}

// Starting at from lets a caller leave out the settling part of a signal. from must be below the
// size, or the mean would be divided by zero.
float Rms(const Signal& s, size_t from = 0) {
  double sum = 0;
  for (size_t i = from; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() - from)));
}

// The largest jump between neighbours within from up to, but not including, to. Fewer than two
// samples give 0.
float MaxStep(const Signal& s, size_t from, size_t to) {
  float m = 0;
  for (size_t i = from + 1; i < to; ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
  return m;
}

// ---------------------------------------------------------------------------------------------
// WAV encoding

TEST(EncodeWavTest, HeaderFieldsAndLengthMatchTheSamples) {
  struct Case { int rate, channels; std::vector<int16_t> samples; };
  const Case cases[] = {
      {22050, 1, {0, 1, -2}},
      {44100, 2, {100, -100, 32767, -32767}},
      {32000, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    const std::vector<uint8_t> wav = EncodeWav(c.samples, c.rate, c.channels);
    // The sample count already covers all channels, so the four stereo values take 8 bytes, not
    // 16.
    const uint32_t data_bytes = static_cast<uint32_t>(c.samples.size() * 2);
    // Stops here on a wrong size, because the reads below index the buffer unchecked.
    ASSERT_EQ(wav.size(), 44u + data_bytes);
    EXPECT_EQ(TagAt(wav, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes in all, so a 44-byte header
    // counts as 36.
    EXPECT_EQ(U32At(wav, 4), 36u + data_bytes);
    EXPECT_EQ(TagAt(wav, 8), "WAVE");
    EXPECT_EQ(TagAt(wav, 12), "fmt ");
    EXPECT_EQ(U32At(wav, 16), 16u);
    EXPECT_EQ(U16At(wav, 20), 1u);  // PCM
    EXPECT_EQ(U16At(wav, 22), c.channels);
    EXPECT_EQ(U32At(wav, 24), static_cast<uint32_t>(c.rate));
    // Bytes per second: 44100 Hz with 2 channels of 2 bytes is 176400.
    EXPECT_EQ(U32At(wav, 28), static_cast<uint32_t>(c.rate * c.channels * 2));
    EXPECT_EQ(U16At(wav, 32), c.channels * 2);
    EXPECT_EQ(U16At(wav, 34), 16u);
    EXPECT_EQ(TagAt(wav, 36), "data");
    EXPECT_EQ(U32At(wav, 40), data_bytes);
    // The cast back to a signed type restores negative samples: -2 is stored as 0xFFFE. The case
    // without samples skips this loop and is just a header.
    for (size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_EQ(static_cast<int16_t>(U16At(wav, 44 + 2 * i)), c.samples[i]) << "sample " << i;
  }
}

// A rate or channel count of zero is refused with an exception instead of being written into a
// header.
TEST(EncodeWavTest, RejectsImpossibleFormats) {
  const std::vector<int16_t> samples{1, 2};
  EXPECT_THROW(EncodeWav(samples, 0, 1), std::invalid_argument);
  EXPECT_THROW(EncodeWav(samples, 22050, 0), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Envelopes and sweeps

TEST(AdsrTest, RisesDecaysHoldsAndReleasesToSilence) {
  // Attack 0.01 s, decay 0.1 s, sustain level 0.5 and release 0.2 s. The decay therefore ends at
  // 0.11 s, and with the gate at 0.5 s the note ends at 0.7 s. Outside that span the level is 0.
  const Adsr env{0.01f, 0.1f, 0.5f, 0.2f};
  const float gate = 0.5f;
  EXPECT_FLOAT_EQ(env.At(-0.001f, gate), 0);
  EXPECT_FLOAT_EQ(env.At(0, gate), 0);
  EXPECT_NEAR(env.At(0.005f, gate), 0.5f, 1e-4);  // straight attack
  EXPECT_NEAR(env.At(0.01f, gate), 1.0f, 1e-4);
  EXPECT_NEAR(env.At(0.11f, gate), 0.5f, 1e-4);  // decayed to the sustain level
  EXPECT_NEAR(env.At(0.3f, gate), 0.5f, 1e-6);
  EXPECT_NEAR(env.At(0.4999f, gate), 0.5f, 1e-4);
  EXPECT_GT(env.At(0.6f, gate), 0);
  EXPECT_LT(env.At(0.6f, gate), 0.5f);
  EXPECT_NEAR(env.At(0.7f, gate), 0, 1e-6);  // release over
  EXPECT_FLOAT_EQ(env.At(5, gate), 0);
  EXPECT_FLOAT_EQ(env.Length(gate), 0.7f);

  // The decay only falls and the release only falls, with no step anywhere.
  float previous = env.At(0.01f, gate);
  for (float t = 0.011f; t < 0.75f; t += 0.001f) {
    const float v = env.At(t, gate);
    EXPECT_LE(v, previous + 1e-6f) << "at " << t;
    // A straight decay from 1 to 0.5 over 0.1 s loses 0.005 per millisecond step. The limit of
    // 0.02 leaves room for a curved fall but still catches a jump, which would be heard as a
    // click.
    EXPECT_LT(previous - v, 0.02f) << "step at " << t;
    previous = v;
  }
}

// The gate closes 0.04 s into a 0.1 s attack, at level 0.4. The release has to start from there
// and not from the sustain level of 0.8, and it reaches silence 0.05 s later.
TEST(AdsrTest, ANoteReleasedDuringItsAttackFadesFromWhereItGot) {
  const Adsr env{0.1f, 0.1f, 0.8f, 0.05f};
  const float gate = 0.04f;  // let go 40 % into the attack
  // One probe just before the gate and one on it show that the level does not jump at the release.
  EXPECT_NEAR(env.At(gate - 1e-5f, gate), 0.4f, 1e-3);
  EXPECT_NEAR(env.At(gate, gate), 0.4f, 1e-3);
  EXPECT_LT(env.At(gate + 0.025f, gate), 0.4f);
  EXPECT_NEAR(env.At(gate + 0.05f, gate), 0, 1e-6);
}

// Halfway between 100 and 400 an exponential sweep is at the square root of 100 * 400 = 200, where
// a linear one would be at 250. After its duration a sweep stays at its end value.
TEST(SweepTest, ExponentialSweepsPassTheGeometricMean) {
  const Sweep up{100, 400, 1, true};
  EXPECT_FLOAT_EQ(up.At(0), 100);
  EXPECT_NEAR(up.At(0.5f), 200, 0.01);
  EXPECT_FLOAT_EQ(up.At(1), 400);
  EXPECT_FLOAT_EQ(up.At(3), 400);
  // From 1 to 0 in 2 s, a quarter of the way is done after 0.5 s, which leaves 0.75.
  const Sweep linear{1, 0, 2, false};
  EXPECT_NEAR(linear.At(0.5f), 0.75f, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Oscillators, noise and filters

TEST(OscillatorTest, EveryWaveformRunsAtItsFrequencyWithoutOffset) {
  // These values give 100 samples per cycle, so one second of signal holds 441 cycles.
  const float rate = 44100, hz = 441;
  for (Waveform wave : {Waveform::kSine, Waveform::kSquare, Waveform::kSaw, Waveform::kTriangle}) {
    SCOPED_TRACE(static_cast<int>(wave));
    Oscillator osc(wave);
    osc.Reset(0.1f);
    Signal s(static_cast<size_t>(rate));
    for (float& v : s) v = osc.Next(hz, rate);
    int rising = 0;
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      // A wave crosses from negative to non-negative once per cycle, so counting these crossings
      // measures the frequency.
      if (s[i - 1] < 0 && s[i] >= 0) ++rising;
      sum += s[i];
    }
    EXPECT_NEAR(rising, 441, 1);
    EXPECT_NEAR(sum / static_cast<double>(s.size()), 0, 0.01);
    // The raw waveforms may overshoot 1 by up to 0.3, so code that mixes them cannot count on a
    // peak of exactly 1.
    EXPECT_LE(Peak(s), 1.3f);
    EXPECT_GE(Peak(s), 0.9f);
  }
}

TEST(OscillatorTest, PulseWidthSetsTheShareOfTheCycleAboveZero) {
  Oscillator osc(Waveform::kSquare, 0.25f);
  const float rate = 44100;
  int high = 0;
  double sum = 0;
  for (int i = 0; i < 44100; ++i) {
    const float v = osc.Next(100, rate);
    high += v > 0;
    sum += v;
  }
  EXPECT_NEAR(high / 44100.0, 0.25, 0.01);
  // A plain pulse of +1 for a quarter of the cycle and -1 for the rest would average -0.5, so the
  // oscillator has to shift it to keep the mean at 0.
  EXPECT_NEAR(sum / 44100.0, 0, 0.01);  // the narrow pulse is kept centred
}

TEST(NoiseSourceTest, SameSeedSameNoiseOtherSeedOtherNoise) {
  NoiseSource a(42), b(42), c(43);
  bool differs = false;
  double sum = 0, sum_sq = 0;
  for (int i = 0; i < 10000; ++i) {
    const float x = a.Next();
    ASSERT_EQ(x, b.Next());
    // The |= form always calls c.Next(), so all three generators advance together even after a
    // difference was found.
    differs |= x != c.Next();
    ASSERT_GE(x, -1.0f);
    ASSERT_LT(x, 1.0f);
    sum += x;
    sum_sq += static_cast<double>(x) * x;
  }
  EXPECT_TRUE(differs);
  EXPECT_NEAR(sum / 10000, 0, 0.03);
  // The mean square of values spread evenly over -1 to 1 is 1/3, which tells even noise from noise
  // bunched in the middle or at the ends.
  EXPECT_NEAR(sum_sq / 10000, 1.0 / 3, 0.02);  // uniform in -1..1
  NoiseSource zero(0);
  EXPECT_NE(zero.Next(), zero.Next());  // a zero seed must not lock the generator
}

TEST(FilterTest, LowHighAndBandPassKeepTheirBandAndCutTheRest) {
  const float rate = 22050;
  // Sends a sine through the filter and compares the levels of output and input. Only the second
  // half is measured, so that the filter's start-up does not distort the result.
  auto gain = [&](auto&& process, float hz) {
    Signal in = Sine(hz, 0.5, rate), out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = process(in[i]);
    const size_t settle = in.size() / 2;
    return Rms(out, settle) / Rms(in, settle);
  };
  // Each call builds a new filter, so no state is carried over from the frequency measured before.
  auto low = [&](float hz) { OnePoleLowPass f(500, rate); return gain([&](float x) { return f.Process(x); }, hz); };
  auto high = [&](float hz) { OnePoleHighPass f(500, rate); return gain([&](float x) { return f.Process(x); }, hz); };
  auto band = [&](float hz) { BandPass f(1000, 5, rate); return gain([&](float x) { return f.Process(x); }, hz); };
  EXPECT_GT(low(50), 0.95f);
  EXPECT_LT(low(5000), 0.15f);
  EXPECT_LT(high(50), 0.15f);
  EXPECT_GT(high(5000), 0.9f);
  EXPECT_NEAR(band(1000), 1.0f, 0.05f);  // unity at the centre, whatever the resonance
  // 250 and 4000 Hz lie two octaves below and above the centre.
  EXPECT_LT(band(250), 0.1f);
  EXPECT_LT(band(4000), 0.1f);
}

// ---------------------------------------------------------------------------------------------
// Notes and the sequencer

TEST(NoteNumberTest, NamesAndNumbers) {
  struct Case { const char* name; int midi; };
  // Octave numbers change at C, so Cb4 is the same key as B3, number 59. Letters may be lower
  // case, and a plain number is taken as the note itself.
  const Case cases[] = {{"C4", 60}, {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"B3", 59}, {"Cb4", 59},
                        {"F#3", 54}, {"A#1", 34}, {"Bb2", 46}, {"c5", 72}, {"C-1", 0}, {"G9", 127}, {"64", 64}};
  for (const Case& c : cases) EXPECT_EQ(NoteNumber(c.name), c.midi) << c.name;
  // The result must stay within 0 to 127: A10 would be 141, and "128" is just past the end. A
  // missing octave or trailing characters are errors too.
  for (const char* bad : {"", "H4", "C", "C#", "Cx4", "A10", "128", "4C", "C4.5"})
    EXPECT_THROW(NoteNumber(bad), std::invalid_argument) << bad;
  // Twelve notes double the frequency: 81 is an octave above 69 and gives 880 Hz, while 60 is nine
  // notes lower at 440 * 2^(-9/12).
  EXPECT_DOUBLE_EQ(MidiToHz(69), 440.0);
  EXPECT_NEAR(MidiToHz(60), 261.626, 0.001);
  EXPECT_NEAR(MidiToHz(81), 880.0, 1e-9);
}

TEST(ParsePatternTest, StepsRestsHoldsChordsAndSoftNotes) {
  // Each token is one step of half a beat, starting at beat 8. C4 and its hold fill 8 to 9, the
  // soft E4 sits at 9 and the rest at 9.5. The chord at 10 becomes two notes, each held for three
  // steps, and 62 follows at 11.5.
  const auto notes = ParsePattern("C4 - E4' . G4+B4 - - 62", 0.5, 8);
  ASSERT_EQ(notes.size(), 5u);
  auto expect = [&](size_t i, double beat, double beats, int midi, float velocity) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(notes[i].beat, beat);
    EXPECT_DOUBLE_EQ(notes[i].beats, beats);
    EXPECT_EQ(notes[i].midi, midi);
    EXPECT_FLOAT_EQ(notes[i].velocity, velocity);
  };
  expect(0, 8.0, 1.0, 60, 1);
  expect(1, 9.0, 0.5, 64, 0.6f);
  expect(2, 10.0, 1.5, 67, 1);
  expect(3, 10.0, 1.5, 71, 1);
  expect(4, 11.5, 0.5, 62, 1);
  // a hold after a rest lengthens nothing
  const auto held = ParsePattern("C4 . - D4", 1);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_DOUBLE_EQ(held[0].beats, 1);
  // The hold after the rest still takes up its step, so D4 starts at beat 3.
  EXPECT_DOUBLE_EQ(held[1].beat, 3);
  EXPECT_THROW(ParsePattern("C4 X9", 1), std::invalid_argument);
}

// The 0.3 s release matters to the song tests, since it is what rings on past the end of a song.
Instrument Pluck() {
  Instrument in;
  in.wave = Waveform::kTriangle;
  in.envelope = Adsr{0.002f, 0.05f, 0.5f, 0.3f};
  return in;
}

// A silent signal returns its size, which fails the "starts before" checks instead of passing as
// sound at 0.
size_t FirstSound(const Signal& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::fabs(s[i]) > 1e-6f) return i;
  return s.size();
}

TEST(RenderSongTest, NotesStartOnTheirBeatAndLoopsWrapTheirTails) {
  const float rate = 8000;
  Song song;
  song.bpm = 120;  // half a second a beat
  song.length_beats = 4;
  Track track;
  track.instrument = Pluck();
  // A beat is 4000 samples here, so the notes start at 4000 and 14000. The second lasts 0.25 s
  // plus 0.3 s of release, 4400 samples, and so ends about 2400 past the song's 16000.
  track.notes = {Note{1, 0.5, 69, 1}, Note{3.5, 0.5, 69, 1}};  // the second rings past the end
  song.tracks = {track};

  const Signal once = RenderSong(song, rate, false);
  const Signal looped = RenderSong(song, rate, true);
  ASSERT_EQ(looped.size(), 16000u);
  EXPECT_GT(once.size(), 16000u);  // the tail is kept after the end
  EXPECT_GE(FirstSound(once), 4000u);  // beat 1: nothing before it, sound from its first samples
  EXPECT_LT(FirstSound(once), 4010u);
  EXPECT_LT(FirstSound(looped), 10u);  // ... or carried round to the start of the loop
  // The overhang is added to the start of the loop. Nothing else sounds there before sample 4000,
  // so the two can be compared directly.
  for (size_t i = 0; i < once.size() - 16000; ++i) ASSERT_NEAR(looped[i], once[16000 + i], 1e-6f);

  // The two notes are the same, so they are the same samples wherever they land.
  for (size_t i = 0; i < 4000; ++i) ASSERT_FLOAT_EQ(once[4000 + i], once[14000 + i]);
}

// Note 57 raised by 12 is 69, or 440 Hz, so the song must peak like that note rendered directly.
// Gain and velocity multiply: 0.5 * 0.5 leaves a quarter of the peak.
TEST(RenderSongTest, TransposeGainAndVelocityScaleTheNotes) {
  const float rate = 8000;
  Song song;
  song.length_beats = 4;
  Track track;
  track.instrument = Pluck();
  track.notes = {Note{0, 1, 57, 1}};
  track.transpose = 12;
  song.tracks = {track};
  const Signal a = RenderSong(song, rate, false);
  const Signal direct = RenderNote(Pluck(), 440, 0.5f, rate, 0);
  EXPECT_NEAR(Peak(a), Peak(direct), 1e-4);
  song.tracks[0].gain = 0.5f;
  song.tracks[0].notes[0].velocity = 0.5f;
  EXPECT_NEAR(Peak(RenderSong(song, rate, false)), Peak(a) * 0.25f, 1e-4);
}

// Noise, vibrato and echo are all switched on, so any random start or state left over from the
// first rendering would show up as different bytes.
TEST(RenderSongTest, SameSongSameSamples) {
  Song song;
  song.bpm = 140;
  song.length_beats = 8;
  Track drums;
  drums.instrument.wave = Waveform::kNoise;
  drums.instrument.envelope = Adsr{0.001f, 0.05f, 0, 0.01f};
  drums.notes = ParsePattern("60 60 60 60 60 60 60 60", 1);
  Track tune;
  tune.instrument = Pluck();
  tune.instrument.vibrato_hz = 5;
  tune.instrument.vibrato_semitones = 0.3f;
  tune.notes = ParsePattern("C5 - E5 G5 . C6 - -", 1);
  tune.echo_beats = 0.75;
  song.tracks = {drums, tune};
  const auto a = FinishClip("a", RenderSong(song, 22050, true), 22050, -3, true);
  const auto b = FinishClip("a", RenderSong(song, 22050, true), 22050, -3, true);
  EXPECT_EQ(EncodeWav(a), EncodeWav(b));
}

// ---------------------------------------------------------------------------------------------
// Loops, echo and finishing

TEST(LoopTest, CrossfadedLoopRunsOnFromItsLastSampleIntoItsFirst) {
  const float rate = 22050;
  // 1010 samples is not a whole number of cycles of 440 Hz: cut plainly, the loop jumps.
  const size_t length = 1010;
  const Signal tone = Sine(440, 1.0, rate, 0.8f);
  // The largest step inside the plain tone is the yardstick for what counts as a jump.
  const float normal_step = MaxStep(tone, 0, tone.size());
  const Signal plain(tone.begin(), tone.begin() + length);
  // Makes sure that the plain cut really jumps; otherwise the checks on the crossfaded loop would
  // prove nothing. The cut falls after about 20.15 cycles.
  EXPECT_GT(std::fabs(plain.front() - plain.back()), 4 * normal_step);

  // The tone runs on well past length, which gives the fade material that follows the cut. Only
  // the first 200 samples are blended; the loop's last sample is still tone[1009], so its first
  // has to carry on from there.
  const Signal loop = MakeSeamlessLoop(tone, length, 200);
  ASSERT_EQ(loop.size(), length);
  EXPECT_LE(std::fabs(loop.front() - loop.back()), normal_step * 1.01f);
  EXPECT_LE(MaxStep(loop, 0, loop.size()), normal_step * 1.5f);  // and no step inside the fade
  for (size_t i = 200; i < length; ++i) ASSERT_EQ(loop[i], tone[i]);
}

TEST(LoopTest, EchoOnALoopComesRoundToTheStart) {
  Signal ring(1000, 0.0f);
  ring[900] = 1;
  // Each repeat comes 300 samples later at half the level: 1, 0.5, 0.25, 0.125 at 200, 500, 800
  // and 100. The tenth repeat lands on 900 again at about 0.002, hence the wider tolerance there.
  Echo(ring, 300, 0.5f, 1.0f, true);
  ASSERT_EQ(ring.size(), 1000u);
  EXPECT_NEAR(ring[200], 1.0f, 1e-6);  // 900 + 300 wraps to 200
  EXPECT_NEAR(ring[500], 0.5f, 1e-6);
  EXPECT_NEAR(ring[800], 0.25f, 1e-6);
  EXPECT_NEAR(ring[100], 0.125f, 1e-6);
  EXPECT_NEAR(ring[900], 1.0f, 0.01f);  // only a faint echo of itself comes back round

  Signal line(1000, 0.0f);
  line[900] = 1;
  Echo(line, 300, 0.5f, 1.0f, false);
  // Without looping the signal grows to hold the echoes, and nothing appears at the start.
  EXPECT_GT(line.size(), 1200u);
  EXPECT_NEAR(line[1200], 1.0f, 1e-6);
  EXPECT_NEAR(line[200], 0.0f, 1e-6);
}

TEST(MixTest, MixingGrowsOrWrapsTheTarget) {
  Signal target(4, 1.0f);
  const Signal add{1, 2, 3};
  // Starts at index 2 with gain 2: the last two samples become 1 + 2 and 1 + 4, and the third
  // value, 6, extends the target by one.
  MixInto(target, add, 2, 2);
  EXPECT_EQ(target, (Signal{1, 1, 3, 5, 6}));
  Signal ring(4, 0.0f);
  // The source is longer than the ring, so it passes some places twice: index 3 gets 1 and then 5,
  // index 0 gets 2 and then 6.
  MixIntoLooped(ring, Signal{1, 2, 3, 4, 5, 6}, 3);
  EXPECT_EQ(ring, (Signal{2 + 6, 3, 4, 1 + 5}));
}

// Up to 0.6 samples pass through bit for bit; beyond that they are bent towards 0.9 without
// reaching it, even for an input of 2.
TEST(LimiterTest, SoftLimitLeavesQuietSamplesAndKeepsLoudOnesUnderTheCeiling) {
  Signal ramp;
  for (int i = -2000; i <= 2000; ++i) ramp.push_back(static_cast<float>(i) / 1000);  // -2 .. 2
  Signal limited = ramp;
  SoftLimit(limited, 0.6f, 0.9f);
  for (size_t i = 0; i < ramp.size(); ++i) {
    if (std::fabs(ramp[i]) <= 0.6f) {
      ASSERT_EQ(limited[i], ramp[i]);
    }
    ASSERT_LT(std::fabs(limited[i]), 0.9f);
    if (i > 0) {
      ASSERT_GE(limited[i], limited[i - 1]);  // order kept, so no folding distortion
    }
  }
  EXPECT_GT(limited.back(), 0.89f);
}

TEST(LimiterTest, FinishedClipPeaksAtItsLevelAndNeverClips) {
  struct Case { float peak_dbfs; float spike; };
  // The cases cover spikes far above full scale and one lost in the 0.3 sine. The peak is moved to
  // the requested level either way: -3 dBFS means about 23197 out of 32767.
  for (const Case c : {Case{-3, 1.0f}, Case{-3, 12.0f}, Case{-12, 0.01f}, Case{-0.5f, 40.0f}}) {
    SCOPED_TRACE(c.peak_dbfs);
    Signal s = Sine(300, 0.2, 22050, 0.3f);
    s[1000] = c.spike;
    // A spike of each sign makes sure that both directions are limited.
    s[2000] = -c.spike;
    const AudioClipData clip = FinishClip("x", s, 22050, c.peak_dbfs, false);
    ASSERT_EQ(clip.samples.size(), s.size());
    int peak = 0;
    for (int16_t v : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_NEAR(peak, 32767 * DbToGain(c.peak_dbfs), 2);
    EXPECT_LT(peak, 32767);
    EXPECT_EQ(clip.sample_rate, 22050);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_NEAR(clip.Seconds(), 0.2, 1e-4);
  }
  // Silence has no peak to scale by, so it must come out as zeros instead of being divided by
  // zero.
  const AudioClipData silent = FinishClip("quiet", Signal(100, 0.0f), 22050, -3, true);
  EXPECT_EQ(silent.samples, std::vector<int16_t>(100, 0));
  EXPECT_TRUE(silent.loop);
}

// Half a step rounds away from zero in both directions. Values beyond 1 are clamped to 32767 or
// -32767, so -32768 does not occur and both halves of a wave are treated alike.
TEST(LimiterTest, Pcm16RoundsAndClampsSymmetrically) {
  const Signal s{0, 0.5f / 32767, -0.5f / 32767, 1, -1, 2, -2};
  EXPECT_EQ(ToPcm16(s), (std::vector<int16_t>{0, 1, -1, 32767, -32767, 32767, -32767}));
}

}  // namespace
