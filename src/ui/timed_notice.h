// A short notice over the main screen that goes away by itself: "Panel_Notice", a plate with its
// text "Text_Notice". The game opens it with a text when the player should know that something
// went wrong (a save that failed); it hides again after a few seconds of real time, so it also
// goes while the game time is frozen, and it never takes a tap from what lies under it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace game {

class TimedNotice final : public engine::Component {
  TW_COMPONENT(TimedNotice)
 public:
  /// How long the notice stays up after it was opened (real seconds).
  static constexpr double kSeconds = 5;

  /// Each opening of the panel starts its time again.
  void OnEnable() override;

 private:
  engine::Routine HideLater();
};

}  // namespace game
