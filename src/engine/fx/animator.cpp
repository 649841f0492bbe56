#include "engine/fx/animator.h"

#include <cmath>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation_world.h"
#include "engine/render/render_world.h"

namespace engine {

// ---- controller ----------------------------------------------------------------------------

AnimatorTransition& AnimatorState::AddTransition(std::string destination) {
  transitions.push_back({});
  transitions.back().destination = std::move(destination);
  return transitions.back();
}

float AnimatorState::Length() const {
  if (!clip) return 0;
  float s = std::fabs(speed);
  return s > 0 ? clip->length / s : clip->length;
}

AnimatorState& AnimatorController::AddState(std::string state_name, std::shared_ptr<const AnimationClip> clip) {
  states.emplace_back();
  states.back().name = std::move(state_name);
  states.back().clip = std::move(clip);
  return states.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string destination) {
  anyStateTransitions.push_back({});
  anyStateTransitions.back().destination = std::move(destination);
  return anyStateTransitions.back();
}

const AnimatorState* AnimatorController::Find(const std::string& state_name) const {
  for (const AnimatorState& s : states)
    if (s.name == state_name) return &s;
  return nullptr;
}

const AnimatorState* AnimatorController::Default() const {
  if (!defaultState.empty())
    if (const AnimatorState* s = Find(defaultState)) return s;
  return states.empty() ? nullptr : &states.front();
}

// ---- animator ------------------------------------------------------------------------------

void Animator::Prepare() const {
  State& s = *state_;
  if (!controller) return;
  if (s.ready && s.made_for == controller.get()) return;
  s.ready = true;
  s.made_for = controller.get();
  s.parameters = controller->parameters;
  s.behaviours.clear();
  for (const AnimatorState& st : controller->states) {
    auto& list = s.behaviours.emplace_back();
    for (auto& b : st.behaviours)
      if (b) list.push_back(b->Clone());
  }
  s.current = -1;
  s.time = 0;
  s.pending = IndexOf(controller->Default() ? controller->Default()->name : std::string());
}

int Animator::IndexOf(const std::string& state_name) const {
  if (!controller) return -1;
  for (std::size_t i = 0; i < controller->states.size(); ++i)
    if (controller->states[i].name == state_name) return static_cast<int>(i);
  return -1;
}

void Animator::SetBool(const std::string& parameter, bool value) {
  Prepare();
  auto it = state_->parameters.find(parameter);
  if (it == state_->parameters.end()) {
    Log("Animator on " + objectName() + ": parameter '" + parameter + "' does not exist");
    return;
  }
  it->second = value;
}

bool Animator::GetBool(const std::string& parameter) const {
  Prepare();
  auto it = state_->parameters.find(parameter);
  return it != state_->parameters.end() && it->second;
}

void Animator::Play(const std::string& state_name) {
  Prepare();
  int index = IndexOf(state_name);
  if (index < 0) {
    Log("Animator on " + objectName() + ": state '" + state_name + "' does not exist");
    return;
  }
  state_->pending = index;
}

AnimatorStateInfo Animator::InfoOf(int index, double time) const {
  AnimatorStateInfo info;
  if (!controller || index < 0 || index >= static_cast<int>(controller->states.size())) return info;
  const AnimatorState& st = controller->states[static_cast<std::size_t>(index)];
  info.name = st.name;
  info.length = st.Length();
  info.loop = st.clip && (st.clip->wrapMode == WrapMode::Loop || st.clip->wrapMode == WrapMode::PingPong);
  info.normalizedTime = st.clip && st.clip->length > 0 ? time / st.clip->length : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  Prepare();
  const State& s = *state_;
  if (s.current >= 0) return InfoOf(s.current, s.time);
  return InfoOf(s.pending, 0);
}

bool Animator::IsInState(const std::string& state_name) const {
  return GetCurrentAnimatorStateInfo().name == state_name;
}

bool Animator::ConditionsHold(const AnimatorTransition& t, int from) const {
  if (t.conditions.empty() && !t.hasExitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    auto it = state_->parameters.find(c.parameter);
    if (it == state_->parameters.end() || it->second != c.value) return false;
  }
  if (t.hasExitTime && InfoOf(from, state_->time).normalizedTime + 1e-9 < t.exitTime) return false;
  return true;
}

template <class F>
void Animator::Notify(int index, F&& call) {
  State& s = *state_;
  if (index < 0 || static_cast<std::size_t>(index) >= s.behaviours.size()) return;
  AnimatorStateInfo info = InfoOf(index, index == s.current ? s.time : 0);
  for (std::size_t i = 0; i < s.behaviours[static_cast<std::size_t>(index)].size(); ++i) {
    if (!isActiveAndEnabled()) return;
    StateMachineBehaviour* b = s.behaviours[static_cast<std::size_t>(index)][i].get();
    try {
      call(*b, info);
    } catch (const std::exception& e) {
      Log("state behaviour of " + objectName() + " (" + info.name + ") failed: " + e.what());
    } catch (...) {
      Log("state behaviour of " + objectName() + " (" + info.name + ") failed");
    }
  }
}

void Animator::Enter(int index) {
  State& s = *state_;
  if (s.current >= 0) {
    int left = s.current;
    Notify(left, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) { b.OnStateExit(*this, info); });
  }
  s.current = index;
  s.time = 0;
  const AnimatorState& st = controller->states[static_cast<std::size_t>(index)];
  if (st.clip) s.sampler.Begin(*st.clip, 0);
  Notify(index, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) { b.OnStateEnter(*this, info); });
}

void Animator::Advance(double dt) {
  if (!controller) return;
  Prepare();
  State& s = *state_;
  std::shared_ptr<const AnimatorController> keep = controller;  // a behaviour may swap it
  if (s.pending >= 0) {
    int next = s.pending;
    s.pending = -1;
    Enter(next);  // posed at its start this step
  } else if (s.current >= 0) {
    s.time += dt * speed * controller->states[static_cast<std::size_t>(s.current)].speed;
  } else {
    return;
  }
  // Follow transitions; a few in a row at most, so two states that call each other cannot hang.
  for (int hops = 0; hops < 8 && s.current >= 0 && isActiveAndEnabled() && s.pending < 0; ++hops) {
    int next = -1;
    for (const AnimatorTransition& t : controller->anyStateTransitions) {
      int to = IndexOf(t.destination);
      if (to >= 0 && to != s.current && ConditionsHold(t, s.current)) {
        next = to;
        break;
      }
    }
    if (next < 0)
      for (const AnimatorTransition& t : controller->states[static_cast<std::size_t>(s.current)].transitions) {
        int to = IndexOf(t.destination);
        if (to >= 0 && ConditionsHold(t, s.current)) {
          next = to;
          break;
        }
      }
    if (next < 0) break;
    Enter(next);
  }
  if (s.current < 0 || !gameObject()) return;
  const AnimatorState& st = controller->states[static_cast<std::size_t>(s.current)];
  if (st.clip) s.sampler.Sample(*st.clip, *gameObject(), st.clip->WrapTime(s.time, st.clip->wrapMode), applyRootMotion);
  Notify(s.current, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) { b.OnStateUpdate(*this, info); });
}

void Animator::OnEnable() {
  Animations().animators.push_back(Ref<Animator>(this));
  Prepare();
  State& s = *state_;
  s.current = -1;
  s.time = 0;
  if (controller && controller->Default()) s.pending = IndexOf(controller->Default()->name);
}

void Animator::OnDisable() {
  RemoveDrawable(Animations().animators, static_cast<const Animator*>(this));
  state_->current = -1;
}

}  // namespace engine
