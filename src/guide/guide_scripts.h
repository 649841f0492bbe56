// The guide's two canvases and their scripts.
//
// Dialogue, on the dialogue canvas "Canvas_DIALOGUE": its "Panel_Dialogue_*" panels explain a step
// while the game goes on; showing one records the step (GuideViewed), which unlocks the step's
// control and points at it.
//
// ManagementGuide, on the guide canvas "Panel_Guide": its "Panel_Guide_*" panels stop the game
// (time scale 0, real-time waits go on) until their button records the step, which unlocks the
// control, points at it and closes the canvas.
//
// Recording a step sends the analytics event "Guide" + step once per player and sets its flag; the
// unlock happens at every call.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

struct GameState;

/// The controls the guide's steps unlock, set by the scene.
struct GuideControls {
  engine::Ref<engine::GameObject> button_store;      // "Button_Shop"
  engine::Ref<engine::GameObject> box_wheels;        // "Box_wheels"
  engine::Ref<engine::GameObject> box_screws;        // "Box_screws"
  engine::Ref<engine::GameObject> box_level;         // "Box_level"
  engine::Ref<engine::GameObject> button_turbo;      // "Button_Turbo"
  engine::Ref<engine::GameObject> button_lastbuyed;  // "Button_LastBuyed"
  engine::Ref<engine::GameObject> button_garbage;    // the bin "garbage"
  engine::Ref<engine::GameObject> button_flag;       // "Button_Flag"
  engine::Ref<engine::GameObject> button_roulette;   // "Button_Roulette"
  engine::Ref<engine::GameObject> panel_level;       // closed whenever the canvas opens (optional)
};

/// Which canvas records a step: they point at the unlocked control differently.
enum class GuideCanvas { kDialogue, kGuide };

/// Records `step` ("Store", "Run", ...) in `game` and unlocks its control (the unlock table of the
/// guide); `controls` are the canvas's references.
void RecordGuideStep(GameState& game, const GuideControls& controls, const std::string& step, GuideCanvas canvas);

class Dialogue final : public engine::Component {
  TW_COMPONENT(Dialogue)
 public:
  GuideControls controls;

  /// Records the step shown by one of this canvas's panels (the panel stays open).
  void GuideViewed(const std::string& step);

  void OnEnable() override;
};

class ManagementGuide final : public engine::Component {
  TW_COMPONENT(ManagementGuide)
 public:
  GuideControls controls;

  /// Records the step of the guide panel whose button was tapped, then closes the guide canvas
  /// (also for a step the unlock table does not list).
  void GuideViewed(const std::string& step);
  /// Before the introduction has ended ("GuideWelcome" 0): two "Moto1" boxes for the board.
  void RewardMoto();
  /// Routine: 5 s of real time, then, while the shop is still untaught, the guide canvas opens
  /// afresh on "Panel_Guide_Store".
  engine::Routine ScheduleOpenStore();
  /// The full-screen veil goes and the game runs on while the panel stays open.
  void GuideHidden();

  /// Each opening: the veil, the game time stands still, `panel_level` closes.
  void OnEnable() override;
  /// The game time runs again.
  void OnDisable() override;
};

}  // namespace game
