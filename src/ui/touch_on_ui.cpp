/*
 * With no touch counted the answer is false, whatever the pointer is over.
 */
#include "ui/touch_on_ui.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace game {

bool CheckTouchOnUI() {
  const engine::Input& input = engine::GameInput();
  return input.touchCount() > 0 && input.IsPointerOverUI();
}

}  // namespace game
