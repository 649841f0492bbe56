#include <cmath>

#include "engine/backend/sdl/text_renderer.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"

namespace engine::sdl {

FontSet& SharedFonts() {
  static FontSet fonts;
  return fonts;
}

void InstallTextMeasurer(Runtime& runtime) {
  if (!SharedFonts().ok()) return;  // the interface keeps its estimate
  runtime.Statics<EventSystem>().measureText = [](std::string_view text, float size, bool bold, float wrap) {
    int pixels = std::max(1, static_cast<int>(std::lround(size)));
    TextBlock block = LayoutText(SharedFonts(), std::string(text), pixels, bold,
                                 wrap > 0 ? static_cast<int>(std::lround(wrap)) : 0);
    // Measured at whole pixel sizes; scaled back to the size asked for.
    float k = size / static_cast<float>(pixels);
    return Vec2{static_cast<float>(block.width) * k, static_cast<float>(block.height) * k};
  };
}

}  // namespace engine::sdl
