// The settings menu "Panel_Menu" that the level box opens, with its two switch buttons, the
// games-service buttons, the statistics, the player's own copy of their progress and the guide's
// help list; the confirmation of an import "Panel_Import" and the message panel
// "Panel_SaveCopy"; the rating invitation "Panel_Rate"; and the reminders' scheduler
// "NotificationManager".
#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Builds them under `canvas` (the game scene's panel canvas) and binds the level box.
void BuildMenuScene(engine::GameObject* canvas);

}  // namespace game
