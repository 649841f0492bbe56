// The guide's dialogue panels: each "Panel_Dialogue_*" lives under the dialogue canvas
// "Canvas_DIALOGUE" and is shown together with it. A shown step can be recorded, which tells the
// dialogue script the step has been seen (GuideViewed).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace game {

/// Shows the dialogue panel `panel_name` (searched among inactive objects too) and its canvas;
/// with `record` the step is recorded on the canvas's dialogue script. False when there is no
/// such panel (nothing is shown then).
bool ShowDialogue(std::string_view panel_name, const std::string& step, bool record);
/// Shows `panel_name` as the only panel of an open dialogue canvas, or, with the canvas closed,
/// shows it with its canvas after closing `replaced` (the panel it takes over from); the step is
/// recorded. False when there is no such panel.
bool ShowOnlyDialogue(std::string_view panel_name, std::string_view replaced, const std::string& step);
/// Deactivates the active object `name` and its parent (a dialogue panel and its canvas).
void HideDialogue(std::string_view name);
/// Closes the active dialogue panel `name` and its canvas, recording `step`.
void CloseDialogue(std::string_view name, const std::string& step);
/// Activates or deactivates `object` and its parent (a dialogue or guide panel and its canvas).
void SetActiveWithParent(engine::GameObject* object, bool active);

}  // namespace game
