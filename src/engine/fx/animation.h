// Animation: plays simple clips on its object and its children (the start line's attention
// pulse, a collected weather item, the "+1" of a bought moto). One clip plays at a time.
//
// A clip that ends by itself (wrap mode Once) reports not playing from the frame in which its
// length has passed, leaving its last pose. Changing the wrap mode of a looping clip to Once
// while it plays lets it finish the cycle it is in, then it stops at the cycle's end.
//
// Time: game seconds (a clip holds still while the time scale is 0) unless `updateMode` is
// UnscaledTime. A clip started in a frame is posed at its start that frame and runs from the next.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/fx/animation_clip.h"
#include "engine/render/transient.h"

namespace engine {

class Runtime;

/// Which clock drives an animation: game time (frozen while the game is paused), or real time
/// (for what must move while it is paused, such as the guide's pointing hands).
enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animation final : public Component {
  TW_COMPONENT(Animation)
 public:
  std::shared_ptr<const AnimationClip> clip;  ///< the default clip (Play() without a name)
  bool playAutomatically = true;              ///< plays the default clip each time it is enabled
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  /// Adds a clip under `name` (default: the clip's own name); the first becomes the default.
  void AddClip(std::shared_ptr<const AnimationClip> added, std::string name = {});
  std::shared_ptr<const AnimationClip> GetClip(const std::string& name) const;

  /// Plays the default clip. A clip that is already playing goes on where it is. Returns false
  /// (and does nothing) when there is no such clip or the object is not active.
  bool Play();
  bool Play(const std::string& name);
  /// Stops and rewinds (the pose stays as it is).
  void Stop();
  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;

  /// The wrap mode that overrides the clips' own (Default: each clip's).
  WrapMode wrapMode() const { return wrap_mode_; }
  void set_wrapMode(WrapMode mode);
  /// Seconds since the playing clip started (0 when none plays).
  double time() const;

  /// Advances the playing clip by `dt` seconds and poses the object (the frame step calls it).
  void Advance(double dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool PlayClip(std::shared_ptr<const AnimationClip> played);
  WrapMode EffectiveWrap() const;

  std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> clips_;
  WrapMode wrap_mode_ = WrapMode::Default;
  struct State {
    std::shared_ptr<const AnimationClip> playing;
    bool is_playing = false;
    double time = 0;
    std::uint64_t started_frame = 0;
    ClipSampler sampler;
  };
  Transient<State> state_;
};

/// The frame step of every enabled Animation and Animator of the process (render module).
void StepAnimations(Runtime& runtime);

}  // namespace engine
