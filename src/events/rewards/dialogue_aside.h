// A reward panel and the guide's dialogues: while the panel is open the dialogue canvas
// "Canvas_DIALOGUE" is put away and it comes back when the panel closes, as around every panel of
// the game. The panel's own lesson ("Panel_Dialogue_Roulette", "Panel_Dialogue_Missions") asks
// the player to open it, so opening it closes that lesson for good instead.
#pragma once

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class DialogueAside {
 public:
  /// The panel opens: its own lesson `own` (found by `own_name` when not set; may be none) closes
  /// with its canvas; any other dialogue showing is put away.
  void PanelOpened(engine::Ref<engine::GameObject>& own, std::string_view own_name);
  /// The panel opens, a panel without a lesson of its own: any dialogue showing is put away.
  void PanelOpened();
  /// The panel closes: a dialogue put away comes back.
  void PanelClosed();

 private:
  engine::Ref<engine::GameObject> canvas_;  // the dialogue canvas this panel put away
};

}  // namespace game
