/*
 * Re-arms the idle hint from truncated game time: at 12.7 s, a 10 s period gives 22, the early
 * guide 14.
 */
#include "core/state/event_timers.h"

namespace game {

void DelayPointer(EventTimers& timers, const GuideFlags& flags, double now) {
  const int second = static_cast<int>(now);
  if (flags.Flag("GuideInsects") == 1 || flags.Flag("GuideMenu") == 1) timers.next_pointer = second + timers.next_pointer_secs;
  else timers.next_pointer = second + 2;
}

}  // namespace game
