#include "engine/render/frame_builder.h"

#include "engine/core/runtime.h"

namespace engine {

DrawList BuildDrawList(Runtime& runtime) {
  DrawList list;
  list.screen_width = runtime.device().screen_width;
  list.screen_height = runtime.device().screen_height;
  list.viewport = {0, 0, static_cast<float>(list.screen_width), static_cast<float>(list.screen_height)};
  AppendWorld(runtime, list);
  AppendCanvases(runtime, list);
  return list;
}

}  // namespace engine
