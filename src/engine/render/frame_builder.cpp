/*
 * Assembles one frame's draw list, setting the screen size and game view first because AppendWorld
 * culls and clips against them.
 */
#include "engine/render/frame_builder.h"

#include "engine/core/runtime.h"
#include "engine/render/camera.h"

namespace engine {

DrawList BuildDrawList(Runtime& runtime) {
  DrawList list;
  list.screen_width = runtime.device().screen_width;
  list.screen_height = runtime.device().screen_height;
  list.viewport = GameView();
  AppendWorld(runtime, list);
  AppendCanvases(runtime, list);
  return list;
}

}  // namespace engine
