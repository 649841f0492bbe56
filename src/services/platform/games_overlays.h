// What the simulated games service shows a player: its achievements screen "Panel_Achievements"
// (every achievement of the game, unlocked with a trophy or still locked, the counted ones with
// their steps) and its leaderboards screen "Panel_Leaderboards" (the seven leaderboards with the
// player's best scores), on "Canvas_GamesService" over the game. On a phone these are the
// service's own screens; here the overlays follow the service's presentation every frame, and
// their close buttons are the player's answers to the service.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class GamesOverlays final : public engine::Component {
  TW_COMPONENT(GamesOverlays)
 public:
  /// Builds the canvas and the two screens (once per run); their lists fill when the service
  /// first shows them.
  void Awake() override;
  void LateUpdate() override;

 private:
  void FillAchievements();
  void FillLeaderboards();

  engine::Ref<engine::GameObject> achievements_, leaderboards_;
  int shown_ = 0;  // the screen shown last frame (the service's Presentation::Screen)
};

}  // namespace game
