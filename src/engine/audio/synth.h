// A small sound synthesiser: the game's sound effects and music are built from these pieces when
// the game starts, so no sound file ships with it. Everything here works on mono float signals in
// -1..1 at a given sample rate and is deterministic: the same calls give the same samples (noise
// comes from seeded generators, never from a global one). No SDL here; a backend plays the clips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A mono signal, one float per sample, nominally in -1..1.
using Signal = std::vector<float>;

/// A finished clip: 16-bit samples (interleaved when `channels` is 2) ready to hand to a mixer.
struct AudioClipData {
  std::string name;
  int sample_rate = 22050;
  int channels = 1;
  std::vector<int16_t> samples;
  bool loop = false;  ///< true when the clip is made to repeat without a seam (music, rain, buzz)

  /// Length in seconds.
  double Seconds() const;
};

// ---------------------------------------------------------------------------------------------
// Sources

/// Deterministic white noise (xorshift32); the same seed gives the same sequence everywhere.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed = 1);
  /// Next sample, uniform in -1..1.
  float Next();
  /// Next value, uniform in 0..1 (for random choices while building sounds).
  float Uniform();

 private:
  uint32_t state_;
};

enum class Waveform { kSine, kSquare, kSaw, kTriangle, kNoise };

/// One band-limited oscillator (PolyBLEP square and saw, so high notes do not alias harshly).
class Oscillator {
 public:
  /// `duty` is the pulse width of kSquare (0.5 = square); `seed` feeds kNoise.
  explicit Oscillator(Waveform wave = Waveform::kSine, float duty = 0.5f, uint32_t seed = 1);
  /// Next sample at `hz` for a signal at `sample_rate` samples per second.
  float Next(float hz, float sample_rate);
  /// Restarts the cycle at `phase` (0..1).
  void Reset(float phase = 0);

 private:
  Waveform wave_;
  float duty_;
  float phase_ = 0;  // 0..1 within the current cycle
  NoiseSource noise_;
};

/// sin(2π·phase) from a table: cheap and identical on every run.
float SineOfPhase(float phase);

// ---------------------------------------------------------------------------------------------
// Envelopes and sweeps

/// Attack, decay and release in seconds, sustain as a level 0..1. The note is held for a gate
/// time; the release starts from whatever level the envelope has when the gate ends, and ends at
/// exactly 0 so a note never stops with a click.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;

  /// Level at `t` seconds after the note starts, for a note held `gate` seconds.
  float At(float t, float gate) const;
  /// Seconds until the envelope is silent for a note held `gate` seconds.
  float Length(float gate) const { return gate + release; }
};

/// A glide from `from` to `to` over `seconds` (then holding `to`), exponential by default so a
/// pitch sweep sounds even; linear for levels.
struct Sweep {
  float from = 1;
  float to = 1;
  float seconds = 0;
  bool exponential = true;

  float At(float t) const;
};

// ---------------------------------------------------------------------------------------------
// Filters (one sample in, one sample out; cutoffs in Hz)

class OnePoleLowPass {
 public:
  OnePoleLowPass(float cutoff_hz, float sample_rate) { SetCutoff(cutoff_hz, sample_rate); }
  void SetCutoff(float cutoff_hz, float sample_rate);
  float Process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1, y_ = 0;
};

class OnePoleHighPass {
 public:
  OnePoleHighPass(float cutoff_hz, float sample_rate) : low_(cutoff_hz, sample_rate) {}
  void SetCutoff(float cutoff_hz, float sample_rate) { low_.SetCutoff(cutoff_hz, sample_rate); }
  float Process(float x) { return x - low_.Process(x); }

 private:
  OnePoleLowPass low_;
};

/// A resonant state-variable filter (trapezoidal, stable for any cutoff below Nyquist). The band
/// output peaks at 1 at the centre frequency; `q` sets how narrow it rings (0.5 wide, 10 a ping).
class ResonantFilter {
 public:
  ResonantFilter(float cutoff_hz, float q, float sample_rate) { Set(cutoff_hz, q, sample_rate); }
  /// Cheap enough to call every sample for a filter sweep.
  void Set(float cutoff_hz, float q, float sample_rate);
  /// Feeds one sample; read the outputs with the getters below.
  void Process(float x);
  float band() const { return band_ * k_; }  ///< band-pass, unity gain at the centre
  float low() const { return low_; }
  float high() const { return high_; }

 private:
  float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0, low_ = 0, band_ = 0, high_ = 0;
};

/// Band-pass convenience: a ResonantFilter that returns its band output.
class BandPass {
 public:
  BandPass(float centre_hz, float q, float sample_rate) : f_(centre_hz, q, sample_rate) {}
  void Set(float centre_hz, float q, float sample_rate) { f_.Set(centre_hz, q, sample_rate); }
  float Process(float x) { f_.Process(x); return f_.band(); }

 private:
  ResonantFilter f_;
};

// ---------------------------------------------------------------------------------------------
// Instruments and notes

/// How one voice sounds: an oscillator (optionally a detuned second one), noise, a pitch glide
/// at the start of the note (drums, swoops), vibrato, filters and an envelope.
struct Instrument {
  Waveform wave = Waveform::kSine;
  float duty = 0.5f;            ///< pulse width for kSquare
  Adsr envelope;
  float gain = 1;
  float noise_mix = 0;          ///< 0 pure tone .. 1 pure noise
  float detune_cents = 0;       ///< a second oscillator this many cents up (0 = none)
  float pitch_start_ratio = 1;  ///< frequency multiplier at note start, gliding to 1 (kick: 4)
  float pitch_glide_seconds = 0;
  float vibrato_hz = 0;
  float vibrato_semitones = 0;  ///< depth of the vibrato, either way
  float vibrato_delay = 0;      ///< seconds before the vibrato sets in
  float lowpass_hz = 0;         ///< two one-pole stages; 0 = off
  float highpass_hz = 0;        ///< 0 = off
};

/// One note rendered on its own: `gate` seconds held plus the release tail.
Signal RenderNote(const Instrument& instrument, float hz, float gate, float sample_rate,
                  uint32_t seed = 1);

/// Frequency of a MIDI note number (69 = A4 = 440 Hz; fractions are allowed for bends).
double MidiToHz(double midi);

/// MIDI number of a note name: "C4" = 60, "A4" = 69, "F#3", "Bb2", "C-1" = 0. A bare number
/// ("64") is taken as it is. Throws std::invalid_argument for anything else.
int NoteNumber(std::string_view name);

/// One note of a track, in beats from the start of the song.
struct Note {
  double beat = 0;
  double beats = 1;  ///< how long it is held (the release comes on top)
  int midi = 60;
  float velocity = 1;
};

/// Notes from a step pattern: whitespace-separated tokens, one step of `step_beats` each. A token
/// is a note name or MIDI number, several joined by '+' for a chord ("C4+E4+G4"), "." for a rest
/// or "-" to hold the previous note one more step. A trailing "'" on a token plays it softer
/// (velocity 0.6). Throws std::invalid_argument on a bad token.
std::vector<Note> ParsePattern(std::string_view pattern, double step_beats, double start_beat = 0);

struct Track {
  Instrument instrument;
  std::vector<Note> notes;
  float gain = 1;
  int transpose = 0;          ///< semitones added to every note
  double echo_beats = 0;      ///< delay of a feedback echo on this track (0 = none)
  float echo_feedback = 0.3f;
  float echo_mix = 0.3f;
};

struct Song {
  double bpm = 120;
  double length_beats = 16;  ///< where the song (or its loop) ends
  std::vector<Track> tracks;
};

/// Mixes every track at `sample_rate`. With `loop`, the result is exactly `length_beats` long and
/// whatever rings past the end (release tails, echoes) continues at the start, so the clip
/// repeats without a seam; otherwise the tails are kept after the end. Identical notes of a track
/// are rendered once and mixed wherever they occur, which keeps long songs cheap to build.
Signal RenderSong(const Song& song, float sample_rate, bool loop);

// ---------------------------------------------------------------------------------------------
// Mixing and finishing

/// Samples in `seconds` at `sample_rate` (rounded).
size_t SampleCount(double seconds, double sample_rate);

/// Adds `source` × `gain` into `target` from sample `offset`, growing `target` as needed.
void MixInto(Signal& target, const Signal& source, size_t offset, float gain = 1);
/// The same on a loop: samples past the end of `target` wrap to its start; size unchanged.
void MixIntoLooped(Signal& target, const Signal& source, size_t offset, float gain = 1);

/// A feedback echo of `delay` samples (`feedback` per repeat, `mix` for the wet part). With
/// `looped`, echoes past the end continue at the start; otherwise the signal grows by the tail.
void Echo(Signal& signal, size_t delay, float feedback, float mix, bool looped);

/// Turns `source` (at least `length` + the crossfade long) into a loop of `length` samples: the
/// part past `length` is crossfaded (equal power, for unrelated material such as noise) into the
/// start, so the last sample runs on into the first. A signal that already repeats exactly every
/// `length` samples needs no crossfade: cut it at a whole period instead.
Signal MakeSeamlessLoop(const Signal& source, size_t length, size_t crossfade);

/// Linear fades over the first and last samples of the signal (either may be 0).
void Fade(Signal& signal, size_t fade_in, size_t fade_out);

/// Largest absolute sample value.
float Peak(std::span<const float> signal);
float DbToGain(float db);
float GainToDb(float gain);

/// Scales the signal so its peak is `peak_dbfs` (a silent signal is left alone).
void Normalize(Signal& signal, float peak_dbfs);

/// A soft limiter without memory: samples below `knee` pass untouched, larger ones bend smoothly
/// towards `ceiling` and never reach it (so loops stay seamless and nothing clips).
void SoftLimit(Signal& signal, float knee, float ceiling);

/// Float to 16-bit samples, rounded and kept within ±32767.
std::vector<int16_t> ToPcm16(std::span<const float> signal);

/// The usual last step of a clip: drive the signal a little into the soft limiter and settle its
/// peak at `peak_dbfs`.
AudioClipData FinishClip(std::string name, Signal signal, int sample_rate, float peak_dbfs,
                         bool loop);

/// A 16-bit PCM WAV file (RIFF header + data) of interleaved `samples`.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int sample_rate, int channels);
inline std::vector<uint8_t> EncodeWav(const AudioClipData& clip) {
  return EncodeWav(clip.samples, clip.sample_rate, clip.channels);
}

}  // namespace engine
