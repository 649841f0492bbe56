#include "ui/sound_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

namespace {

using engine::Adsr;
using engine::AudioClipData;
using engine::Instrument;
using engine::Note;
using engine::NoiseSource;
using engine::Signal;
using engine::Song;
using engine::Sweep;
using engine::Track;
using engine::Waveform;

constexpr float kFxRate = static_cast<float>(kEffectSampleRate);
constexpr float kMusicRate = static_cast<float>(kMusicSampleRate);
constexpr double kTwoPi = 6.283185307179586;

// Loudness plan (peak dBFS): celebrations near -3, one-off actions -4..-7, sounds that repeat
// all the time (laps, ticks, clicks, buzzing, weather) much lower, music under the effects.
constexpr float kCelebrationPeak = -3.0f;
constexpr float kMusicPeak = -7.0f;

float Hz(std::string_view note) { return static_cast<float>(engine::MidiToHz(engine::NoteNumber(note))); }
size_t At(double seconds, float rate = kFxRate) { return engine::SampleCount(seconds, rate); }

// A struck sound: up in `attack`, down to silence over `decay`.
Adsr Perc(float attack, float decay) { return Adsr{attack, decay, 0.0f, 0.01f}; }

Instrument Voice(Waveform wave, Adsr envelope, float lowpass_hz = 0, float duty = 0.5f) {
  Instrument in;
  in.wave = wave;
  in.envelope = envelope;
  in.lowpass_hz = lowpass_hz;
  in.duty = duty;
  return in;
}

// Adds one note of `in` at `at` seconds; `gate` = how long it is held.
void AddNote(Signal& s, const Instrument& in, double at, float hz, float gate, float gain = 1, uint32_t seed = 1) {
  engine::MixInto(s, engine::RenderNote(in, hz, gate, kFxRate, seed), At(at), gain);
}

// Adds a struck note: the gate covers exactly the attack and decay of a Perc envelope.
void AddPerc(Signal& s, const Instrument& in, double at, float hz, float gain = 1, uint32_t seed = 1) {
  AddNote(s, in, at, hz, in.envelope.attack + in.envelope.decay, gain, seed);
}

// A glockenspiel bar: the fundamental and two inharmonic partials that die away sooner.
void AddBell(Signal& s, double at, float hz, float decay, float gain, float rate = kFxRate) {
  struct Partial { float ratio, level, decay; };
  static constexpr Partial kPartials[] = {{1.0f, 1.0f, 1.0f}, {2.76f, 0.30f, 0.45f}, {5.40f, 0.12f, 0.25f}};
  for (const Partial& p : kPartials) {
    if (hz * p.ratio > rate * 0.45f) continue;
    Instrument in = Voice(Waveform::kSine, Perc(0.002f, decay * p.decay));
    engine::MixInto(s, engine::RenderNote(in, hz * p.ratio, in.envelope.attack + in.envelope.decay, rate),
                    At(at, rate), gain * p.level);
  }
}

// A burst of filtered noise whose filter centre follows `centre` over the burst.
struct NoiseBurst {
  float seconds = 0.1f;
  Sweep centre{1000, 1000, 0};
  float q = 1;
  float attack = 0.002f;
  float gain = 1;
  enum Shape { kBand, kLow, kHigh } shape = kBand;
};

void AddNoise(Signal& s, double at, const NoiseBurst& b, uint32_t seed) {
  const size_t n = At(b.seconds);
  Signal out(n);
  NoiseSource noise(seed);
  engine::ResonantFilter filter(b.centre.At(0), b.q, kFxRate);
  const float decay = std::max(b.seconds - b.attack, 0.001f);
  const bool sweeping = b.centre.seconds > 0 && b.centre.from != b.centre.to;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kFxRate;
    if (sweeping && i % 8 == 0) filter.Set(b.centre.At(t), b.q, kFxRate);
    filter.Process(noise.Next());
    float v = b.shape == NoiseBurst::kBand ? filter.band() : (b.shape == NoiseBurst::kLow ? filter.low() : filter.high());
    float env = t < b.attack ? t / b.attack : std::pow(std::max(0.0f, 1 - (t - b.attack) / decay), 2.5f);
    out[i] = v * env * b.gain;
  }
  engine::MixInto(s, out, At(at));
}

// The last step of every effect: drop the silent tail, make sure it starts and stops on zero and
// settle its loudness.
AudioClipData Effect(std::string name, Signal s, float peak_dbfs) {
  const float floor = engine::Peak(s) * 1e-4f;  // -80 dB below the peak
  size_t end = s.size();
  while (end > 0 && std::fabs(s[end - 1]) <= floor) --end;
  s.resize(std::min(s.size(), end + At(0.002)));
  engine::Fade(s, At(0.001), At(0.004));
  return engine::FinishClip(std::move(name), std::move(s), kEffectSampleRate, peak_dbfs, false);
}

// ---------------------------------------------------------------------------------------------
// Effects

// Two motos become one: a rising "bloop" and a bright two-note chime.
AudioClipData Merge() {
  Signal s;
  Instrument bloop = Voice(Waveform::kTriangle, Perc(0.003f, 0.14f), 5000);
  bloop.pitch_start_ratio = 0.45f;
  bloop.pitch_glide_seconds = 0.09f;
  AddPerc(s, bloop, 0.0, Hz("G5"), 0.9f);
  AddBell(s, 0.07, Hz("E6"), 0.45f, 0.55f);
  AddBell(s, 0.12, Hz("A6"), 0.40f, 0.45f);
  AddNoise(s, 0.06, {0.12f, {7000, 7000, 0}, 0.7f, 0.002f, 0.08f, NoiseBurst::kHigh}, 11);
  return Effect("merge", std::move(s), -4.0f);
}

// A box pops open: a soft cardboard thump and three rising plucks.
AudioClipData OpenBox() {
  Signal s;
  AddNoise(s, 0.0, {0.09f, {380, 300, 0.09f}, 1.2f, 0.002f, 0.9f}, 21);
  Instrument thump = Voice(Waveform::kSine, Perc(0.002f, 0.12f));
  thump.pitch_start_ratio = 2.0f;
  thump.pitch_glide_seconds = 0.03f;
  AddPerc(s, thump, 0.0, 110, 0.8f);
  AddNoise(s, 0.015, {0.03f, {2500, 2500, 0}, 0.8f, 0.001f, 0.35f, NoiseBurst::kHigh}, 22);
  Instrument pluck = Voice(Waveform::kSquare, Perc(0.002f, 0.13f), 3500, 0.25f);
  const char* notes[] = {"G5", "C6", "E6"};
  for (int i = 0; i < 3; ++i) AddPerc(s, pluck, 0.08 + 0.045 * i, Hz(notes[i]), 0.32f);
  AddBell(s, 0.17, Hz("E7"), 0.25f, 0.12f);
  return Effect("open_box", std::move(s), -5.0f);
}

// A purchase: a coin "ka-ching".
AudioClipData Buy() {
  Signal s;
  AddBell(s, 0.0, Hz("B5"), 0.12f, 0.6f);
  AddBell(s, 0.07, Hz("E6"), 0.45f, 0.8f);
  AddBell(s, 0.07, Hz("B6"), 0.30f, 0.25f);
  AddNoise(s, 0.07, {0.22f, {6500, 6500, 0}, 3.0f, 0.002f, 0.25f}, 31);
  AddNoise(s, 0.0, {0.02f, {3000, 3000, 0}, 1.5f, 0.001f, 0.3f}, 32);
  return Effect("buy", std::move(s), -5.0f);
}

// A moto goes into the bin: a falling whoosh and a round thunk.
AudioClipData Discard() {
  Signal s;
  AddNoise(s, 0.0, {0.26f, {2200, 350, 0.24f}, 1.6f, 0.06f, 0.55f}, 41);
  Instrument slide = Voice(Waveform::kTriangle, Perc(0.01f, 0.2f), 2000);
  slide.pitch_start_ratio = 1.6f;
  slide.pitch_glide_seconds = 0.2f;
  AddPerc(s, slide, 0.0, Hz("C4"), 0.35f);
  Instrument thunk = Voice(Waveform::kSine, Perc(0.002f, 0.14f));
  thunk.pitch_start_ratio = 2.0f;
  thunk.pitch_glide_seconds = 0.05f;
  AddPerc(s, thunk, 0.22, 75, 1.0f);
  AddNoise(s, 0.22, {0.08f, {500, 250, 0.08f}, 1.0f, 0.001f, 0.5f, NoiseBurst::kLow}, 42);
  return Effect("discard", std::move(s), -6.0f);
}

// A running moto crosses the finishing line; heard on every lap of every moto, so it is a tiny
// soft ding.
AudioClipData Lap() {
  Signal s;
  Instrument ding = Voice(Waveform::kSine, Perc(0.002f, 0.09f));
  AddPerc(s, ding, 0.0, Hz("E6"), 1.0f);
  AddPerc(s, ding, 0.0, Hz("E7"), 0.18f);
  return Effect("lap", std::move(s), -16.0f);
}

// A sprint: an engine revving up with a whoosh.
AudioClipData Sprint() {
  const float seconds = 0.75f;
  Signal s(At(seconds));
  engine::Oscillator saw(Waveform::kSaw), sub(Waveform::kSquare);
  engine::ResonantFilter tone(600, 1.4f, kFxRate);
  const Sweep pitch{85, 230, 0.45f};
  const Sweep bright{600, 2400, 0.45f};
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kFxRate;
    const float f = pitch.At(t);
    const float rumble = 1 - 0.25f * (0.5f + 0.5f * engine::SineOfPhase(t * 28));
    if (i % 8 == 0) tone.Set(bright.At(t), 1.4f, kFxRate);
    tone.Process(saw.Next(f, kFxRate) + 0.5f * sub.Next(f * 0.5f, kFxRate));
    const float env = std::min(1.0f, t / 0.03f) * (t < 0.45f ? 1.0f : std::pow(1 - (t - 0.45f) / (seconds - 0.45f), 2.0f));
    s[i] = tone.low() * rumble * env * 0.6f;
  }
  AddNoise(s, 0.05, {0.6f, {700, 3200, 0.45f}, 1.2f, 0.25f, 0.35f}, 61);
  return Effect("sprint", std::move(s), -6.0f);
}

// A new player level: a rising fanfare ending on a held chord.
AudioClipData Level() {
  Signal s;
  Instrument lead = Voice(Waveform::kSquare, Adsr{0.005f, 0.08f, 0.6f, 0.12f}, 4000, 0.5f);
  Instrument soft = Voice(Waveform::kTriangle, Adsr{0.005f, 0.1f, 0.7f, 0.25f});
  const char* run[] = {"C5", "E5", "G5"};
  for (int i = 0; i < 3; ++i) {
    AddNote(s, lead, 0.1 * i, Hz(run[i]), 0.07f, 0.45f);
    AddNote(s, soft, 0.1 * i, Hz(run[i]) / 2, 0.07f, 0.5f);
  }
  // The held top note is a pair of triangles: a square this high would alias at this rate.
  Instrument held = Voice(Waveform::kTriangle, Adsr{0.01f, 0.15f, 0.7f, 0.35f});
  held.detune_cents = 8;
  held.vibrato_hz = 5.5f;
  held.vibrato_semitones = 0.2f;
  held.vibrato_delay = 0.15f;
  AddNote(s, held, 0.3, Hz("C6"), 0.7f, 0.7f);
  for (const char* n : {"C5", "E5", "G5"}) AddNote(s, soft, 0.3, Hz(n), 0.75f, 0.35f);
  AddBell(s, 0.3, Hz("C7"), 0.6f, 0.25f);
  AddBell(s, 0.45, Hz("G7"), 0.45f, 0.12f);
  return Effect("level", std::move(s), kCelebrationPeak);
}

// One firework: a rising whistle, a soft boom and a shower of crackles.
AudioClipData Fireworks() {
  Signal s;
  Instrument whistle = Voice(Waveform::kSine, Adsr{0.05f, 0.1f, 0.8f, 0.05f});
  whistle.pitch_start_ratio = 0.4f;
  whistle.pitch_glide_seconds = 0.38f;
  whistle.vibrato_hz = 9;
  whistle.vibrato_semitones = 0.3f;
  AddNote(s, whistle, 0.0, 1800, 0.36f, 0.16f);
  AddNoise(s, 0.42, {0.45f, {1800, 500, 0.4f}, 0.7f, 0.003f, 0.9f, NoiseBurst::kLow}, 71);
  Instrument boom = Voice(Waveform::kSine, Perc(0.003f, 0.3f));
  boom.pitch_start_ratio = 2.2f;
  boom.pitch_glide_seconds = 0.08f;
  AddPerc(s, boom, 0.42, 62, 0.8f);
  NoiseSource pick(72);
  for (int i = 0; i < 42; ++i) {
    const double at = 0.5 + 0.95 * std::pow(pick.Uniform(), 1.4);
    const float centre = 2200 + 3000 * pick.Uniform();
    const float fade = static_cast<float>(1 - (at - 0.5) / 1.05);
    AddNoise(s, at, {0.012f + 0.01f * pick.Uniform(), {centre, centre, 0}, 2.5f, 0.0005f, 0.5f * fade}, 100 + i);
  }
  return Effect("fireworks", std::move(s), -5.0f);
}

// The prize-wheel needle passing a pin: a dry tick, very short and soft (it repeats fast).
AudioClipData NeedleTick() {
  Signal s;
  AddNoise(s, 0.0, {0.012f, {3200, 3200, 0}, 2.0f, 0.0005f, 1.0f}, 81);
  AddPerc(s, Voice(Waveform::kSine, Perc(0.001f, 0.012f)), 0.0, 2100, 0.5f);
  return Effect("needle_tick", std::move(s), -12.0f);
}

// An insect's buzz, made to loop: an oscillator whose pitch wobbles and whose level flutters.
// Every rate is a whole number of cycles per second and the loop lasts one second, so the sound
// repeats exactly; it is rendered for two seconds and the second one kept, by which time the
// filters have settled into the same state at both ends.
struct BuzzRecipe {
  const char* name;
  Waveform wave;
  float duty;
  int hz;              // the wing tone
  int wobble_hz;       // how often the pitch wobbles
  float wobble_depth;  // by how many Hz
  int flutter_hz;      // level flutter
  float flutter_depth;
  float lowpass_hz;
  float resonance_hz;  // a band-pass formant mixed in (0 = none)
  float highpass_hz;
  float peak_dbfs;
};

AudioClipData Buzz(const BuzzRecipe& r) {
  const size_t period = At(1.0);
  Signal s(period);
  engine::Oscillator osc(r.wave, r.duty);
  osc.Reset((1 + r.duty) * 0.5f);  // the loop point falls in the long flat part, away from the edges
  engine::OnePoleLowPass lp1(r.lowpass_hz, kFxRate), lp2(r.lowpass_hz, kFxRate);
  engine::OnePoleHighPass hp(r.highpass_hz, kFxRate);
  engine::BandPass formant(r.resonance_hz > 0 ? r.resonance_hz : 1000, 2.5f, kFxRate);
  for (size_t i = 0; i < 2 * period; ++i) {
    const float t = static_cast<float>(i) / kFxRate;
    const float f = static_cast<float>(r.hz) + r.wobble_depth * engine::SineOfPhase(t * static_cast<float>(r.wobble_hz));
    float v = osc.Next(f, kFxRate);
    float body = lp2.Process(lp1.Process(v));
    if (r.resonance_hz > 0) body = 0.6f * body + 0.8f * formant.Process(v);
    body = hp.Process(body);
    const float flutter = 1 - r.flutter_depth * (0.5f + 0.5f * engine::SineOfPhase(t * static_cast<float>(r.flutter_hz)));
    if (i >= period) s[i - period] = body * flutter;
  }
  return engine::FinishClip(r.name, std::move(s), kEffectSampleRate, r.peak_dbfs, true);
}

// An insect squashed by a tap: a cartoon splat.
AudioClipData Smash() {
  Signal s;
  AddNoise(s, 0.0, {0.004f, {5000, 5000, 0}, 0.7f, 0.0005f, 0.4f, NoiseBurst::kHigh}, 91);
  AddNoise(s, 0.003, {0.22f, {1900, 240, 0.18f}, 2.0f, 0.002f, 1.0f}, 92);
  Instrument thump = Voice(Waveform::kSine, Perc(0.002f, 0.18f));
  thump.pitch_start_ratio = 3.0f;
  thump.pitch_glide_seconds = 0.08f;
  AddPerc(s, thump, 0.0, 55, 0.8f);
  Instrument boing = Voice(Waveform::kTriangle, Perc(0.004f, 0.16f), 2500);
  boing.pitch_start_ratio = 1.5f;
  boing.pitch_glide_seconds = 0.15f;
  AddPerc(s, boing, 0.05, Hz("G4"), 0.25f);
  return Effect("smash", std::move(s), -5.0f);
}

// Rain, made to loop: a hiss of soft noise with a slow swell, and drops pinging here and there.
AudioClipData Rain() {
  constexpr double kLoop = 4.0, kFade = 0.3;
  const size_t length = At(kLoop);
  Signal hiss(At(kLoop + kFade));
  NoiseSource noise(1201);
  engine::OnePoleLowPass lp1(2600, kFxRate), lp2(2600, kFxRate);
  engine::OnePoleHighPass hp(300, kFxRate);
  for (size_t i = 0; i < hiss.size(); ++i) hiss[i] = hp.Process(lp2.Process(lp1.Process(noise.Next())));
  Signal s = engine::MakeSeamlessLoop(hiss, length, At(kFade));
  for (size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kFxRate / static_cast<float>(kLoop);  // 0..1 round the loop
    s[i] *= 0.55f * (1 + 0.18f * engine::SineOfPhase(t) + 0.1f * engine::SineOfPhase(3 * t + 0.2f));
  }
  NoiseSource pick(1202);
  for (int i = 0; i < 80; ++i) {
    Signal drop;
    const float centre = 1600 + 3000 * pick.Uniform();
    AddNoise(drop, 0.0, {0.02f + 0.025f * pick.Uniform(), {centre * 1.15f, centre, 0.02f}, 9.0f, 0.0005f,
                         0.12f + 0.25f * pick.Uniform()}, 1300 + i);
    engine::MixIntoLooped(s, drop, static_cast<size_t>(pick.Uniform() * static_cast<float>(length)));
  }
  return engine::FinishClip("rain", std::move(s), kEffectSampleRate, -14.0f, true);
}

// Snow, made to loop: a hushed wind that rises and falls, with a few faint twinkles.
AudioClipData Snow() {
  constexpr double kLoop = 4.0, kFade = 0.3;
  const size_t length = At(kLoop);
  Signal wind(At(kLoop + kFade));
  NoiseSource noise(1401);
  engine::ResonantFilter band(500, 0.9f, kFxRate);
  engine::OnePoleLowPass lp(1800, kFxRate);
  for (size_t i = 0; i < wind.size(); ++i) {
    const float t = static_cast<float>(i) / kFxRate / static_cast<float>(kLoop);
    if (i % 8 == 0) band.Set(480 + 160 * engine::SineOfPhase(t), 0.9f, kFxRate);
    band.Process(noise.Next());
    wind[i] = lp.Process(band.band());
  }
  Signal s = engine::MakeSeamlessLoop(wind, length, At(kFade));
  for (size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kFxRate / static_cast<float>(kLoop);
    s[i] *= 0.6f + 0.3f * (0.5f + 0.5f * engine::SineOfPhase(2 * t + 0.75f)) + 0.1f * engine::SineOfPhase(t);
  }
  NoiseSource pick(1402);
  const char* twinkles[] = {"C7", "D7", "E7", "G7", "A7"};
  for (int i = 0; i < 9; ++i) {
    Signal bell;
    AddBell(bell, 0.0, Hz(twinkles[static_cast<int>(pick.Uniform() * 5) % 5]), 0.35f, 0.05f + 0.05f * pick.Uniform());
    engine::MixIntoLooped(s, bell, static_cast<size_t>(pick.Uniform() * static_cast<float>(length)));
  }
  return engine::FinishClip("snow", std::move(s), kEffectSampleRate, -16.0f, true);
}

// A weather item picked up: a bright two-note bling.
AudioClipData Collect() {
  Signal s;
  Instrument chip = Voice(Waveform::kSquare, Adsr{0.002f, 0.05f, 0.5f, 0.12f}, 5000, 0.25f);
  AddNote(s, chip, 0.0, Hz("B5"), 0.05f, 0.4f);
  AddNote(s, chip, 0.06, Hz("E6"), 0.08f, 0.4f);
  AddBell(s, 0.06, Hz("E7"), 0.2f, 0.2f);
  return Effect("collect", std::move(s), -8.0f);
}

// A button press: a soft, short click.
AudioClipData Click() {
  Signal s;
  Instrument tap = Voice(Waveform::kSine, Perc(0.001f, 0.028f));
  tap.pitch_start_ratio = 1.6f;
  tap.pitch_glide_seconds = 0.012f;
  AddPerc(s, tap, 0.0, 900, 1.0f);
  AddNoise(s, 0.0, {0.004f, {4000, 4000, 0}, 1.0f, 0.0005f, 0.3f, NoiseBurst::kHigh}, 151);
  return Effect("click", std::move(s), -11.0f);
}

// A reward (prize wheel, mission, daily gift): a glittering arpeggio over a warm chord.
AudioClipData Reward() {
  Signal s;
  const char* notes[] = {"C6", "E6", "G6", "C7", "E7"};
  for (int i = 0; i < 5; ++i) AddBell(s, 0.06 * i, Hz(notes[i]), 0.5f, 0.5f - 0.05f * i);
  Instrument warm = Voice(Waveform::kTriangle, Adsr{0.02f, 0.15f, 0.6f, 0.3f});
  for (const char* n : {"C5", "E5", "G5"}) AddNote(s, warm, 0.0, Hz(n), 0.4f, 0.25f);
  AddNoise(s, 0.05, {0.7f, {8000, 8000, 0}, 0.7f, 0.05f, 0.06f, NoiseBurst::kHigh}, 171);
  return Effect("reward", std::move(s), -4.0f);
}

// A new moto discovered: "ta-da-daaa" over a bright chord, with sparkles.
AudioClipData NewMoto() {
  Signal s;
  Instrument lead = Voice(Waveform::kSquare, Adsr{0.004f, 0.06f, 0.6f, 0.1f}, 4500, 0.25f);
  Instrument under = Voice(Waveform::kTriangle, Adsr{0.004f, 0.08f, 0.7f, 0.15f});
  const char* run[] = {"G5", "C6", "E6"};
  for (int i = 0; i < 3; ++i) {
    AddNote(s, lead, 0.1 * i, Hz(run[i]), 0.07f, 0.4f);
    AddNote(s, under, 0.1 * i, Hz(run[i]) / 2, 0.07f, 0.35f);
  }
  Instrument held = Voice(Waveform::kTriangle, Adsr{0.01f, 0.2f, 0.65f, 0.4f});  // no aliasing up here
  held.detune_cents = 8;
  held.vibrato_hz = 5.5f;
  held.vibrato_semitones = 0.25f;
  held.vibrato_delay = 0.12f;
  AddNote(s, held, 0.32, Hz("G6"), 0.7f, 0.6f);
  AddNote(s, under, 0.32, Hz("G5"), 0.7f, 0.3f);
  Instrument pad = Voice(Waveform::kSaw, Adsr{0.03f, 0.2f, 0.6f, 0.4f}, 2200);
  pad.detune_cents = 10;
  for (const char* n : {"C5", "E5", "G5"}) AddNote(s, pad, 0.32, Hz(n), 0.7f, 0.18f);
  NoiseSource pick(191);
  const char* sparkles[] = {"C7", "E7", "G7", "C8"};
  for (int i = 0; i < 6; ++i) AddBell(s, 0.34 + 0.09 * i, Hz(sparkles[static_cast<int>(pick.Uniform() * 4) % 4]), 0.3f, 0.12f);
  return Effect("new_moto", std::move(s), kCelebrationPeak);
}

// Something cannot be done (not enough money, no free slot): a gentle falling "uh-oh".
AudioClipData Error() {
  Signal s;
  Instrument boop = Voice(Waveform::kTriangle, Adsr{0.004f, 0.05f, 0.7f, 0.06f}, 1500);
  AddNote(s, boop, 0.0, Hz("E4"), 0.09f, 0.8f);
  boop.pitch_start_ratio = 1.03f;
  boop.pitch_glide_seconds = 0.1f;
  AddNote(s, boop, 0.13, Hz("C4"), 0.13f, 0.8f);
  return Effect("error", std::move(s), -9.0f);
}

// ---- the animated introduction ----------------------------------------------------------------

// The weather card of the introduction's show sweeps in: a rising breath of air with a sparkle of
// ice at its top.
AudioClipData IntroWhoosh() {
  Signal s;
  AddNoise(s, 0.0, {0.55f, {500, 3800, 0.45f}, 1.4f, 0.22f, 0.7f}, 201);
  AddNoise(s, 0.05, {0.45f, {900, 5200, 0.4f}, 2.2f, 0.18f, 0.25f, NoiseBurst::kHigh}, 202);
  const char* ice[] = {"E7", "B7", "G#7"};
  for (int i = 0; i < 3; ++i) AddBell(s, 0.34 + 0.05 * i, Hz(ice[i]), 0.3f, 0.22f);
  return Effect("intro_whoosh", std::move(s), -7.0f);
}

// The closing screen's welcome under the game's name: a bright flourish up the F major chord that
// lands on a held chord with bells, in the key of the introduction's music.
AudioClipData IntroTitle() {
  Signal s;
  Instrument lead = Voice(Waveform::kSquare, Adsr{0.004f, 0.07f, 0.55f, 0.1f}, 3800, 0.35f);
  Instrument soft = Voice(Waveform::kTriangle, Adsr{0.005f, 0.1f, 0.7f, 0.3f});
  const char* run[] = {"F4", "A4", "C5", "F5", "A5"};
  for (int i = 0; i < 5; ++i) {
    AddNote(s, lead, 0.075 * i, Hz(run[i]), 0.06f, 0.4f);
    AddNote(s, soft, 0.075 * i, Hz(run[i]) / 2, 0.06f, 0.35f);
  }
  Instrument held = Voice(Waveform::kTriangle, Adsr{0.01f, 0.2f, 0.7f, 0.5f});
  held.detune_cents = 9;
  held.vibrato_hz = 5;
  held.vibrato_semitones = 0.15f;
  held.vibrato_delay = 0.2f;
  AddNote(s, held, 0.4, Hz("C6"), 0.9f, 0.6f);
  for (const char* n : {"F4", "A4", "C5"}) AddNote(s, soft, 0.4, Hz(n), 0.95f, 0.3f);
  AddBell(s, 0.4, Hz("F6"), 0.8f, 0.3f);
  AddBell(s, 0.55, Hz("C7"), 0.6f, 0.18f);
  AddBell(s, 0.7, Hz("F7"), 0.5f, 0.1f);
  return Effect("intro_title", std::move(s), kCelebrationPeak);
}

// The player's turn: a race start signal, two short beeps and a long higher one, over a rev.
AudioClipData IntroGo() {
  Signal s;
  Instrument beep = Voice(Waveform::kSquare, Adsr{0.004f, 0.03f, 0.8f, 0.04f}, 4200, 0.5f);
  AddNote(s, beep, 0.0, Hz("A5"), 0.12f, 0.45f);
  AddNote(s, beep, 0.32, Hz("A5"), 0.12f, 0.45f);
  AddNote(s, beep, 0.64, Hz("A6"), 0.42f, 0.4f);
  AddBell(s, 0.64, Hz("A7"), 0.4f, 0.12f);
  Instrument rev = Voice(Waveform::kSaw, Adsr{0.03f, 0.2f, 0.6f, 0.2f}, 1400);
  rev.pitch_start_ratio = 0.5f;
  rev.pitch_glide_seconds = 0.35f;
  AddNote(s, rev, 0.66, Hz("A2"), 0.4f, 0.3f);
  AddNoise(s, 0.66, {0.5f, {700, 2600, 0.35f}, 1.2f, 0.08f, 0.25f}, 211);
  return Effect("intro_go", std::move(s), -5.0f);
}

// ---------------------------------------------------------------------------------------------
// Music

// The drum kit and band, shared by the three songs.
Instrument Kick() {
  Instrument in = Voice(Waveform::kSine, Perc(0.001f, 0.22f));
  in.pitch_start_ratio = 3.0f;
  in.pitch_glide_seconds = 0.045f;
  return in;
}
Instrument Snare(float decay = 0.15f) {
  Instrument in = Voice(Waveform::kTriangle, Perc(0.001f, decay), 6000);
  in.noise_mix = 0.75f;
  in.highpass_hz = 250;
  return in;
}
Instrument Hat(float decay = 0.035f) {
  Instrument in = Voice(Waveform::kNoise, Perc(0.001f, decay));
  in.highpass_hz = 7000;
  return in;
}

// A drum hit on a track; the drums ignore pitch apart from the kick's and snare's body.
void Hit(Track& t, double beat, int midi, float velocity = 1) { t.notes.push_back(Note{beat, 0.25, midi, velocity}); }

void Append(Track& t, std::string_view pattern, double step_beats, double start_beat) {
  auto notes = engine::ParsePattern(pattern, step_beats, start_beat);
  t.notes.insert(t.notes.end(), notes.begin(), notes.end());
}

struct Chord {
  int root;                // bass note (MIDI, octave 2)
  std::vector<int> tones;  // close voicing around middle C
};

Chord MakeChord(std::string_view root, std::initializer_list<std::string_view> tones) {
  Chord c{engine::NoteNumber(root), {}};
  for (auto t : tones) c.tones.push_back(engine::NoteNumber(t));
  return c;
}

Track Band(Instrument in, float gain) {
  Track t;
  t.instrument = std::move(in);
  t.gain = gain;
  return t;
}

AudioClipData FinishMusic(std::string name, const Song& song) {
  return engine::FinishClip(std::move(name), engine::RenderSong(song, kMusicRate, true), kMusicSampleRate,
                            kMusicPeak, true);
}

// The game's background music: a sunny, bouncy tune in C, 16 bars at 112 beats a minute.
AudioClipData MusicGame() {
  Song song;
  song.bpm = 112;
  song.length_beats = 64;
  const Chord C = MakeChord("C2", {"C4", "E4", "G4"}), Am = MakeChord("A1", {"A3", "C4", "E4"}),
              F = MakeChord("F2", {"A3", "C4", "F4"}), G = MakeChord("G2", {"B3", "D4", "G4"}),
              Em = MakeChord("E2", {"B3", "E4", "G4"});
  const std::vector<Chord> bars = {C, Am, F, G, C, Am, F, G, F, G, Em, Am, F, G, C, C};

  Track kick = Band(Kick(), 0.9f), snare = Band(Snare(), 0.35f), hat = Band(Hat(), 0.16f);
  Instrument bass_in = Voice(Waveform::kSquare, Adsr{0.004f, 0.15f, 0.6f, 0.05f}, 650);
  Track bass = Band(bass_in, 0.5f);
  Instrument stab_in = Voice(Waveform::kSquare, Adsr{0.003f, 0.1f, 0.25f, 0.06f}, 1800, 0.3f);
  Track stabs = Band(stab_in, 0.12f);
  for (size_t b = 0; b < bars.size(); ++b) {
    const double s = 4.0 * static_cast<double>(b);
    const Chord& c = bars[b];
    Hit(kick, s, 33);
    Hit(kick, s + 2, 33);
    if (b % 2 == 1) Hit(kick, s + 2.5, 33, 0.6f);
    Hit(snare, s + 1, 50);
    Hit(snare, s + 3, 50);
    for (int e = 0; e < 8; ++e) Hit(hat, s + 0.5 * e, 60, e % 2 == 1 ? 1.0f : 0.55f);
    const int r = c.root;
    const Note walk[] = {{0.0, 0.75, r, 1}, {1.5, 0.4, r, 1}, {2.0, 0.4, r + 7, 1}, {3.0, 0.4, r + 12, 1}, {3.5, 0.4, r + 7, 1}};
    for (Note n : walk) {
      n.beat += s;
      bass.notes.push_back(n);
    }
    for (int o = 0; o < 4; ++o)
      for (int tone : c.tones) stabs.notes.push_back(Note{s + o + 0.5, 0.3, tone, o % 2 == 0 ? 1.0f : 0.8f});
  }
  // a little snare roll into the top of the loop
  for (int i = 0; i < 4; ++i) Hit(snare, 63.0 + 0.25 * i, 50, 0.35f + 0.12f * static_cast<float>(i));

  Instrument lead_in = Voice(Waveform::kSquare, Adsr{0.008f, 0.1f, 0.7f, 0.08f}, 3200, 0.25f);
  lead_in.vibrato_hz = 5.5f;
  lead_in.vibrato_semitones = 0.15f;
  lead_in.vibrato_delay = 0.18f;
  Track lead = Band(lead_in, 0.3f);
  lead.transpose = -12;
  lead.echo_beats = 0.75;
  lead.echo_feedback = 0.25f;
  lead.echo_mix = 0.25f;
  const char* melody[] = {
      "E5 - G5 - C6 - G5 E5",  "A5 - G5 E5 C5 - E5 -",   "F5 - A5 - C6 - A5 F5",  "G5 - - - D5 - . .",
      "E5 - G5 - C6 - D6 -",   "E6 - D6 C6 A5 - C6 -",   "D6 - C6 A5 F5 - A5 G5", "G5 - - - . . D5' F5'",
      "A5 - - C6 A5 - F5 -",   "B5 - - D6 B5 - G5 -",    "G5 - E5 - B4 - E5 G5",  "A5 - - - C6 - A5 -",
      "F5 A5 C6 - F6 - E6 D6", "D6 - B5 - G5 - D6 -",    "C6 - G5 - E5 - G5 -",   "C6 - - - . . . ."};
  for (int b = 0; b < 16; ++b) Append(lead, melody[b], 0.5, 4.0 * b);

  // In the second half a glockenspiel answers with the chord tones.
  Track glock = Band(Voice(Waveform::kTriangle, Perc(0.002f, 0.5f)), 0.14f);
  Track glock_shine = Band(Voice(Waveform::kSine, Perc(0.002f, 0.18f)), 0.05f);
  glock_shine.transpose = 19;
  const char* answer[] = {"A5 . . . C6 . . .", "B5 . . . D6 . . .", "G5 . . . B5 . . .", "C6 . . . E6 . . .",
                          "A5 . . . F6 . . .", "D6 . . . B5 . . .", "E6 . . . G6 . . .", "C6 . . . . . . ."};
  for (int b = 0; b < 8; ++b) {
    Append(glock, answer[b], 0.5, 32.0 + 4.0 * b);
    Append(glock_shine, answer[b], 0.5, 32.0 + 4.0 * b);
  }
  song.tracks = {kick, snare, hat, bass, stabs, lead, glock, glock_shine};
  return FinishMusic("music_game", song);
}

// The turbo music: the same sunny mood, faster and driven (G major, 150 beats a minute, 16 bars),
// with four-on-the-floor drums, pumping octave bass and a running arpeggio.
AudioClipData MusicTurbo() {
  Song song;
  song.bpm = 150;
  song.length_beats = 64;
  const Chord G = MakeChord("G2", {"G4", "B4", "D5"}), D = MakeChord("D2", {"F#4", "A4", "D5"}),
              Em = MakeChord("E2", {"G4", "B4", "E5"}), C = MakeChord("C2", {"G4", "C5", "E5"});
  const std::vector<Chord> bars = {G, D, Em, C, G, D, C, D, Em, C, G, D, Em, C, D, D};

  Track kick = Band(Kick(), 0.9f), snare = Band(Snare(0.13f), 0.38f), hat = Band(Hat(0.03f), 0.13f);
  Track open_hat = Band(Hat(0.11f), 0.09f);
  Track crash = Band(Hat(0.9f), 0.1f);
  crash.instrument.highpass_hz = 4500;
  Instrument bass_in = Voice(Waveform::kSaw, Adsr{0.003f, 0.08f, 0.5f, 0.04f}, 900);
  Track bass = Band(bass_in, 0.42f);
  Instrument arp_in = Voice(Waveform::kSquare, Adsr{0.002f, 0.07f, 0.2f, 0.04f}, 2800, 0.5f);
  Track arp = Band(arp_in, 0.08f);
  arp.echo_beats = 0.75;
  arp.echo_feedback = 0.2f;
  arp.echo_mix = 0.3f;
  for (size_t b = 0; b < bars.size(); ++b) {
    const double s = 4.0 * static_cast<double>(b);
    const Chord& c = bars[b];
    for (int k = 0; k < 4; ++k) Hit(kick, s + k, 33);
    Hit(snare, s + 1, 52);
    Hit(snare, s + 3, 52);
    for (int x = 0; x < 16; ++x) {
      if (x % 4 == 2) Hit(open_hat, s + 0.25 * x, 60);
      else Hit(hat, s + 0.25 * x, 60, x % 2 == 1 ? 1.0f : 0.6f);
    }
    if (b % 8 == 0) Hit(crash, s, 60);
    for (int e = 0; e < 8; ++e) bass.notes.push_back(Note{s + 0.5 * e, 0.3, c.root + (e % 2 == 1 ? 12 : 0), e % 2 == 0 ? 1.0f : 0.8f});
    static constexpr int kArp[] = {0, 1, 2, 1};
    for (int x = 0; x < 16; ++x) {
      int tone = c.tones[kArp[x % 4]] + (x >= 8 && x % 4 == 2 ? 12 : 0);
      arp.notes.push_back(Note{s + 0.25 * x, 0.18, tone, x % 4 == 0 ? 1.0f : 0.7f});
    }
  }
  for (int i = 0; i < 4; ++i) Hit(snare, 63.0 + 0.25 * i, 52, 0.4f + 0.12f * static_cast<float>(i));

  Instrument lead_in = Voice(Waveform::kSquare, Adsr{0.006f, 0.08f, 0.7f, 0.07f}, 3500, 0.25f);
  lead_in.vibrato_hz = 6;
  lead_in.vibrato_semitones = 0.15f;
  lead_in.vibrato_delay = 0.15f;
  lead_in.detune_cents = 7;
  Track lead = Band(lead_in, 0.32f);
  lead.transpose = -12;
  lead.echo_beats = 0.5;
  lead.echo_feedback = 0.2f;
  lead.echo_mix = 0.2f;
  const char* melody[] = {
      "D5 - G5 - B5 - A5 G5",   "F#5 - A5 - D6 - A5 F#5", "G5 - B5 - E6 - D6 B5",   "C6 - - B5 A5 - G5 -",
      "D5 - G5 - B5 - D6 -",    "E6 - D6 - A5 - F#5 -",   "G5 - E5 - C6 - B5 A5",   "A5 - - - D5 E5 F#5 A5",
      "B5 - B5 A5 G5 - E5 -",   "C6 - C6 B5 G5 - E5 -",   "D6 - B5 - G5 - B5 D6",   "F#6 - E6 - D6 - A5 -",
      "G5 B5 E6 - D6 - B5 -",   "C6 E6 G6 - E6 - C6 -",   "D6 - C6 - B5 - A5 -",    "A5 - F#5 - . . . ."};
  for (int b = 0; b < 16; ++b) Append(lead, melody[b], 0.5, 4.0 * b);
  song.tracks = {kick, snare, hat, open_hat, crash, bass, arp, lead};
  return FinishMusic("music_turbo", song);
}

// The music of the animated introduction: a light music-box waltz of a tune in F over soft pads
// and plucked bass (100 beats a minute, 12 bars).
AudioClipData MusicIntro() {
  Song song;
  song.bpm = 100;
  song.length_beats = 48;
  const Chord F = MakeChord("F2", {"F3", "A3", "C4"}), Dm = MakeChord("D2", {"F3", "A3", "D4"}),
              Bb = MakeChord("A#1", {"F3", "A#3", "D4"}), C = MakeChord("C2", {"E3", "G3", "C4"}),
              Gm = MakeChord("G1", {"G3", "A#3", "D4"});
  const std::vector<Chord> bars = {F, Dm, Bb, C, F, Dm, Gm, C, Bb, C, F, F};

  Track pluck = Band(Voice(Waveform::kTriangle, Perc(0.003f, 0.3f), 1200), 0.55f);
  Instrument pad_in = Voice(Waveform::kSaw, Adsr{0.3f, 0.4f, 0.7f, 0.5f}, 1100);
  pad_in.detune_cents = 12;
  Track pad = Band(pad_in, 0.1f);
  Track shaker = Band(Hat(0.05f), 0.07f);
  shaker.instrument.highpass_hz = 5000;
  Track kick = Band(Kick(), 0.4f);
  Track tick = Band(Snare(0.06f), 0.15f);
  for (size_t b = 0; b < bars.size(); ++b) {
    const double s = 4.0 * static_cast<double>(b);
    const Chord& c = bars[b];
    pluck.notes.push_back(Note{s, 0.5, c.root + 12, 1});
    pluck.notes.push_back(Note{s + 2, 0.5, c.root + 19, 0.8f});
    if (b % 2 == 1) pluck.notes.push_back(Note{s + 3.5, 0.25, c.root + 12, 0.6f});
    for (int tone : c.tones) pad.notes.push_back(Note{s, 3.4, tone + 12, 1});
    for (int e = 0; e < 8; ++e) Hit(shaker, s + 0.5 * e, 60, e % 2 == 1 ? 1.0f : 0.5f);
    if (b >= 4) {
      Hit(kick, s, 33);
      Hit(tick, s + 2, 62);
    }
  }
  const char* melody[] = {"C5 - F5 - A5 - G5 F5", "A5 - - - F5 - D5 -",  "D5 - F5 - A#5 - A5 G5", "G5 - - - E5 - C5 -",
                          "C5 - F5 - A5 - C6 -",  "D6 - C6 - A5 - F5 -", "G5 - A#5 - D6 - C6 A#5", "C6 - - - G5 - E5 -",
                          "F5 - A#5 - D6 - C6 A#5", "G5 - E5 - C5 - E5 G5", "F5 - A5 - C6 - A5 -",   "F5 - - - . . . ."};
  Track box = Band(Voice(Waveform::kTriangle, Perc(0.002f, 0.6f)), 0.35f);
  Track shine = Band(Voice(Waveform::kSine, Perc(0.002f, 0.22f)), 0.12f);
  shine.transpose = 19;
  box.echo_beats = 1.5;
  box.echo_feedback = 0.3f;
  box.echo_mix = 0.22f;
  for (int b = 0; b < 12; ++b) {
    Append(box, melody[b], 0.5, 4.0 * b);
    Append(shine, melody[b], 0.5, 4.0 * b);
  }
  song.tracks = {pluck, pad, shaker, kick, tick, box, shine};
  return FinishMusic("music_intro", song);
}

}  // namespace

std::map<std::string, AudioClipData> BuildSoundLibrary() {
  static constexpr BuzzRecipe kBuzzes[] = {
      // A bee: a round, humming saw.
      {"insect_buzz_abeja", Waveform::kSaw, 0.5f, 210, 3, 6, 11, 0.25f, 1400, 0, 120, -13},
      // A wasp: higher and edgier, with a nasal formant.
      {"insect_buzz_avispa", Waveform::kSquare, 0.3f, 290, 4, 10, 17, 0.3f, 1600, 1100, 150, -12},
      // A mosquito: a thin, high whine, kept quiet.
      {"insect_buzz_mosquito", Waveform::kSquare, 0.15f, 620, 6, 25, 9, 0.2f, 2600, 0, 350, -16},
  };
  std::vector<AudioClipData> clips;
  clips.push_back(Merge());
  clips.push_back(OpenBox());
  clips.push_back(Buy());
  clips.push_back(Discard());
  clips.push_back(Lap());
  clips.push_back(Sprint());
  clips.push_back(Level());
  clips.push_back(Fireworks());
  clips.push_back(NeedleTick());
  for (const BuzzRecipe& r : kBuzzes) clips.push_back(Buzz(r));
  clips.push_back(Smash());
  clips.push_back(Rain());
  clips.push_back(Snow());
  clips.push_back(Collect());
  clips.push_back(Click());
  clips.push_back(Reward());
  clips.push_back(NewMoto());
  clips.push_back(Error());
  clips.push_back(IntroWhoosh());
  clips.push_back(IntroTitle());
  clips.push_back(IntroGo());
  clips.push_back(MusicGame());
  clips.push_back(MusicTurbo());
  clips.push_back(MusicIntro());
  std::map<std::string, AudioClipData> library;
  for (auto& clip : clips) {
    std::string name = clip.name;
    library.emplace(std::move(name), std::move(clip));
  }
  return library;
}

}  // namespace game
