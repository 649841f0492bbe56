// The two celebration panels of progression, hidden under the panels' canvas until their
// scripts' openers activate them: "Panel_NewMoto" (the two merged motos, the new model, the
// flash and fireworks, close and leaderboard buttons) and "Panel_NewLevel" (the level reached,
// its rewards, the flash, the screws' flight to their counter, the close button).
#pragma once

#include "engine/core/game_object.h"

namespace game {

/// Builds both panels under `canvas` (the screen-space canvas of the panels).
void BuildProgressionPanels(engine::GameObject* canvas);

}  // namespace game
