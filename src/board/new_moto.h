// NewMoto: the script of the celebration panel "Panel_NewMoto" that a discovery opens (the two
// merged motos and the new model). Opening it shows the banner, matches the flash's and the
// fireworks' sounds to the sound switch, points at the close control after the first discovery,
// hides the guide's dialogue canvas and reports the event "newMoto". Closing it offers the next
// guide step that the number of discovered models has reached, invites a rating at 12 models
// and saves the game.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class NewMoto final : public engine::Component {
  TW_COMPONENT(NewMoto)
 public:
  engine::Ref<engine::GameObject> celebration_flash;  // flash with a sound
  engine::Ref<engine::GameObject> fireworks1, fireworks2, fireworks3;
  engine::Ref<engine::GameObject> button_leaderboard;
  engine::Ref<engine::GameObject> canvas_dialogue;    // the guide's "Canvas_DIALOGUE" (found by name when not set)

  void OnEnable() override;
  void OnDisable() override;

 private:
  void FindDialogueCanvas();
};

}  // namespace game
