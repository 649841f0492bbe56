// A frame rendered offscreen with SDL's software renderer and written as a PNG: no display
// needed, and the same scene gives the same bytes on every run.
#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Runtime;
struct DrawList;
}  // namespace engine

namespace engine::sdl {

/// Renders the current frame of `runtime` at its device's screen size into `png`.
bool SaveScreenshot(Runtime& runtime, const std::filesystem::path& png, std::string& error);
/// Renders `list` (screen size from the list) into `png`, taking sprites from `sprites_dir`.
bool SaveDrawList(const DrawList& list, const std::filesystem::path& sprites_dir, const std::filesystem::path& png,
                  std::string& error);

}  // namespace engine::sdl
