// Where the player left the window: its size and place on the desktop, and whether it filled the
// screen, kept between runs in a small text file of "name=value" lines under the player's
// configuration folder ($XDG_CONFIG_HOME/trundlewick/window.conf).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine::sdl {

struct WindowPlace {
  int x = 0, y = 0;           // top-left corner of the window's inside, in desktop points
  int width = 0, height = 0;  // size of the window's inside in points, as last shown outside full screen
  bool fullscreen = false;
  bool maximized = false;

  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

/// The place kept in `file`, or nullopt when there is none or it is unreadable (a size of zero
/// or less, a missing line, a value that is not a whole number): the window then opens as new.
/// Lines it does not know are skipped, so an older game reads a newer file.
std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file);

/// Writes `place` to `file` (its folder made when missing), replacing the old file in one step.
/// Returns false and sets `error` when it cannot.
bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place, std::string& error);

}  // namespace engine::sdl
