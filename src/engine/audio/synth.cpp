/*
 * Synthesizes notes and songs as float samples and turns them into 16-bit clips or WAV bytes.
 * RenderSong renders each distinct note of a track once and adds it to the mix wherever it occurs;
 * the sum may exceed full scale, and FinishClip later limits and scales it. Noise is seeded from
 * the note itself, so the same song gives the same samples on each run. The sine table is the one
 * piece of shared state: it is built on first use and only read afterwards.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The sine table: one cycle plus a guard entry for the interpolation.
constexpr int kSineTableSize = 4096;
// The loop runs up to and including the last index, so interpolating from entry 4095 can still
// read its right-hand neighbour.
const std::array<float, kSineTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kSineTableSize));
    return t;
  }();
  return table;
}

// PolyBLEP correction around a step of the naive waveform at phase 0 (t in 0..1, dt = hz/rate).
inline float PolyBlep(float t, float dt) {
  // The result climbs from -1 to 0 just after the step and from 0 to +1 just before it, which
  // rounds off an upward jump of 2. Callers add it for a rising edge and subtract it for a falling
  // one. With dt = 0 neither branch is taken, so nothing is divided by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Works for negative phases too: -0.25 becomes 0.75. A tiny negative value can round to exactly 1,
// which is why TableSine limits its index.
inline float Wrap01(float p) { return p - std::floor(p); }

// sin(2π·phase), interpolated in the table.
inline float TableSine(float phase) {
  const auto& table = SineTable();
  float x = Wrap01(phase) * kSineTableSize;
  int i = static_cast<int>(x);
  if (i >= kSineTableSize) i = kSineTableSize - 1;
  float frac = x - static_cast<float>(i);
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// Little-endian writers into a buffer sized beforehand.
uint8_t* PutU16(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v & 0xff);
  out[1] = static_cast<uint8_t>((v >> 8) & 0xff);
  return out + 2;
}
uint8_t* PutU32(uint8_t* out, uint32_t v) { return PutU16(PutU16(out, v & 0xffff), v >> 16); }
// The array type accepts a four-letter literal with its terminator; the terminator is not written.
uint8_t* PutTag(uint8_t* out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(tag[i]);
  return out + 4;
}

// A stable seed for one distinct note of a track.
uint32_t NoteSeed(size_t track, int midi, size_t gate_samples) {
  // An FNV-1a hash over the eight bytes of each value, low byte first, so the seed does not depend
  // on the machine's byte order.
  uint32_t h = 2166136261u;
  for (uint64_t v : {static_cast<uint64_t>(track), static_cast<uint64_t>(midi + 1000), static_cast<uint64_t>(gate_samples)}) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<uint8_t>(v >> (8 * i));
      h *= 16777619u;
    }
  }
  return h;
}

}  // namespace

// Samples of all channels are counted together, so 88200 samples in two channels at 44100 Hz last
// one second.
double AudioClipData::Seconds() const {
  if (sample_rate <= 0 || channels <= 0) return 0;
  return static_cast<double>(samples.size()) / channels / sample_rate;
}

// ---------------------------------------------------------------------------------------------
// Sources

NoiseSource::NoiseSource(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

// A xorshift step, which would stay at zero forever from a zero state; the constructor therefore
// replaces a zero seed. The top 24 bits fit a float exactly, so the result is at least 0 and stays
// below 1.
float NoiseSource::Uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

float NoiseSource::Next() { return Uniform() * 2 - 1; }

float SineOfPhase(float phase) { return TableSine(phase); }

namespace {

// One sample of waveform W at phase p (0..1) with phase step dt; the caller advances the phase.
template <Waveform W>
inline float WaveAt(float p, float dt, float duty, NoiseSource& noise) {
  if constexpr (W == Waveform::kSine) {
    return TableSine(p);
  } else if constexpr (W == Waveform::kSquare) {
    float v = p < duty ? 1.0f : -1.0f;
    // The pulse rises at phase 0 and falls at `duty`, so each edge gets its own correction. q is
    // the phase measured from the falling edge: with duty 0.25, p = 0.25 gives q = 1, which wraps
    // to 0.
    v += PolyBlep(p, dt);
    float q = p + 1 - duty;
    v -= PolyBlep(q >= 1 ? q - 1 : q, dt);
    return v - (2 * duty - 1);  // keep a narrow pulse centred on zero
  } else if constexpr (W == Waveform::kSaw) {
    // The saw drops by 2 where the phase wraps, hence the minus sign.
    return 2 * p - 1 - PolyBlep(p, dt);
  } else if constexpr (W == Waveform::kTriangle) {
    // Starts at 0, peaks at phase 0.25 and bottoms at 0.75, in step with the sine. It has no
    // jumps, so it takes no edge correction.
    return p < 0.25f ? 4 * p : (p < 0.75f ? 2 - 4 * p : 4 * p - 4);
  } else {
    return noise.Next();
  }
}

// Phase advance per sample, kept below Nyquist.
inline float PhaseStepOf(float hz, float inv_rate) { return std::clamp(hz * inv_rate, 0.0f, 0.49f); }

// One subtraction is enough as long as the step is below 1.
inline void Advance(float& phase, float dt) {
  phase += dt;
  if (phase >= 1) phase -= 1;
}

}  // namespace

Oscillator::Oscillator(Waveform wave, float duty, uint32_t seed)
    : wave_(wave), duty_(std::clamp(duty, 0.02f, 0.98f)), noise_(seed) {}

void Oscillator::Reset(float phase) { phase_ = Wrap01(phase); }

// The phase carries over between calls, so `hz` may change from sample to sample without a click.
float Oscillator::Next(float hz, float sample_rate) {
  const float dt = PhaseStepOf(hz, 1 / sample_rate);
  float v = 0;
  switch (wave_) {
    case Waveform::kSine: v = WaveAt<Waveform::kSine>(phase_, dt, duty_, noise_); break;
    case Waveform::kSquare: v = WaveAt<Waveform::kSquare>(phase_, dt, duty_, noise_); break;
    case Waveform::kSaw: v = WaveAt<Waveform::kSaw>(phase_, dt, duty_, noise_); break;
    case Waveform::kTriangle: v = WaveAt<Waveform::kTriangle>(phase_, dt, duty_, noise_); break;
    case Waveform::kNoise: v = WaveAt<Waveform::kNoise>(phase_, dt, duty_, noise_); break;
  }
  Advance(phase_, dt);
  return v;
}

// ---------------------------------------------------------------------------------------------
// Envelopes and sweeps

float Adsr::At(float t, float gate) const {
  // The level while the note is held: a straight attack to 1, then a curved decay to `sustain`.
  // With attack 0.1, decay 0.2 and sustain 0.5, u = 0.2 is halfway down the decay and gives 0.5 +
  // 0.5 * 0.25 = 0.625. A zero attack or decay is skipped by its comparison, so it does not
  // divide.
  auto held = [this](float u) -> float {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) {
      float x = 1 - u / decay;
      return sustain + (1 - sustain) * x * x;
    }
    return sustain;
  };
  if (t < 0) return 0;
  if (t < gate) return held(t);
  if (release <= 0) return 0;
  float x = (t - gate) / release;
  if (x >= 1) return 0;
  float y = 1 - x;
  // The release falls from the level reached at the gate, so a note let go during its attack does
  // not jump. Halfway through, a quarter of that level is left.
  return held(gate) * y * y;
}

float Sweep::At(float t) const {
  if (seconds <= 0 || t >= seconds) return to;
  if (t <= 0) return from;
  float x = t / seconds;
  // Equal times give equal ratios: halfway from 100 to 400 is 200, where the straight line gives
  // 250. An end at or below zero has no such ratio, so the sweep is then linear.
  if (exponential && from > 0 && to > 0) return from * std::pow(to / from, x);
  return from + (to - from) * x;
}

// ---------------------------------------------------------------------------------------------
// Filters

void OnePoleLowPass::SetCutoff(float cutoff_hz, float sample_rate) {
  float fc = std::clamp(cutoff_hz, 1.0f, sample_rate * 0.49f);
  // The share of the remaining distance the filter covers per sample. The limits on fc keep it
  // between 0 and 1.
  a_ = 1 - std::exp(static_cast<float>(-2 * kPi) * fc / sample_rate);
}

// Coefficients of a state-variable filter. The tangent grows without bound at half the sample
// rate, so the cutoff is held just below it, and the floor under q keeps the damping k_ finite.
void ResonantFilter::Set(float cutoff_hz, float q, float sample_rate) {
  float fc = std::clamp(cutoff_hz, 1.0f, sample_rate * 0.49f);
  g_ = std::tan(static_cast<float>(kPi) * fc / sample_rate);
  k_ = 1 / std::max(q, 0.05f);
  a1_ = 1 / (1 + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

// Both outputs are computed from the old integrator states before these are overwritten. The high
// band is what remains of the input after the low band and the damped middle band are taken away.
void ResonantFilter::Process(float x) {
  float v3 = x - ic2_;
  float v1 = a1_ * ic1_ + a2_ * v3;
  float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  low_ = v2;
  band_ = v1;
  high_ = x - k_ * v1 - v2;
}

// ---------------------------------------------------------------------------------------------
// Instruments and notes

namespace {

// The body of RenderNote for one waveform, so the oscillator is inlined into the sample loop.
template <Waveform W>
void RenderVoice(const Instrument& in, float hz, float gate, float sample_rate, uint32_t seed, Signal& out) {
  // The caller has already sized `out` to the whole note; the loop writes every sample of it.
  const size_t n = out.size();
  const float duty = std::clamp(in.duty, 0.02f, 0.98f);
  // Separate generators keep the mixed-in noise from using up values of the noise waveform.
  NoiseSource osc_noise(seed), noise(seed ^ 0x5bd1e995u);
  float phase = 0, phase2 = 0.25f;  // the detuned partner starts out of phase, or the pair only sounds louder
  const bool second = in.detune_cents != 0;
  // 1200 cents make an octave, so 12 cents give a ratio of about 1.007.
  const float detune = static_cast<float>(std::pow(2.0, in.detune_cents / 1200.0));
  const bool low = in.lowpass_hz > 0, high = in.highpass_hz > 0;
  OnePoleLowPass lp1(low ? in.lowpass_hz : 1000, sample_rate), lp2(low ? in.lowpass_hz : 1000, sample_rate);
  OnePoleHighPass hp(high ? in.highpass_hz : 10, sample_rate);

  // The start glide multiplies the pitch by a ratio that falls (or rises) to 1 exponentially.
  const size_t glide_samples = in.pitch_start_ratio != 1 ? SampleCount(in.pitch_glide_seconds, sample_rate) : 0;
  float glide = glide_samples > 0 ? in.pitch_start_ratio : 1;
  // After glide_samples steps the product is 1: a start ratio of 2 over 100 samples uses a step of
  // 2^(-1/100).
  const float glide_step = glide_samples > 0 ? static_cast<float>(std::pow(in.pitch_start_ratio, -1.0 / glide_samples)) : 1;

  const bool vibrato = in.vibrato_hz > 0 && in.vibrato_semitones > 0;
  // The factor is ln 2, so the depth is the natural logarithm of the pitch ratio at the vibrato's
  // peak.
  const float vib_depth = in.vibrato_semitones / 12 * 0.69314718f;
  const float vib_step = in.vibrato_hz / sample_rate;
  float vib_phase = 0;

  // Copies, so that writing the samples cannot be taken to change the instrument mid-loop.
  const Adsr envelope = in.envelope;
  const float noise_mix = in.noise_mix, gain = in.gain, vib_delay = in.vibrato_delay;
  float* __restrict samples = out.data();

  // The envelope is exact every kBlock samples and straight in between (well under a millisecond).
  constexpr size_t kBlock = 16;
  const float inv_rate = 1 / sample_rate;
  float env = 0, env_step = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i % kBlock == 0) {
      // Taking the exact value at each block start also discards the rounding error gathered by
      // adding env_step.
      env = envelope.At(static_cast<float>(i) * inv_rate, gate);
      const float next = envelope.At(static_cast<float>(std::min(i + kBlock, n)) * inv_rate, gate);
      env_step = (next - env) / static_cast<float>(kBlock);
    }
    float f = hz;
    if (i < glide_samples) {
      f *= glide;
      glide *= glide_step;
    }
    if (vibrato) {
      const float t = static_cast<float>(i) * inv_rate;
      if (t >= vib_delay) {
        // The vibrato fades in over 0.15 s after its delay and its phase starts at 0, so the pitch
        // does not jump when it sets in.
        const float ramp = std::min(1.0f, (t - vib_delay) / 0.15f);
        const float x = vib_depth * ramp * TableSine(vib_phase);
        // The first terms of the series for e^x. At half a semitone x is 0.02888 and the factor
        // 1.0293, matching the true ratio to about five digits.
        f *= 1 + x + 0.5f * x * x;  // 2^(semitones/12), close enough for a few semitones
        Advance(vib_phase, vib_step);
      }
    }
    const float dt = PhaseStepOf(f, inv_rate);
    float s = WaveAt<W>(phase, dt, duty, osc_noise);
    Advance(phase, dt);
    if (second) {
      const float dt2 = PhaseStepOf(f * detune, inv_rate);
      // Halving the sum keeps the pair within the range of a single oscillator.
      s = 0.5f * (s + WaveAt<W>(phase2, dt2, duty, osc_noise));
      Advance(phase2, dt2);
    }
    // A crossfade, not an addition: a mix of 0.25 keeps three quarters of the tone.
    if (noise_mix > 0) s += (noise.Next() - s) * noise_mix;
    if (low) s = lp2.Process(lp1.Process(s));
    if (high) s = hp.Process(s);
    // The envelope comes after the filters, so whatever still rings in them fades with the note.
    samples[i] = s * env * gain;
    env += env_step;
  }
}

}  // namespace

Signal RenderNote(const Instrument& in, float hz, float gate, float sample_rate, uint32_t seed) {
  // A negative gate counts as zero: the release begins at once.
  gate = std::max(gate, 0.0f);
  Signal out(SampleCount(in.envelope.Length(gate), sample_rate));
  switch (in.wave) {
    case Waveform::kSine: RenderVoice<Waveform::kSine>(in, hz, gate, sample_rate, seed, out); break;
    case Waveform::kSquare: RenderVoice<Waveform::kSquare>(in, hz, gate, sample_rate, seed, out); break;
    case Waveform::kSaw: RenderVoice<Waveform::kSaw>(in, hz, gate, sample_rate, seed, out); break;
    case Waveform::kTriangle: RenderVoice<Waveform::kTriangle>(in, hz, gate, sample_rate, seed, out); break;
    case Waveform::kNoise: RenderVoice<Waveform::kNoise>(in, hz, gate, sample_rate, seed, out); break;
  }
  return out;
}

// Note 69 is 440 Hz and each 12 notes double it, so 81 is 880 Hz.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Reads a plain number or a letter with an optional sharp or flat and an octave. C4 gives (4 + 1)
// * 12 + 0 = 60 and Bb3 gives 4 * 12 + 10 = 58. Anything else, or a result outside 0..127, throws
// std::invalid_argument.
int NoteNumber(std::string_view name) {
  auto bad = [&] { return std::invalid_argument("not a note: \"" + std::string(name) + "\""); };
  if (name.empty()) throw bad();
  auto parse_int = [&](std::string_view digits) {
    // Three digits at most, so the number cannot overflow before the range check at the end.
    if (digits.empty() || digits.size() > 3) throw bad();
    int v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') throw bad();
      v = v * 10 + (c - '0');
    }
    return v;
  };
  int midi;
  if (name[0] >= '0' && name[0] <= '9') {
    midi = parse_int(name);
  } else {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') throw bad();
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    // Only a 'b' after the first letter is a flat, so "bb3" is B flat.
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    bool negative = i < name.size() && name[i] == '-';
    if (negative) ++i;
    int octave = parse_int(name.substr(i));
    if (negative) octave = -octave;
    midi = (octave + 1) * 12 + semitone;
  }
  // Needed for names as well as numbers: G9 is 127 and passes, while B9 would be 131.
  if (midi < 0 || midi > 127) throw bad();
  return midi;
}

// Each token between spaces takes one step. With a step of 0.5 from beat 0, "C4 - . E4+G4'" gives
// C4 at beat 0 lasting 1 beat, a rest, then E4 and G4 together at 1.5 with velocity 0.6. A bad
// note name throws out of the whole call.
std::vector<Note> ParsePattern(std::string_view pattern, double step_beats, double start_beat) {
  std::vector<Note> notes;
  // Indices, not pointers, because the vector may move as it grows.
  size_t sounding_from = 0, sounding_to = 0;  // the notes a "-" lengthens
  double beat = start_beat;
  size_t pos = 0;
  while (pos < pattern.size()) {
    while (pos < pattern.size() && std::isspace(static_cast<unsigned char>(pattern[pos]))) ++pos;
    if (pos >= pattern.size()) break;
    size_t end = pos;
    while (end < pattern.size() && !std::isspace(static_cast<unsigned char>(pattern[end]))) ++end;
    std::string_view token = pattern.substr(pos, end - pos);
    pos = end;
    if (token == "-") {
      for (size_t k = sounding_from; k < sounding_to; ++k) notes[k].beats += step_beats;
    } else if (token == ".") {
      // The empty range makes a "-" after a rest lengthen nothing, though it still takes up its
      // step.
      sounding_from = sounding_to = notes.size();
    } else {
      float velocity = 1;
      // The mark applies to every note of a chord. A token that is only the mark, or a chord with
      // an empty part such as "C4+", ends up in NoteNumber as an empty name and throws.
      if (token.back() == '\'') {
        velocity = 0.6f;
        token.remove_suffix(1);
      }
      sounding_from = notes.size();
      size_t start = 0;
      while (true) {
        size_t plus = token.find('+', start);
        std::string_view one = token.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        notes.push_back(Note{beat, step_beats, NoteNumber(one), velocity});
        if (plus == std::string_view::npos) break;
        start = plus + 1;
      }
      sounding_to = notes.size();
    }
    beat += step_beats;
  }
  return notes;
}

Signal RenderSong(const Song& song, float sample_rate, bool loop) {
  // At 120 bpm a beat lasts 0.5 s, or 22050 samples at 44100 Hz.
  const double seconds_per_beat = 60.0 / song.bpm;
  const double samples_per_beat = seconds_per_beat * sample_rate;
  const size_t length = SampleCount(song.length_beats * seconds_per_beat, sample_rate);
  // A looped song keeps exactly this length; otherwise MixInto may extend it so that the last
  // notes and echoes ring out.
  Signal master(length);
  if (length == 0) return master;
  for (size_t ti = 0; ti < song.tracks.size(); ++ti) {
    const Track& track = song.tracks[ti];
    // A track with an echo is gathered on its own first; the others go straight into the mix.
    const bool echo = track.echo_beats > 0;
    Signal part(echo ? length : 0);
    Signal& into = echo ? part : master;
    // A track with an echo gets its gain when the finished part joins the mix, so it must not be
    // applied here as well.
    const float track_gain = echo ? 1.0f : track.gain;
    std::map<std::pair<int, size_t>, Signal> rendered;  // (midi, held samples) -> the note
    for (const Note& note : track.notes) {
      const int midi = note.midi + track.transpose;
      const size_t held = SampleCount(note.beats * seconds_per_beat, sample_rate);
      // Velocity is left out of the key because it is applied while mixing, so loud and soft
      // repeats share one rendering.
      auto [it, fresh] = rendered.try_emplace({midi, held});
      if (fresh) {
        // The gate comes from the rounded sample count, not from the beats, so all notes sharing a
        // key really have the same length.
        it->second = RenderNote(track.instrument, static_cast<float>(MidiToHz(midi)),
                                static_cast<float>(held / static_cast<double>(sample_rate)), sample_rate,
                                NoteSeed(ti, midi, held));
      }
      // Each start is rounded from its absolute beat, so rounding errors do not add up along the
      // song.
      const size_t start = static_cast<size_t>(std::llround(std::max(0.0, note.beat) * samples_per_beat));
      if (loop) {
        // A start beyond the end wraps round, and so does a tail that rings past it.
        MixIntoLooped(into, it->second, start % length, note.velocity * track_gain);
      } else {
        MixInto(into, it->second, start, note.velocity * track_gain);
      }
    }
    if (echo) {
      Echo(part, static_cast<size_t>(std::llround(track.echo_beats * samples_per_beat)), track.echo_feedback,
           track.echo_mix, loop);
      MixInto(master, part, 0, track.gain);
    }
  }
  return master;
}

// ---------------------------------------------------------------------------------------------
// Mixing and finishing

size_t SampleCount(double seconds, double sample_rate) {
  // Written as negated comparisons so that NaN also gives 0.
  if (!(seconds > 0) || !(sample_rate > 0)) return 0;
  return static_cast<size_t>(std::llround(seconds * sample_rate));
}

// Grows the target with silence when the source reaches past its end. The two must be different
// signals, as the __restrict pointers promise that they do not overlap.
void MixInto(Signal& target, const Signal& source, size_t offset, float gain) {
  if (source.empty()) return;
  if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
  float* __restrict out = target.data() + offset;
  const float* __restrict in = source.data();
  for (size_t i = 0; i < source.size(); ++i) out[i] += in[i] * gain;
}

void MixIntoLooped(Signal& target, const Signal& source, size_t offset, float gain) {
  const size_t n = target.size();
  if (n == 0 || source.empty()) return;
  size_t pos = offset % n;
  size_t done = 0;
  // Copies in runs up to the end of the ring, then goes on from its start: 250 samples into a
  // target of 100 at offset 30 go in as 70, 100 and 80.
  while (done < source.size()) {
    size_t run = std::min(n - pos, source.size() - done);
    float* __restrict out = target.data() + pos;
    const float* __restrict in = source.data() + done;
    for (size_t i = 0; i < run; ++i) out[i] += in[i] * gain;
    done += run;
    pos = 0;
  }
}

void Echo(Signal& signal, size_t delay, float feedback, float mix, bool looped) {
  if (delay == 0 || signal.empty() || mix == 0) return;
  feedback = std::clamp(feedback, 0.0f, 0.95f);
  if (!looped) {
    // Keep repeats until they fall below -60 dB.
    size_t repeats = feedback > 0 ? static_cast<size_t>(std::ceil(std::log(0.001) / std::log(feedback))) : 1;
    // A feedback of 0.5 needs 10 repeats to fall that far. The cap of 64 bounds the extra length
    // when feedback is close to its limit.
    signal.resize(signal.size() + delay * std::min<size_t>(repeats, 64), 0.0f);
    Signal wet(signal.size());
    // Going upward, wet[t - delay] is already final, so one pass builds up all the repeats.
    for (size_t t = delay; t < signal.size(); ++t) wet[t] = signal[t - delay] + feedback * wet[t - delay];
    for (size_t t = 0; t < signal.size(); ++t) signal[t] += mix * wet[t];
    return;
  }
  // On a loop the echo of the end lands at the start: two passes round the ring settle it (what
  // is still missing after the second pass is feedback^(length/delay), far below hearing).
  const size_t n = signal.size();
  delay %= n;
  // A delay of whole loop lengths adds no echo.
  if (delay == 0) return;
  Signal wet(n);
  float* w = wet.data();
  const float* x = signal.data();
  for (int pass = 0; pass < 2; ++pass) {
    // The first `delay` samples read from the end of the ring, which is still silent in pass one
    // and holds that pass's echo in pass two. They must be done before the rest, which builds on
    // them.
    for (size_t t = 0; t < delay; ++t) w[t] = x[t + n - delay] + feedback * w[t + n - delay];
    for (size_t t = delay; t < n; ++t) w[t] = x[t - delay] + feedback * w[t - delay];
  }
  for (size_t t = 0; t < n; ++t) signal[t] += mix * w[t];
}

Signal MakeSeamlessLoop(const Signal& source, size_t length, size_t crossfade) {
  length = std::min(length, source.size());
  // The fade can use only what the source has beyond `length`: 120 samples cut to 100 leave at
  // most 20. The first output sample is then source[length], the natural successor of the last
  // one, so the wrap has no break.
  crossfade = std::min(crossfade, std::min(source.size() - length, length));
  Signal out(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(length));
  for (size_t i = 0; i < crossfade; ++i) {
    // Equal-power weights: the sounds being joined (noise, rain) are unrelated at the seam.
    float x = static_cast<float>(i) / static_cast<float>(crossfade);
    float in = static_cast<float>(std::sin(x * kPi / 2)), tail = static_cast<float>(std::cos(x * kPi / 2));
    out[i] = source[i] * in + source[length + i] * tail;
  }
  return out;
}

void Fade(Signal& signal, size_t fade_in, size_t fade_out) {
  const size_t n = signal.size();
  fade_in = std::min(fade_in, n);
  fade_out = std::min(fade_out, n);
  // A fade of 4 multiplies by 0, 0.25, 0.5 and 0.75, so the outermost sample is silent. Where the
  // two fades overlap, both factors apply.
  for (size_t i = 0; i < fade_in; ++i) signal[i] *= static_cast<float>(i) / static_cast<float>(fade_in);
  for (size_t i = 0; i < fade_out; ++i) signal[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade_out);
}

float Peak(std::span<const float> signal) {
  float peak = 0;
  for (float v : signal) peak = std::max(peak, std::fabs(v));
  return peak;
}

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
// Silence has no logarithm, so a very low number stands for it.
float GainToDb(float gain) { return gain > 0 ? 20.0f * std::log10(gain) : -1000.0f; }

void Normalize(Signal& signal, float peak_dbfs) {
  float peak = Peak(signal);
  // A silent or empty signal is left alone, since no gain could raise it to the peak.
  if (peak <= 0) return;
  float gain = DbToGain(peak_dbfs) / peak;
  for (float& v : signal) v *= gain;
}

void SoftLimit(Signal& signal, float knee, float ceiling) {
  knee = std::clamp(knee, 0.0f, ceiling);
  const float room = ceiling - knee;
  for (float& v : signal) {
    float a = std::fabs(v);
    if (a <= knee) continue;
    // tanh starts with slope 1, so the curve leaves the knee without a corner and does not pass
    // the ceiling. With knee 0.7 and ceiling 1, a level of 1 becomes 0.7 + 0.3 * tanh(1), about
    // 0.93. Without room above the knee this is a plain clip.
    float bent = room > 0 ? knee + room * std::tanh((a - knee) / room) : knee;
    v = v < 0 ? -bent : bent;
  }
}

std::vector<int16_t> ToPcm16(std::span<const float> signal) {
  std::vector<int16_t> out(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    // Both ends map to 32767 in size, so -32768 does not occur and the scale is symmetric.
    const float v = std::clamp(signal[i], -1.0f, 1.0f) * 32767.0f;
    out[i] = static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);  // round half away from zero
  }
  return out;
}

AudioClipData FinishClip(std::string name, Signal signal, int sample_rate, float peak_dbfs, bool loop) {
  // About 1 dB into the soft limiter (only the tallest peaks bend), then scaled so the loudest
  // sample sits at `peak_dbfs`. The limiter keeps the order of sizes, so the new peak is the
  // limited old one and the whole chain is one pass over the samples.
  const float target = DbToGain(peak_dbfs);
  const float peak = Peak(signal);
  AudioClipData clip{std::move(name), sample_rate, 1, {}, loop};
  clip.samples.resize(signal.size());
  // Silence returns as zeros of the full length, before the divisions by the peak.
  if (peak <= 0) return clip;
  const float drive = DbToGain(peak_dbfs + 1.0f) / peak;
  const float knee = 0.7f * target, room = target - knee;
  auto limit = [&](float a) { return a <= knee ? a : knee + room * std::tanh((a - knee) / room); };
  // Chosen so that the limited peak lands on target * 32767. For a peak of 0.5 and 0 dBFS, drive
  // is about 2.24, the peak is driven to 1.122 and bent to about 0.966, and the scale makes up the
  // difference.
  const float out_scale = target / limit(peak * drive) * 32767.0f;
  auto to_pcm = [](float v) {
    // The clamp comes before the cast because converting a float outside the int16_t range is
    // undefined, and the straight pass can produce such values for loud samples.
    return static_cast<int16_t>(std::clamp(v < 0 ? v - 0.5f : v + 0.5f, -32767.0f, 32767.0f));
  };
  // Straight scaling first (most samples sit under the knee), then the few loud ones bent.
  const float straight = drive * out_scale, quiet = knee / drive;
  for (size_t i = 0; i < signal.size(); ++i) clip.samples[i] = to_pcm(signal[i] * straight);
  for (size_t i = 0; i < signal.size(); ++i) {
    const float v = signal[i];
    // `quiet` is the input level that the drive lifts exactly to the knee. Louder samples
    // overwrite their straight result, with the sign put back after limiting the size.
    if (std::fabs(v) > quiet) clip.samples[i] = to_pcm(std::copysign(limit(std::fabs(v) * drive), v) * out_scale);
  }
  return clip;
}

// Writes the 44-byte header and then the samples, which for several channels must already be
// interleaved.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int sample_rate, int channels) {
  if (sample_rate <= 0 || channels <= 0) throw std::invalid_argument("EncodeWav: bad rate or channel count");
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> bytes(44 + static_cast<size_t>(data_bytes));
  uint8_t* out = bytes.data();
  out = PutTag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so the header contributes 44 - 8 = 36.
  out = PutU32(out, 36 + data_bytes);
  out = PutTag(out, "WAVE");
  out = PutTag(out, "fmt ");
  out = PutU32(out, 16);  // size of the PCM format block
  out = PutU16(out, 1);   // PCM
  out = PutU16(out, static_cast<uint32_t>(channels));
  out = PutU32(out, static_cast<uint32_t>(sample_rate));
  out = PutU32(out, static_cast<uint32_t>(sample_rate * channels * 2));  // bytes per second
  out = PutU16(out, static_cast<uint32_t>(channels * 2));                // bytes per frame
  out = PutU16(out, 16);                                                 // bits per sample
  out = PutTag(out, "data");
  out = PutU32(out, data_bytes);
  // The cast keeps the bit pattern of negative samples, which is the two's complement form WAV
  // stores.
  for (int16_t s : samples) out = PutU16(out, static_cast<uint16_t>(s));
  return bytes;
}

}  // namespace engine
