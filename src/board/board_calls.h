// Small shared steps of the board and track scripts: a lookup below an object, and the see-through
// look of a board moto whose copy runs.
#pragma once

#include <string_view>

#include "engine/core/game_object.h"

namespace game::board {

/// The first object named `name` below `root` (its children, depth first), active or not.
engine::GameObject* FindBelow(engine::GameObject& root, std::string_view name);

/// Children 1, 2 and 3 of a board moto (its picture's parts) take the see-through material while
/// its copy runs, and a new opaque sprite material when the run ends.
void SetPartsSeeThrough(engine::GameObject& moto, bool see_through);

}  // namespace game::board
