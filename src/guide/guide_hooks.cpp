/*
 * Forwards a step to the canvas's Dialogue script; a canvas without one ignores it.
 */
#include "guide/guide_hooks.h"

#include "engine/core/game_object.h"
#include "guide/guide_scripts.h"

namespace game {

void DialogueHooks::GuideViewed(engine::GameObject& canvas, const std::string& step) {
  if (auto* dialogue = canvas.GetComponent<Dialogue>()) dialogue->GuideViewed(step);
}

}  // namespace game
