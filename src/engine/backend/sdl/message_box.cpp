/*
 * Shows an error through SDL's simple message box, logging SDL's reason if that fails, and words
 * the missing-font problem as text.
 */
#include "engine/backend/sdl/message_box.h"

#include <SDL.h>

#include "engine/backend/sdl/text_renderer.h"
#include "engine/core/log.h"

namespace engine::sdl {

bool ShowErrorBox(const std::string& title, const std::string& message) {
  // The null parent means no window has to exist yet.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0) return true;
  Log(std::string("no message box: ") + SDL_GetError());
  return false;
}

std::string WindowStartProblem() {
  if (!SharedFonts().ok())
    return "none of the game's fonts is installed, so no text can be drawn (scripts/install-deps.sh installs them)";
  return "";
}

}  // namespace engine::sdl
