// The guide's two canvases: "Canvas_DIALOGUE" with its 13 "Panel_Dialogue_*" panels (script
// Dialogue) and "Panel_Guide" with "Panel_Guide_Store", "Panel_Guide_Wheels" and
// "Panel_Guide_Garbage" (script ManagementGuide). Built after the main screen and the board, whose
// controls the steps unlock.
#pragma once

namespace game {

void BuildGuidePanels();

}  // namespace game
