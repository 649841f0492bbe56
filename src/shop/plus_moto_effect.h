// The plus-one effect of a shop purchase: a "+1" and the moto's picture pop up over the entry,
// rise and fade; the effect removes itself when its animation is over.
#pragma once

#include "engine/core/component.h"

namespace game {

class PlusMotoEffect final : public engine::Component {
  TW_COMPONENT(PlusMotoEffect)
 public:
  float lifetime = 1.1f;  // real seconds (the effect plays on while the guide freezes the game)

  void Start() override { StartCoroutine(RemoveWhenDone()); }

 private:
  engine::Routine RemoveWhenDone();
};

}  // namespace game
