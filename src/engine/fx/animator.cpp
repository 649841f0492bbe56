/*
 * Runs a state machine whose states play clips. The controller describes states and transitions
 * and is not changed here; the animator holds its own parameter values, cloned behaviours, current
 * state and time, which Prepare rebuilds when the controller differs. Play and OnEnable just leave
 * a pending state. Advance enters it or moves the time on, follows transitions, poses the object
 * and then notifies the behaviours. Behaviours run in the middle of this and may call back into
 * the animator, so the steps check the state again after them.
 */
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
  // The reference points into the vector and holds until the next transition is added.
  transitions.push_back({});
  transitions.back().destination = std::move(destination);
  return transitions.back();
}

// The sign of the speed is ignored: a 2 s clip at speed -0.5 lasts 4 s. Speed 0 reports the clip's
// plain length instead of dividing by zero.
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

// An empty or unknown default name falls back to the first state; null means there are no states.
const AnimatorState* AnimatorController::Default() const {
  if (!defaultState.empty())
    if (const AnimatorState* s = Find(defaultState)) return s;
  return states.empty() ? nullptr : &states.front();
}

// ---- animator ------------------------------------------------------------------------------

void Animator::Prepare() const {
  State& s = *state_;
  if (!controller) return;
  // Getters and setters call this first, so parameters work before the first step; for the same
  // controller it returns here.
  if (s.ready && s.made_for == controller.get()) return;
  s.ready = true;
  s.made_for = controller.get();
  // Values set under an earlier controller are dropped in favour of the new one's defaults.
  s.parameters = controller->parameters;
  s.behaviours.clear();
  for (const AnimatorState& st : controller->states) {
    // A list is added even for a state without behaviours, so that indices match the controller's
    // states.
    auto& list = s.behaviours.emplace_back();
    for (auto& b : st.behaviours)
      if (b) list.push_back(b->Clone());
  }
  s.current = -1;
  s.time = 0;
  s.pending = IndexOf(controller->Default() ? controller->Default()->name : std::string());
  // Has to follow the copy of the parameters, because the routes point at the copied values.
  FindRoutes();
}

void Animator::FindRoutes() const {
  // Resolves names once so that steps need no string lookups. Condition pointers lie in one flat
  // array and a route holds its first slot and count: if the first transition has two conditions
  // it takes slots 0 and 1, and the next starts at 2.
  State& s = *state_;
  s.routes.clear();
  s.any_routes.clear();
  s.values.clear();
  s.routes_for = controller.get();
  if (!controller) return;
  auto route = [&](const AnimatorTransition& t) {
    State::Route r;
    r.to = IndexOf(t.destination);
    r.first = s.values.size();
    r.conditions = t.conditions.size();
    for (const AnimatorCondition& c : t.conditions) {
      auto it = s.parameters.find(c.parameter);
      // Null marks a parameter that does not exist; a condition on it does not hold.
      s.values.push_back(it == s.parameters.end() ? nullptr : &it->second);
    }
    return r;
  };
  for (const AnimatorTransition& t : controller->anyStateTransitions) s.any_routes.push_back(route(t));
  for (const AnimatorState& st : controller->states) {
    auto& list = s.routes.emplace_back();
    for (const AnimatorTransition& t : st.transitions) list.push_back(route(t));
  }
}

// A state of -1 selects the any-state routes. Routes are found again when the controller was
// swapped or the number of transitions changed, which invalidates references returned earlier.
inline const std::vector<Animator::State::Route>& Animator::RoutesOf(
    int state, const std::vector<AnimatorTransition>& transitions) const {
  State& s = *state_;
  const auto index = static_cast<std::size_t>(state);
  if (s.routes_for != controller.get() ||
      (state < 0 ? s.any_routes.size() != transitions.size()
                 : index >= s.routes.size() || s.routes[index].size() != transitions.size()))
    FindRoutes();
  return state < 0 ? s.any_routes : s.routes[index];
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
  // Written in place, so the routes' pointers see the new value at the next transition check.
  // Unknown names are refused above and add nothing.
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
  // Takes effect at the next Advance; of several calls before it, the last wins. Naming the
  // current state restarts it, with its exit and enter notices.
  state_->pending = index;
}

AnimatorStateInfo Animator::InfoOf(int index, double time) const {
  AnimatorStateInfo info;
  if (!controller || index < 0 || index >= static_cast<int>(controller->states.size())) return info;
  const AnimatorState& st = controller->states[static_cast<std::size_t>(index)];
  info.name = st.name;
  info.length = st.Length();
  info.loop = st.clip && (st.clip->wrapMode == WrapMode::Loop || st.clip->wrapMode == WrapMode::PingPong);
  // Counts whole cycles too: 5 s into a 2 s clip is 2.5. The time already includes the speeds, so
  // it is divided by the clip's own length and not by Length().
  info.normalizedTime = st.clip && st.clip->length > 0 ? time / st.clip->length : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  Prepare();
  const State& s = *state_;
  if (s.current >= 0) return InfoOf(s.current, s.time);
  // Before the first step nothing is current, so the state about to be entered is reported at its
  // start.
  return InfoOf(s.pending, 0);
}

bool Animator::IsInState(const std::string& state_name) const {
  return GetCurrentAnimatorStateInfo().name == state_name;
}

double Animator::NormalizedTime(int index, double time) const {
  if (!controller || index < 0 || index >= static_cast<int>(controller->states.size())) return 0;
  const AnimatorState& st = controller->states[static_cast<std::size_t>(index)];
  return st.clip && st.clip->length > 0 ? time / st.clip->length : 0;
}

const bool* Animator::Parameter(const std::string& name) const {
  auto it = state_->parameters.find(name);
  return it == state_->parameters.end() ? nullptr : &it->second;
}

inline bool Animator::ConditionsHold(const AnimatorTransition& t, const State::Route& route, int from) const {
  // With neither conditions nor an exit time there is nothing to wait for, so such a transition is
  // not followed.
  if (t.conditions.empty() && !t.hasExitTime) return false;
  const State& s = *state_;
  const bool found = route.conditions == t.conditions.size();  // else conditions were added since
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    const AnimatorCondition& c = t.conditions[k];
    const bool* value = found ? s.values[route.first + k] : Parameter(c.parameter);
    if (!value || *value != c.value) return false;
  }
  // Compared with the total normalized time, not the place within a cycle: an exit time of 0.75 on
  // a looping clip still holds at 1.2. The slack absorbs rounding in the summed frame times.
  if (t.hasExitTime && NormalizedTime(from, s.time) + 1e-9 < t.exitTime) return false;
  return true;
}

// Calls the behaviours of one state in order. An exception is logged and the next behaviour still
// runs, but one that disables the animator ends the round.
template <class F>
void Animator::Notify(int index, F&& call) {
  State& s = *state_;
  if (index < 0 || static_cast<std::size_t>(index) >= s.behaviours.size()) return;
  if (s.behaviours[static_cast<std::size_t>(index)].empty()) return;  // nobody to tell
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
  // The old state is told while it is still current, so its info carries the time it reached.
  if (s.current >= 0) {
    int left = s.current;
    Notify(left, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) { b.OnStateExit(*this, info); });
  }
  s.current = index;
  s.time = 0;
  const AnimatorState& st = controller->states[static_cast<std::size_t>(index)];
  // Done before the enter notice; relative tracks then count from where the object stands now.
  if (st.clip) s.sampler.Begin(*st.clip, 0);
  Notify(index, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) { b.OnStateEnter(*this, info); });
}

void Animator::Advance(double dt) {
  if (!controller) return;
  State& s = *state_;
  if (!s.ready || s.made_for != controller.get()) Prepare();  // else it would find nothing to do
  std::shared_ptr<const AnimatorController> keep = controller;  // a behaviour may swap it
  if (s.pending >= 0) {
    int next = s.pending;
    // Cleared before Enter, so a Play() made by a behaviour during it leaves a new pending state.
    // That one stops the transition loop and is entered on the next step.
    s.pending = -1;
    Enter(next);  // posed at its start this step
  } else if (s.current >= 0) {
    // Both speeds apply: dt 0.1 at animator speed 2 and state speed 0.5 adds 0.1 s.
    s.time += dt * speed * controller->states[static_cast<std::size_t>(s.current)].speed;
  } else {
    return;
  }
  // Follow transitions; a few in a row at most, so two states that call each other cannot hang.
  for (int hops = 0; hops < 8 && s.current >= 0 && isActiveAndEnabled() && s.pending < 0; ++hops) {
    int next = -1;
    // Any-state transitions are tried before the state's own, and within a list the first that
    // holds wins.
    const auto& any = controller->anyStateTransitions;
    const std::vector<State::Route>& any_routes = RoutesOf(-1, any);
    for (std::size_t k = 0; k < any.size(); ++k) {
      // A destination no state had when the routes were found is looked for again.
      int to = any_routes[k].to >= 0 ? any_routes[k].to : IndexOf(any[k].destination);
      // Excluding the current state keeps a condition that stays true from entering it again on
      // each hop. The state's own transitions have no such test, so they may restart it.
      if (to >= 0 && to != s.current && ConditionsHold(any[k], any_routes[k], s.current)) {
        next = to;
        break;
      }
    }
    if (next < 0) {
      const auto& own = controller->states[static_cast<std::size_t>(s.current)].transitions;
      const std::vector<State::Route>& routes = RoutesOf(s.current, own);
      for (std::size_t k = 0; k < own.size(); ++k) {
        int to = routes[k].to >= 0 ? routes[k].to : IndexOf(own[k].destination);
        if (to >= 0 && ConditionsHold(own[k], routes[k], s.current)) {
          next = to;
          break;
        }
      }
    }
    if (next < 0) break;
    Enter(next);
  }
  // A behaviour may have disabled the animator, which leaves no current state to pose.
  if (s.current < 0 || !gameObject()) return;
  const AnimatorState& st = controller->states[static_cast<std::size_t>(s.current)];
  if (st.clip)
    s.sampler.Sample(*st.clip, *gameObject(), s.sampler.WrapTime(*st.clip, s.time, st.clip->wrapMode), applyRootMotion);
  // Comes after the pose, so what a behaviour changes on the object stays on top of it this step.
  Notify(s.current, [&](StateMachineBehaviour& b, const AnimatorStateInfo& info) { b.OnStateUpdate(*this, info); });
}

void Animator::OnEnable() {
  Animations().animators.push_back(Ref<Animator>(this));
  Prepare();
  State& s = *state_;
  s.current = -1;
  s.time = 0;
  // Enabling restarts at the default state and replaces a Play() made before it. Parameters keep
  // their values if the controller is the same.
  if (controller && controller->Default()) s.pending = IndexOf(controller->Default()->name);
}

void Animator::OnDisable() {
  RemoveDrawable(Animations().animators, static_cast<const Animator*>(this));
  // No exit notice is sent. The missing current state makes a running Advance leave its transition
  // loop.
  state_->current = -1;
}

}  // namespace engine
