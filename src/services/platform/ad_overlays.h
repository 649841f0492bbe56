// What the simulated ad SDK shows a player: the banner strip "Panel_Banner" at the bottom of the
// game view (on "Canvas_Banner", under the main screen's controls), the full-screen advert
// "Panel_Ad" with its countdown and close button, and the consent form "Panel_Consent" (on
// "Canvas_Ads", over everything). Both canvases last the whole run; the overlays follow the SDK's
// presentation every frame, and their buttons are the player's answers to the SDK.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class AdOverlays final : public engine::Component {
  TW_COMPONENT(AdOverlays)
 public:
  /// Builds the canvas and its three overlays (once per run).
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::GameObject> canvas_, banner_, ad_, consent_, countdown_, reward_line_;
  int shown_seconds_ = -1;
};

}  // namespace game
