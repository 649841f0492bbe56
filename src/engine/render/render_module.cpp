// Placeholder until the world presentation model lands: it draws nothing and installs nothing.
#include "engine/render/frame_builder.h"

namespace engine {
void AppendWorld(Runtime&, DrawList&) {}
void InstallRenderModule(Runtime&) {}
}  // namespace engine
