// The animated introduction's screen: the canvas "Canvas_Animated" with "Panel_Animated", which
// the game manager opens on a first run. The panel keeps the player's fingers off the board while
// the game plays itself and says so at the bottom of the screen; its overlay "Animated_Init" holds
// the show that the introduction's script (board/animated_init.h) brings in for the turbo and the
// snow, and the closing screen that covers the board while it is cleared: the game's name with a
// welcome, then the two boxes that are coming for the player's first merge.
#pragma once

namespace game {

/// Builds the introduction's canvas, panel and overlay, all hidden until a first run opens them.
void BuildAnimatedPanel();

}  // namespace game
