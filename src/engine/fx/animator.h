// Animator: a small state machine of clips driven by boolean parameters (a running moto's
// "meteorology" flag switches it to its slowed-down look). Each state plays one clip; a state's
// transitions fire when all their conditions hold (and, with an exit time, once that much of the
// state's clip has played); transitions from "any state" are checked first. Changes are
// immediate (no blending).
//
// Behaviours attached to a state (StateMachineBehaviour) hear when the state is entered, every
// step while it runs, and when it is left. An animator enters its default state at its first
// step after being enabled (the state entered then is told its length), so an object made with
// an animator hears its first state at once.
//
// Time: `speed` × the state's speed × the frame's game seconds. At time scale 0 an animator in
// Normal mode holds its pose (the board and track freeze with the game), though it still enters
// states and follows its parameters; one in UnscaledTime mode keeps playing in real seconds.
// Disabling an animator keeps its parameters; enabling it again starts from the default state.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/fx/animation.h"
#include "engine/fx/animation_clip.h"
#include "engine/render/transient.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float length = 0;           ///< seconds of one pass of the state's clip (clip length ÷ state speed)
  double normalizedTime = 0;  ///< passes played so far (1.5: halfway through the second)
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
};

/// Script attached to an animator state. Each animator gets its own copy of the behaviours of
/// its controller (through Clone), so a behaviour may keep fields per animated object.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
  virtual std::unique_ptr<StateMachineBehaviour> Clone() const = 0;
};

/// Put in every behaviour class: the copy each animator gets.
#define TW_STATE_BEHAVIOUR(Type)                                                  \
 public:                                                                          \
  std::unique_ptr<::engine::StateMachineBehaviour> Clone() const override {       \
    return std::make_unique<Type>(*this);                                         \
  }

struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

struct AnimatorTransition {
  std::string destination;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  ///< normalized time of the state at which it may leave

  AnimatorTransition& When(std::string parameter, bool value = true) {
    conditions.push_back({std::move(parameter), value});
    return *this;
  }
  AnimatorTransition& After(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
  }
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  ///< may be empty: a state that only waits
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
  std::vector<std::shared_ptr<const StateMachineBehaviour>> behaviours;

  AnimatorTransition& AddTransition(std::string destination);
  template <class B, class... Args>
  B& AddBehaviour(Args&&... args) {
    auto b = std::make_shared<B>(std::forward<Args>(args)...);
    behaviours.push_back(b);
    return *b;
  }
  /// Seconds of one pass (0 without a clip).
  float Length() const;
};

/// The states, transitions and parameters that animators share (a template's animator and all
/// its copies use the same controller).
class AnimatorController {
 public:
  std::string name;
  std::deque<AnimatorState> states;  ///< the first is the default unless `defaultState` is set
  std::string defaultState;
  std::map<std::string, bool> parameters;  ///< boolean parameters and their starting values
  std::vector<AnimatorTransition> anyStateTransitions;

  AnimatorState& AddState(std::string state_name, std::shared_ptr<const AnimationClip> clip = nullptr);
  void AddBool(std::string parameter, bool initial = false) { parameters[std::move(parameter)] = initial; }
  AnimatorTransition& AddAnyStateTransition(std::string destination);
  const AnimatorState* Find(const std::string& state_name) const;
  const AnimatorState* Default() const;
};

class Animator final : public Component {
  TW_COMPONENT(Animator)
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;
  /// Whether the clips' own movement of the animated object (its position and rotation tracks)
  /// moves it; children are always posed.
  bool applyRootMotion = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  /// Sets a boolean parameter; an unknown name is logged and ignored.
  void SetBool(const std::string& parameter, bool value);
  bool GetBool(const std::string& parameter) const;
  /// Jumps to `state` (entered at the next step); an unknown name is logged and ignored.
  void Play(const std::string& state);

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  bool IsInState(const std::string& state) const;

  /// Advances by `dt` seconds of its clock before speeds (the frame step calls it).
  void Advance(double dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct State {
    bool ready = false;              // parameters and behaviours taken from the controller
    const AnimatorController* made_for = nullptr;
    std::map<std::string, bool> parameters;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
    int current = -1;                // index into controller->states
    int pending = -1;                // state to enter at the next step
    double time = 0;                 // seconds into the current state (after speeds)
    ClipSampler sampler;
    // Each transition of the controller with its destination and the parameters of its
    // conditions found once, when the parameters are taken (per state, and those from any state).
    struct Route {
      int to = -1;                   // index of the destination state (-1: none of that name then)
      std::size_t first = 0;         // its conditions' parameters start here in `values`
      std::size_t conditions = 0;
    };
    std::vector<std::vector<Route>> routes;
    std::vector<Route> any_routes;
    std::vector<const bool*> values;  // per condition, its parameter here (nullptr: unknown)
    const AnimatorController* routes_for = nullptr;
  };
  void Prepare() const;
  /// Finds the routes of the controller's transitions in `state_` (after its parameters changed).
  void FindRoutes() const;
  /// The routes of `transitions`, those of state `state` (-1: from any state), found again first
  /// when the controller changed or has grown since.
  const std::vector<State::Route>& RoutesOf(int state, const std::vector<AnimatorTransition>& transitions) const;
  int IndexOf(const std::string& state_name) const;
  AnimatorStateInfo InfoOf(int index, double time) const;
  /// Passes of the clip of state `index` played after `time` seconds in it (InfoOf's normalizedTime).
  double NormalizedTime(int index, double time) const;
  bool ConditionsHold(const AnimatorTransition& t, const State::Route& route, int from) const;
  /// This animator's value of `parameter` (nullptr: it has none of that name).
  const bool* Parameter(const std::string& parameter) const;
  void Enter(int index);
  template <class F>
  void Notify(int index, F&& call);

  mutable Transient<State> state_;
};

}  // namespace engine
