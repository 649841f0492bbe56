// ManagementParticle: what an effect delivers when it reaches a counter (a screws flight of 5
// counts the screws up by 1 five times), and the money popup that follows its particle.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/game_object.h"

namespace game {

class ManagementParticle final : public engine::Component {
  TW_COMPONENT(ManagementParticle)
 public:
  int amount = 0;       ///< units the effect delivers
  int less_amount = 1;  ///< units counted per step when it arrives

  /// With `type` "playable": this popup follows the first particle of the effect `reference`
  /// (position, size, alpha) and goes away with it. Other types do nothing.
  void DisplayPopupText(std::string_view type, engine::GameObject* reference);

 private:
  engine::Routine FollowParticle(engine::Ref<engine::GameObject> effect);
};

}  // namespace game
