// The game scene: the game manager on "pista2", the main camera and the main screen's canvas.
#pragma once

namespace game {

/// Builds the objects of "GameScene".
void BuildGameScene();

}  // namespace game
