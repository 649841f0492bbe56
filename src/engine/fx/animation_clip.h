// Animation clips: keyframed tracks that move, turn, scale, fade or flip through pictures an
// object and its children. Clips are built in code (the factories below make the usual ones:
// a scale pulse, a bob, a fade, a flip-book, move and turn tweens) and shared, unchanged, by
// every Animation and Animator that plays them.
//
// How tracks act on their object:
//  - Position and Rotation move relative to where the object is when the clip starts: only their
//    change is applied, so a script may move the object at the same time (a running moto bobs
//    while it laps). On the animated object itself they are its root motion, which an Animator
//    applies only with `applyRootMotion`.
//  - Scale multiplies the scale the object had when this player first animated it.
//  - Alpha sets the opacity of the object's sprite renderers and world texts, and of interface
//    images and texts through the hook below (optionally of all its children too).
//  - Sprite shows picture number `value.x` of the track's `sprites`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/fx/curves.h"

namespace engine {

class GameObject;

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };
enum class TrackProperty { Position, Rotation, Scale, Alpha, Sprite };

/// A value at a time; `ease` shapes the way from this key to the next.
struct Keyframe {
  float time = 0;
  Vec3 value;
  Ease ease = Ease::Linear;
};

struct AnimationTrack {
  std::string path;           ///< "" the animated object; "Body/Wheel" a child
  TrackProperty property = TrackProperty::Position;
  std::vector<Keyframe> keys; ///< sorted by time; scalars use value.x
  std::vector<std::string> sprites;  ///< Sprite tracks: the pictures
  bool includeChildren = false;      ///< Alpha tracks: fade the object's whole tree

  Vec3 Evaluate(float t) const;
  /// The same value, looking first at key `key` (the key after `t` found last time, kept by the
  /// caller) and the one after it, so a track played forward rarely searches its keys.
  Vec3 Evaluate(float t, std::size_t& key) const;
};

struct AnimationClip {
  std::string name;
  float length = 1;           ///< seconds of one cycle
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationTrack> tracks;

  AnimationTrack& AddTrack(std::string path, TrackProperty property, std::vector<Keyframe> keys);
  /// Clip time (0..length) of `t` seconds since the start under `mode` (Default: the clip's).
  float WrapTime(double t, WrapMode mode) const;
  /// The same clip time, from `cycles`: the whole cycles (there-and-back trips for PingPong)
  /// before `t` found last time, kept by the caller. While the time stays in the same cycle the
  /// clip time is one exact subtraction instead of a division.
  float WrapTime(double t, WrapMode mode, std::int64_t& cycles) const;
  /// Whether a clip under `mode` ends by itself (Once).
  static bool Ends(WrapMode mode) { return mode == WrapMode::Once || mode == WrapMode::Default; }

  // ---- the usual clips -----------------------------------------------------------------------
  /// Scale 1 → `peak` → 1 over `period` seconds (eased), looping.
  static AnimationClip ScalePulse(float period, float peak, std::string path = {});
  /// Up by `amplitude` and back over `period` seconds (eased), looping.
  static AnimationClip Bob(float period, Vec2 amplitude, std::string path = {});
  /// Alpha from `from` to `to` over `seconds`, once.
  static AnimationClip Fade(float seconds, float from, float to, std::string path = {}, bool includeChildren = true);
  /// `frames` pictures at `fps`, looping or once.
  static AnimationClip FlipBook(std::vector<std::string> frames, float fps, WrapMode wrap = WrapMode::Loop,
                                std::string path = {});
  /// Moves by `by` over `seconds`, once.
  static AnimationClip Move(Vec3 by, float seconds, Ease ease = Ease::InOutQuad, std::string path = {});
  /// Turns by `degrees` over `seconds`, once.
  static AnimationClip Rotate(float degrees, float seconds, Ease ease = Ease::Linear, std::string path = {});
};

/// Where clips reach beyond the world: the interface module sets these so that fades and
/// flip-books also act on interface images and texts. Per process.
struct AnimationHooks {
  std::function<void(GameObject&, float alpha)> set_alpha;
  std::function<void(GameObject&, const std::string& sprite)> set_sprite;
};
AnimationHooks& GetAnimationHooks();

/// Applies a clip to an object tree; one per playing Animation or Animator (not shared).
class ClipSampler {
 public:
  /// Starts `clip` at clip time `at`: relative tracks count their change from there.
  void Begin(const AnimationClip& clip, float at);
  /// Poses the tree of `root` at clip time `t`. Without `rootMotion`, the root's own position
  /// and rotation tracks are followed but not applied.
  void Sample(const AnimationClip& clip, GameObject& root, float t, bool rootMotion);
  /// Clip time of `t` seconds since the start under `mode`, as clip.WrapTime, from the cycle
  /// this player was in last time.
  float WrapTime(const AnimationClip& clip, double t, WrapMode mode) { return clip.WrapTime(t, mode, cycles_); }

 private:
  Vec3& RestScale(GameObject& target);
  std::vector<Vec3> last_;          // per track: the value applied last
  std::vector<std::size_t> keys_;   // per track: the key after the clip time of the last sample
  std::int64_t cycles_ = 0;         // whole cycles before the clip time found last
  struct Rest {
    Handle object;
    Vec3 scale;
  };
  std::vector<Rest> rest_scales_;
  // The object each track of the clip poses, found once while the scenes do not change. No
  // object is created or freed while the count of scene changes stays, so the pointers stay good.
  struct Targets {
    const AnimationClip* clip = nullptr;
    const GameObject* root = nullptr;
    Handle root_handle;
    std::uint64_t scene_changes = 0;
    std::vector<GameObject*> objects;
  };
  Targets targets_;
};

/// Sets the opacity of the renderers of `object` (and of its children with `includeChildren`).
void SetAlpha(GameObject& object, float alpha, bool includeChildren);

}  // namespace engine
