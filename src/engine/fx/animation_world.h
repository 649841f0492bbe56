// The enabled animations and animators of one process (entered in OnEnable, left in OnDisable),
// which the frame step advances in the order they were enabled.
#pragma once

#include <vector>

#include "engine/core/kept_refs.h"
#include "engine/core/ref.h"

namespace engine {

class Animation;
class Animator;

struct AnimationWorld {
  std::vector<Ref<Animation>> animations;
  std::vector<Ref<Animator>> animators;
  // The frame step's walks over the two lists (see KeptRefs).
  KeptRefs<Animation> animation_walk;
  KeptRefs<Animator> animator_walk;
};
AnimationWorld& Animations();

}  // namespace engine
