// The main screen's interface: the counters at the top, the progress bar to the next model, the
// three buttons at the bottom and the round buttons at the sides.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Builds the pinned interface canvas "Canvas_UI_PINNED" and everything on it.
engine::GameObject* BuildHud();

}  // namespace game
