#include "events/frame_step.h"

namespace game {

void FrameStep::Update() {
  // The timers and hints of the frame step come with the guide and the timed events.
}

}  // namespace game
