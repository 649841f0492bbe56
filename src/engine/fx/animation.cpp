/*
 * Plays one clip at a time on an object and steps the enabled players of the process. OnEnable
 * enters the component in the list held by Animations(); StepAnimations walks that list and hands
 * Advance the frame's scaled or real delta. Advance adds it to the elapsed time, maps that to a
 * clip time through the effective wrap mode and has the sampler pose the object. PlayClip must run
 * the sampler's Begin before the first pose, because position and rotation are applied as changes
 * from there.
 */
#include "engine/fx/animation.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation_world.h"
#include "engine/fx/animator.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {
// Clip ends are compared with a little slack: sixty frames of 1/60 s make one second.
constexpr double kTimeSlack = 1e-6;
std::uint64_t FrameNow() { return Runtime::Current().time().frameCount; }
}  // namespace

AnimationWorld& Animations() { return Runtime::Current().Statics<AnimationWorld>(); }

// A name already in the list gets its clip replaced in place. The default is filled just when
// empty, so adding A and then B as "x" leaves A the default while Play("x") plays B.
void Animation::AddClip(std::shared_ptr<const AnimationClip> added, std::string name) {
  if (!added) return;
  if (name.empty()) name = added->name;
  if (!clip) clip = added;
  for (auto& [n, c] : clips_)
    if (n == name) {
      c = std::move(added);
      return;
    }
  clips_.emplace_back(std::move(name), std::move(added));
}

std::shared_ptr<const AnimationClip> Animation::GetClip(const std::string& name) const {
  for (auto& [n, c] : clips_)
    if (n == name) return c;
  // Lets a clip assigned directly to `clip` be found by its own name without AddClip.
  if (clip && clip->name == name) return clip;
  return nullptr;
}

bool Animation::Play() { return PlayClip(clip); }

bool Animation::Play(const std::string& name) {
  auto found = GetClip(name);
  // After the log, PlayClip gets null and returns false, so whatever was playing goes on.
  if (!found) Log("Animation on " + objectName() + ": no clip named " + name);
  return PlayClip(std::move(found));
}

bool Animation::PlayClip(std::shared_ptr<const AnimationClip> played) {
  if (!played || !isActiveAndEnabled()) return false;
  State& s = *state_;
  if (s.is_playing && s.playing == played) return true;  // goes on where it is
  s.playing = std::move(played);
  s.is_playing = true;
  s.time = 0;
  s.started_frame = FrameNow();
  s.sampler.Begin(*s.playing, 0);
  return true;
}

void Animation::Stop() {
  state_->is_playing = false;
  state_->time = 0;
}

bool Animation::isPlaying() const { return state_->is_playing; }

bool Animation::IsPlaying(const std::string& name) const {
  const State& s = *state_;
  return s.is_playing && s.playing && (s.playing == GetClip(name));
}

// A clip whose own mode is Default makes this return Default, which Ends treats as Once.
WrapMode Animation::EffectiveWrap() const {
  if (wrap_mode_ != WrapMode::Default) return wrap_mode_;
  return state_->playing ? state_->playing->wrapMode : WrapMode::Once;
}

void Animation::set_wrapMode(WrapMode mode) {
  State& s = *state_;
  WrapMode before = EffectiveWrap();
  wrap_mode_ = mode;
  WrapMode after = EffectiveWrap();
  // A looping clip told to stop looping finishes the cycle it is in.
  bool was_repeating = before == WrapMode::Loop || before == WrapMode::PingPong;
  bool repeats = after == WrapMode::Loop || after == WrapMode::PingPong;
  // Elapsed time runs on across cycles, so without this a loop of 1 s at 3.4 s would end at once
  // as Once; reduced to 0.4 it plays another 0.6 s.
  if (s.is_playing && s.playing && was_repeating && !repeats && s.playing->length > 0) {
    double cycle = before == WrapMode::PingPong ? 2.0 * s.playing->length : s.playing->length;
    double into = std::fmod(s.time, cycle);
    // With a length of 1 s, 1.7 s becomes 0.3: the same pose, now played forward to the end.
    if (before == WrapMode::PingPong && into > s.playing->length) into = cycle - into;  // on its way back
    s.time = into;
  }
}

double Animation::time() const { return state_->is_playing ? state_->time : 0; }

void Animation::Advance(double dt) {
  State& s = *state_;
  if (!s.is_playing || !s.playing) return;
  if (s.started_frame != FrameNow()) s.time += dt;
  std::shared_ptr<const AnimationClip> keep = s.playing;  // posing may not free the clip under us
  const AnimationClip& c = *keep;
  WrapMode mode = EffectiveWrap();
  bool ended = AnimationClip::Ends(mode) && s.time >= c.length - kTimeSlack;
  // An ended clip is posed exactly at its length, so the slack leaves no trace in the last pose.
  float at = ended ? c.length : s.sampler.WrapTime(c, s.time, mode);
  s.sampler.Sample(c, *gameObject(), at, true);
  if (ended) {
    s.is_playing = false;
    s.time = 0;
  }
}

void Animation::OnEnable() {
  Animations().animations.push_back(Ref<Animation>(this));
  if (playAutomatically && clip) Play();
}

// Stop also rewinds, so enabling again starts the clip from 0.
void Animation::OnDisable() {
  RemoveDrawable(Animations().animations, static_cast<const Animation*>(this));
  Stop();
}

void StepAnimations(Runtime& runtime) {
  const Time& t = runtime.time();
  auto clock = [&](AnimatorUpdateMode mode) {
    return mode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime;
  };
  // The walks are kept while nothing in the scenes changes; a state behaviour that enables,
  // disables or destroys animated objects sends the rest of the walk back to looking each up.
  AnimationWorld& world = Animations();
  // Animations go before animators, so on a shared object the animator writes scale last.
  world.animation_walk.ForEachRunning(world.animations, [&](Animation& a) { a.Advance(clock(a.updateMode)); });
  world.animator_walk.ForEachRunning(world.animators, [&](Animator& a) { a.Advance(clock(a.updateMode)); });
}

}  // namespace engine
