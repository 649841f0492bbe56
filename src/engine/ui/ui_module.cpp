// Placeholder until the interface model lands: it draws nothing and installs nothing.
#include "engine/render/frame_builder.h"

namespace engine {
void AppendCanvases(Runtime&, DrawList&) {}
void InstallUiModule(Runtime&) {}
}  // namespace engine
