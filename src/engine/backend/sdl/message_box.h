// A message box of its own, for a window run that cannot start: the player who started the game
// from a desktop sees why, not only a process that ends. And what a window run needs before it
// starts (a font for the texts).
#pragma once

#include <string>

namespace engine::sdl {

/// Shows `message` under `title` in a box with one button and waits for it; false when no box
/// could be shown (no display).
bool ShowErrorBox(const std::string& title, const std::string& message);

/// Why a window run could not draw the game ("" when it can): none of the game's fonts is
/// installed, so no text could be drawn.
std::string WindowStartProblem();

}  // namespace engine::sdl
