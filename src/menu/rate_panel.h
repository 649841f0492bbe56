// RatePanel: the script of the rating invitation "Panel_Rate", which the new-moto panel opens
// once, as it closes on the twelfth model. "Button_Rate" opens the game's page in the store that
// installed it (RateUs) and closes the invitation. While it is open the guide's dialogue waits
// under it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class RatePanel final : public engine::Component {
  TW_COMPONENT(RatePanel)
 public:
  void OnEnable() override;
  void OnDisable() override;
  /// "Button_Rate".
  void Rate();

 private:
  engine::Ref<engine::GameObject> hidden_dialogue_canvas_;
};

}  // namespace game
