/*
 * Evaluates keyframed tracks, maps elapsed seconds to clip time, builds the usual clips and poses
 * object trees. A player calls ClipSampler::Begin when a clip starts, then WrapTime and Sample on
 * each step. The sampler keeps arrays parallel to the clip's tracks: the value applied last, the
 * key found last and the target object. Position and rotation are added as the difference from the
 * last value, while scale, alpha and sprite are set outright. Alpha and sprite changes are also
 * passed to the process's hooks.
 */
#include "engine/fx/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace engine {

namespace {
Vec3 LerpVec(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
}  // namespace

namespace {

/// Whether `next` is the first of `keys` whose time lies after `t` (past the end: none does);
/// `t` lies after the first key's time.
bool IsNextKey(const std::vector<Keyframe>& keys, float t, std::size_t next) {
  // The tests below read keys[next - 1], so 0 is no answer. With keys at 0, 1 and 2, t = 1.5 gives
  // 2, and t = 2 gives 3, one past the end.
  if (next == 0 || next > keys.size()) return false;
  // Keys are sorted: the first key after t is the one whose previous key is not after t.
  if (next == keys.size()) return keys.back().time <= t;
  return keys[next - 1].time <= t && t < keys[next].time;
}

/// The value between key `next` - 1 and key `next` (or the last key's when `next` is past the end).
Vec3 Between(const std::vector<Keyframe>& keys, float t, std::size_t next) {
  if (next >= keys.size()) return keys.back().value;
  const Keyframe& key = keys[next - 1];
  const Keyframe& after = keys[next];
  float span = after.time - key.time;
  // A zero span takes the later key's value instead of dividing by zero.
  float u = span > 0 ? (t - key.time) / span : 1;
  return LerpVec(key.value, after.value, ApplyEase(key.ease, u));
}

/// AnimationTrack::Evaluate from the key found last, for the sampler's loop too.
inline Vec3 EvaluateFrom(const std::vector<Keyframe>& keys, float t, std::size_t& key) {
  const std::size_t n = keys.size();
  if (n == 0) return {};
  if (t <= keys.front().time) return keys.front().value;
  // The remembered key is tested before use, so a stale one costs a search and not a wrong value.
  // Forward play mostly needs this test or the next one; a loop's restart or a jump falls through
  // to the scan from key 1.
  if (!IsNextKey(keys, t, key)) {
    if (IsNextKey(keys, t, key + 1)) {
      ++key;
    } else {
      key = 1;
      while (key < n && !(t < keys[key].time)) ++key;
    }
  }
  return Between(keys, t, key);
}

}  // namespace

Vec3 AnimationTrack::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (t < keys[i].time) return Between(keys, t, i);
  return keys.back().value;
}

Vec3 AnimationTrack::Evaluate(float t, std::size_t& key) const { return EvaluateFrom(keys, t, key); }

// Keys may come in any order, but evaluation relies on them being sorted. The returned reference
// points into `tracks` and holds until another track is added, so the factories use it at once.
AnimationTrack& AnimationClip::AddTrack(std::string path, TrackProperty property, std::vector<Keyframe> keys) {
  std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  AnimationTrack track;
  track.path = std::move(path);
  track.property = property;
  track.keys = std::move(keys);
  tracks.push_back(std::move(track));
  return tracks.back();
}

// With a length of 2, t = 5 gives 1 under Loop, 1 under PingPong (5 mod 4) and 2 under Once.
// PingPong at t = 3 also gives 1, on the way back. Zero or negative lengths and times give 0,
// which also keeps fmod from a zero divisor.
float AnimationClip::WrapTime(double t, WrapMode mode) const {
  if (mode == WrapMode::Default) mode = wrapMode;
  double len = std::max(0.f, length);
  if (t <= 0 || len <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: return static_cast<float>(std::fmod(t, len));
    case WrapMode::PingPong: {
      double m = std::fmod(t, 2 * len);
      return static_cast<float>(m <= len ? m : 2 * len - m);
    }
    default: return static_cast<float>(std::min(t, len));
  }
}

float AnimationClip::WrapTime(double t, WrapMode mode, std::int64_t& cycles) const {
  if (mode == WrapMode::Default) mode = wrapMode;
  double len = std::max(0.f, length);
  if (t <= 0 || len <= 0) return 0;
  if (mode != WrapMode::Loop && mode != WrapMode::PingPong) return static_cast<float>(std::min(t, len));
  const double period = mode == WrapMode::PingPong ? 2 * len : len;
  // A float length has 24 significant bits, so below 2^28 cycles `cycles * period` is exact; and
  // when `cycles` is the true number of whole cycles, the remainder is exactly what fmod gives
  // (a remainder is always representable, so the one subtraction rounds nothing). A wrong count
  // leaves the result outside [0, period), as rounding keeps its sign and order.
  constexpr std::int64_t kExactCycles = std::int64_t{1} << 28;
  // Out of range on purpose: if the count can't be used, the fmod branch below runs.
  double m = -1;
  if (cycles >= 0 && cycles < kExactCycles) {
    m = t - static_cast<double>(cycles) * period;
    // With a period of 1 and `cycles` at 3, t = 4.2 leaves 1.2, so 4 is tried, leaves 0.2 and is
    // kept. A longer jump falls through to fmod.
    if (m >= period && cycles + 1 < kExactCycles) {  // the next cycle has begun
      m = t - static_cast<double>(cycles + 1) * period;
      if (m >= 0 && m < period) ++cycles;
    }
  }
  if (!(m >= 0 && m < period)) {
    m = std::fmod(t, period);
    double whole = (t - m) / period;
    // Beyond the exact range -1 is stored, which sends the following calls to fmod as well.
    cycles = whole < static_cast<double>(kExactCycles) ? static_cast<std::int64_t>(whole) : -1;
  }
  if (mode == WrapMode::Loop) return static_cast<float>(m);
  return static_cast<float>(m <= len ? m : 2 * len - m);
}

// Starts and ends at 1, so the loop closes without a jump. ScalePulse(2, 1.2) reaches 1.2 at 1 s
// and is back at 1 at 2 s; z stays 1.
AnimationClip AnimationClip::ScalePulse(float period, float peak, std::string path) {
  AnimationClip c;
  c.name = "ScalePulse";
  c.length = period;
  c.wrapMode = WrapMode::Loop;
  c.AddTrack(std::move(path), TrackProperty::Scale,
             {{0, {1, 1, 1}, Ease::InOutSine}, {period / 2, {peak, peak, 1}, Ease::InOutSine}, {period, {1, 1, 1}}});
  return c;
}

// The first and last offsets are both zero, so the changes the sampler adds cancel over a full
// cycle and the object does not drift.
AnimationClip AnimationClip::Bob(float period, Vec2 amplitude, std::string path) {
  AnimationClip c;
  c.name = "Bob";
  c.length = period;
  c.wrapMode = WrapMode::Loop;
  c.AddTrack(std::move(path), TrackProperty::Position,
             {{0, {}, Ease::InOutSine}, {period / 2, {amplitude.x, amplitude.y, 0}, Ease::InOutSine}, {period, {}}});
  return c;
}

// Scalar tracks carry their value in x, here the opacity; y and z are ignored.
AnimationClip AnimationClip::Fade(float seconds, float from, float to, std::string path, bool includeChildren) {
  AnimationClip c;
  c.name = "Fade";
  c.length = seconds;
  c.wrapMode = WrapMode::Once;
  c.AddTrack(std::move(path), TrackProperty::Alpha, {{0, {from, 0, 0}}, {seconds, {to, 0, 0}}}).includeChildren =
      includeChildren;
  return c;
}

// Key values are picture numbers. Three pictures at 10 fps give keys at 0, 0.1 and 0.2 s with
// values 0, 1 and 2, and a length of 0.3 s. An fps of 0 or less gives length 0, so the clip time
// stays at 0.
AnimationClip AnimationClip::FlipBook(std::vector<std::string> frames, float fps, WrapMode wrap, std::string path) {
  AnimationClip c;
  c.name = "FlipBook";
  float step = fps > 0 ? 1 / fps : 0;
  c.length = step * static_cast<float>(frames.size());
  c.wrapMode = wrap;
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < frames.size(); ++i)
    keys.push_back({step * static_cast<float>(i), {static_cast<float>(i), 0, 0}, Ease::Step});
  // Repeats the last picture's number at the clip's end, so the keys span the whole length.
  if (!frames.empty()) keys.push_back({c.length, {static_cast<float>(frames.size() - 1), 0, 0}, Ease::Step});
  c.AddTrack(std::move(path), TrackProperty::Sprite, std::move(keys)).sprites = std::move(frames);
  return c;
}

// The track starts at zero and is applied as a change, so `by` is added to wherever the object
// stands when the clip starts.
AnimationClip AnimationClip::Move(Vec3 by, float seconds, Ease ease, std::string path) {
  AnimationClip c;
  c.name = "Move";
  c.length = seconds;
  c.wrapMode = WrapMode::Once;
  c.AddTrack(std::move(path), TrackProperty::Position, {{0, {}, ease}, {seconds, by}});
  return c;
}

AnimationClip AnimationClip::Rotate(float degrees, float seconds, Ease ease, std::string path) {
  AnimationClip c;
  c.name = "Rotate";
  c.length = seconds;
  c.wrapMode = WrapMode::Once;
  c.AddTrack(std::move(path), TrackProperty::Rotation, {{0, {}, ease}, {seconds, {degrees, 0, 0}}});
  return c;
}

AnimationHooks& GetAnimationHooks() { return Runtime::Current().Statics<AnimationHooks>(); }

// Replaces the opacity rather than multiplying it, and leaves the colour alone. The recursion
// calls the hook once for each object visited, so a hook need handle just the object it is given.
void SetAlpha(GameObject& object, float alpha, bool includeChildren) {
  for (const auto& c : object.components()) {
    if (auto* r = ComponentCast<SpriteRenderer>(c.get()))
      r->color.a = alpha;
    else if (auto* t = ComponentCast<TextMesh>(c.get()))
      t->color.a = alpha;
  }
  if (auto& hook = GetAnimationHooks().set_alpha) hook(object, alpha);
  if (includeChildren)
    for (std::size_t i = 0; i < object.childCount(); ++i) SetAlpha(*object.GetChild(i), alpha, true);
}

// ---- sampler -------------------------------------------------------------------------------

void ClipSampler::Begin(const AnimationClip& clip, float at) {
  // The rest scales are kept across clips, because the object may by now hold a scaled pose that
  // must not be taken for its rest. The cycle count stays too; WrapTime's range test corrects a
  // stale one.
  last_.clear();
  keys_.assign(clip.tracks.size(), 1);
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) last_.push_back(clip.tracks[i].Evaluate(at, keys_[i]));
}

// Must be called before the first scale is written, as it records the scale found then. At rest
// scale 2, a pulse of 1.2 gives 2.4 and a following 1.1 gives 2.2, not a product of both. The
// reference holds until another object is added.
Vec3& ClipSampler::RestScale(GameObject& target) {
  for (Rest& r : rest_scales_)
    if (r.object == target.handle()) return r.scale;
  rest_scales_.push_back({target.handle(), target.localScale()});
  return rest_scales_.back().scale;
}

void ClipSampler::Sample(const AnimationClip& clip, GameObject& root, float t, bool rootMotion) {
  // Without a matching Begin, tracks count from the current time, so this first sample moves
  // nothing.
  if (last_.size() != clip.tracks.size()) Begin(clip, t);
  // The handle is compared as well as the address, since a new object could occupy an old one's
  // memory. The count of scene changes covers children that were added or removed.
  if (targets_.clip != &clip || targets_.root != &root || targets_.root_handle != root.handle() ||
      targets_.scene_changes != SceneChanges::count() || targets_.objects.size() != clip.tracks.size()) {
    targets_.clip = &clip;
    targets_.root = &root;
    targets_.root_handle = root.handle();
    targets_.scene_changes = SceneChanges::count();
    targets_.objects.clear();
    for (const AnimationTrack& track : clip.tracks)
      targets_.objects.push_back(track.path.empty() ? &root : root.FindChild(track.path));
  }
  if (keys_.size() != clip.tracks.size()) keys_.assign(clip.tracks.size(), 1);
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    Vec3 v = EvaluateFrom(track.keys, t, keys_[i]);
    // Null when the path found no child; the track is still evaluated below but poses nothing.
    if (GameObject* target = targets_.objects[i]) {
      bool moves = target != &root || rootMotion;
      switch (track.property) {
        case TrackProperty::Position:
          // Adds just the step since the last sample: a track going from 4 to 5 moves the object
          // by 1, and movement by scripts is kept.
          if (moves) target->SetLocalPosition(target->localPosition() + (v - last_[i]));
          break;
        case TrackProperty::Rotation:
          if (moves) target->SetLocalRotation(target->localRotation() + (v.x - last_[i].x));
          break;
        case TrackProperty::Scale: {
          Vec3 rest = RestScale(*target);
          target->SetLocalScale({rest.x * v.x, rest.y * v.y, rest.z * v.z});
          break;
        }
        case TrackProperty::Alpha: SetAlpha(*target, v.x, track.includeChildren); break;
        case TrackProperty::Sprite: {
          if (track.sprites.empty()) break;
          // The small addition keeps a value such as 1.99995 from falling back to picture 1, and
          // the clamp holds results within the list. The check for an empty list above keeps the
          // upper bound from being -1.
          auto index = static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor(v.x + 1e-4f)), 0,
                                                           static_cast<int>(track.sprites.size()) - 1));
          const std::string& picture = track.sprites[index];
          // Most frames show the picture already there: compared, it is not copied again.
          for (const auto& c : target->components())
            if (auto* r = ComponentCast<SpriteRenderer>(c.get()); r && r->sprite != picture) r->sprite = picture;
          if (auto& hook = GetAnimationHooks().set_sprite) hook(*target, picture);
          break;
        }
      }
    }
    // Recorded even when nothing was applied, so root motion switched on midway continues from
    // here instead of jumping by all that was skipped.
    last_[i] = v;
  }
}

}  // namespace engine
