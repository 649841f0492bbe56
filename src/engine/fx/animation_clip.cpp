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

Vec3 AnimationTrack::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Keyframe& next = keys[i];
    if (t < next.time) {
      const Keyframe& key = keys[i - 1];
      float span = next.time - key.time;
      float u = span > 0 ? (t - key.time) / span : 1;
      return LerpVec(key.value, next.value, ApplyEase(key.ease, u));
    }
  }
  return keys.back().value;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, TrackProperty property, std::vector<Keyframe> keys) {
  std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  AnimationTrack track;
  track.path = std::move(path);
  track.property = property;
  track.keys = std::move(keys);
  tracks.push_back(std::move(track));
  return tracks.back();
}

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

AnimationClip AnimationClip::ScalePulse(float period, float peak, std::string path) {
  AnimationClip c;
  c.name = "ScalePulse";
  c.length = period;
  c.wrapMode = WrapMode::Loop;
  c.AddTrack(std::move(path), TrackProperty::Scale,
             {{0, {1, 1, 1}, Ease::InOutSine}, {period / 2, {peak, peak, 1}, Ease::InOutSine}, {period, {1, 1, 1}}});
  return c;
}

AnimationClip AnimationClip::Bob(float period, Vec2 amplitude, std::string path) {
  AnimationClip c;
  c.name = "Bob";
  c.length = period;
  c.wrapMode = WrapMode::Loop;
  c.AddTrack(std::move(path), TrackProperty::Position,
             {{0, {}, Ease::InOutSine}, {period / 2, {amplitude.x, amplitude.y, 0}, Ease::InOutSine}, {period, {}}});
  return c;
}

AnimationClip AnimationClip::Fade(float seconds, float from, float to, std::string path, bool includeChildren) {
  AnimationClip c;
  c.name = "Fade";
  c.length = seconds;
  c.wrapMode = WrapMode::Once;
  c.AddTrack(std::move(path), TrackProperty::Alpha, {{0, {from, 0, 0}}, {seconds, {to, 0, 0}}}).includeChildren =
      includeChildren;
  return c;
}

AnimationClip AnimationClip::FlipBook(std::vector<std::string> frames, float fps, WrapMode wrap, std::string path) {
  AnimationClip c;
  c.name = "FlipBook";
  float step = fps > 0 ? 1 / fps : 0;
  c.length = step * static_cast<float>(frames.size());
  c.wrapMode = wrap;
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < frames.size(); ++i)
    keys.push_back({step * static_cast<float>(i), {static_cast<float>(i), 0, 0}, Ease::Step});
  if (!frames.empty()) keys.push_back({c.length, {static_cast<float>(frames.size() - 1), 0, 0}, Ease::Step});
  c.AddTrack(std::move(path), TrackProperty::Sprite, std::move(keys)).sprites = std::move(frames);
  return c;
}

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

void SetAlpha(GameObject& object, float alpha, bool includeChildren) {
  for (const auto& c : object.components())
    if (auto* r = ComponentCast<SpriteRenderer>(c.get())) r->color.a = alpha;
  for (const auto& c : object.components())
    if (auto* t = ComponentCast<TextMesh>(c.get())) t->color.a = alpha;
  if (auto& hook = GetAnimationHooks().set_alpha) hook(object, alpha);
  if (includeChildren)
    for (std::size_t i = 0; i < object.childCount(); ++i) SetAlpha(*object.GetChild(i), alpha, true);
}

// ---- sampler -------------------------------------------------------------------------------

void ClipSampler::Begin(const AnimationClip& clip, float at) {
  last_.clear();
  for (const AnimationTrack& track : clip.tracks) last_.push_back(track.Evaluate(at));
}

Vec3& ClipSampler::RestScale(GameObject& target) {
  for (Rest& r : rest_scales_)
    if (r.object == target.handle()) return r.scale;
  rest_scales_.push_back({target.handle(), target.localScale()});
  return rest_scales_.back().scale;
}

void ClipSampler::Sample(const AnimationClip& clip, GameObject& root, float t, bool rootMotion) {
  if (last_.size() != clip.tracks.size()) Begin(clip, t);
  if (targets_.clip != &clip || targets_.root != root.handle() || targets_.scene_changes != SceneChanges::count() ||
      targets_.objects.size() != clip.tracks.size()) {
    targets_.clip = &clip;
    targets_.root = root.handle();
    targets_.scene_changes = SceneChanges::count();
    targets_.objects.clear();
    for (const AnimationTrack& track : clip.tracks) {
      GameObject* target = track.path.empty() ? &root : root.FindChild(track.path);
      targets_.objects.push_back(target ? target->handle() : Handle{});
    }
  }
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    Vec3 v = track.Evaluate(t);
    GameObject* target = targets_.objects[i] ? static_cast<GameObject*>(LookupObject(targets_.objects[i])) : nullptr;
    if (target) {
      bool moves = target != &root || rootMotion;
      switch (track.property) {
        case TrackProperty::Position:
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
          auto index = static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor(v.x + 1e-4f)), 0,
                                                           static_cast<int>(track.sprites.size()) - 1));
          const std::string& picture = track.sprites[index];
          for (const auto& c : target->components())
            if (auto* r = ComponentCast<SpriteRenderer>(c.get())) r->sprite = picture;
          if (auto& hook = GetAnimationHooks().set_sprite) hook(*target, picture);
          break;
        }
      }
    }
    last_[i] = v;
  }
}

}  // namespace engine
