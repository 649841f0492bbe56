/*
 * Each enabling starts a coroutine that hides the object after kSeconds of real time.
 */
#include "ui/timed_notice.h"

#include "engine/core/game_object.h"

namespace game {

void TimedNotice::OnEnable() { StartCoroutine(HideLater()); }

engine::Routine TimedNotice::HideLater() {
  co_await engine::WaitRealtime(kSeconds);
  gameObject()->SetActive(false);
}

}  // namespace game
