// Garbage: the bin on the scene object "garbage". It opens while a dragged moto is held over
// it, and plays its discard animation and sound when a moto is dropped in.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animation;
class AudioSource;
}  // namespace engine

namespace game {

class Garbage final : public engine::Component {
  TW_COMPONENT(Garbage)
 public:
  std::string openSprite;   // picture of the open bin
  std::string closeSprite;  // picture of the closed bin
  bool is_opened = false;
  engine::Ref<engine::Animation> discard_animation;  // on the bin's animation child
  engine::Ref<engine::AudioSource> discard_sound;    // on the bin's sound child

  void OpenGarbage();
  void CloseGarbage();
  /// The discard animation, and its sound when sound effects are on.
  void PlayDiscard();
};

}  // namespace game
