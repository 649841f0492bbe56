// Fidelity: the script of the seven-day calendar "Panel_Fidelity", opened from "Button_Fidelity".
// The first start of each new UTC day (online) makes the next day of the calendar claimable
// (the game manager's start); the player claims each claimable day for screws here. The screws are
// added at the claim and fly to their counter in one flight, with the sum of the visit's claims,
// when the panel closes. Once all seven days are claimed, closing the panel starts the calendar
// over at day 1.
//
// A day's box "Box_Day" + n + "_RewardClaim" carries its button; its first child is the look of a
// day not yet claimed, its second the claimed mark. "Box_Day" + n + "_RewardNumber" holds the
// day's screws.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "events/rewards/dialogue_aside.h"

namespace game {

class Fidelity final : public engine::Component {
  TW_COMPONENT(Fidelity)
 public:
  engine::Ref<engine::GameObject> particle_screws;  // the screws' flight to their counter
  int total_amount = 0;  // screws claimed since the panel last closed
  DialogueAside dialogue_aside;

  /// The button of day `pos` (1..7): the day is claimed and its screws added.
  void Claim(int pos);
  /// The close button: a fully claimed calendar starts over, the badge is refreshed, the visit's
  /// screws fly, and the panel closes.
  void Close();

  /// Each opening: every day's box shows its status (0 not yet, 1 claimable, 2 claimed).
  void OnEnable() override;
  /// Saves the game (and brings back a dialogue the panel put away).
  void OnDisable() override;
};

}  // namespace game
