// The enabled animations and animators of one process (entered in OnEnable, left in OnDisable),
// which the frame step advances in the order they were enabled.
#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Animation;
class Animator;

struct AnimationWorld {
  std::vector<Ref<Animation>> animations;
  std::vector<Ref<Animator>> animators;
};
AnimationWorld& Animations();

}  // namespace engine
