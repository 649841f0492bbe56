// The background camera behind the game view: it paints no objects, only black, so whatever
// part of the screen the game's camera does not cover stays black.
#pragma once

#include "engine/core/component.h"

namespace game {

class ResizeAspect final : public engine::Component {
  TW_COMPONENT(ResizeAspect)
 public:
  void Start() override;
};

}  // namespace game
