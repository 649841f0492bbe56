// Building one frame's draw list from the scenes (backend-free), and the module hooks that the
// rendering and interface models install in every new process.
#pragma once

#include "engine/render/draw_list.h"

namespace engine {

class Runtime;

/// Everything the current frame shows: the cameras' backgrounds, the world (sprites, world
/// texts, particles) sorted for painting, then the interface canvases in their sort order.
DrawList BuildDrawList(Runtime& runtime);

/// The world part: sprites, world texts and particles seen by the main camera (render module).
void AppendWorld(Runtime& runtime, DrawList& list);
/// The interface part: every active canvas, lowest sort order first (UI module).
void AppendCanvases(Runtime& runtime, DrawList& list);

/// Called once by every new Runtime: frame systems (particles, animation) and input hooks.
void InstallRenderModule(Runtime& runtime);
void InstallUiModule(Runtime& runtime);

}  // namespace engine
