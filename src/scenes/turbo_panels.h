// The turbo and the offline earnings: the turbo button's script with its panel "Panel_Turbo", the
// turbo pickup "Icons/Turbo2Up" an insect boss leaves, and the offline earnings panel
// "Panel_Bonification" that the game manager opens at the start.
#pragma once

#include "engine/core/game_object.h"

namespace engine {
class Resources;
}

namespace game {

/// "Panel_Turbo" under `canvas`, and the script, music and opening of the main screen's
/// "Button_Turbo" (built before).
void BuildTurboPanel(engine::GameObject* canvas);
/// "Panel_Bonification" under `canvas`, hidden until the game manager opens it.
void BuildBonificationPanel(engine::GameObject* canvas);
/// Registers the turbo pickup's template "Icons/Turbo2Up" (once).
void RegisterTurboTemplates(engine::Resources& resources);

}  // namespace game
