// Turbo: the main screen's turbo button "Button_Turbo" and its panel "Panel_Turbo". While turbo time
// is left every running copy goes twice as fast (`turbo_factor` 2), shows its flame, the turbo
// music replaces the background music, and the button stands greyed out counting the time down in
// ticks of one real second. Turbo time is bought in the panel with screws (2:30 for every 3
// screws, one hour at most a purchase), comes from the turbo pickups an insect boss leaves (30 s)
// and the prize wheel (2:30), and what is left when the game closes goes on at the next start.
//
// The countdown holds still while the guide freezes the game (time scale 0): a guide panel never
// eats turbo time the player cannot use.
#pragma once

#include <string>

#include "core/subsystem_hooks.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

/// The turbo's values shared by every turbo button of the process (they outlive a scene load;
/// the restart clears them).
struct TurboStatics {
  float time_amount = 0;  // seconds of turbo left (real time); while the panel chooses, the seconds chosen
  int seconds = 150;      // seconds a panel step adds
  int screws_amount = 0;  // screws chosen in the panel
  int amount = 3;         // screws a panel step costs

  static TurboStatics& Current();
};

/// `seconds` as the turbo shows it: whole minutes, a colon and the whole seconds left over with two
/// digits (150 → "2:30", 3600 → "60:00", 5 → "0:05").
std::string FormatTurboTime(float seconds);

/// The script of "Button_Turbo", which also drives "Panel_Turbo".
class Turbo final : public engine::Component {
  TW_COMPONENT(Turbo)
 public:
  static constexpr int max_seconds = 3600;  // most seconds one purchase chooses

  // ---- scene references ----
  engine::Ref<engine::Text> displayTimePanel;    // "Text_Turbo_Time"
  engine::Ref<engine::Text> displayTimeButton;   // "Text_Turbo_Button"
  engine::Ref<engine::Text> displayScrewAmount;  // "Text_Turbo_Screws"
  engine::Ref<engine::Button> buttonAddScrews, buttonRemoveScrews, buttonConfirm;
  engine::Ref<engine::Button> buttonClose;                          // "Button_Turbo_Cerrar"
  engine::Ref<engine::GameObject> pointerHandAdd, pointerHandConfirm;  // the guide's hands in the panel
  engine::Ref<engine::GameObject> canvas_dialogue;                  // "Canvas_DIALOGUE"
  engine::Ref<engine::GameObject> panel_dialogue_turbo;             // "Panel_Dialogue_Turbo"
  engine::Ref<engine::GameObject> panel;                            // "Panel_Turbo"
  engine::Ref<engine::GameObject> hint_screws;  // shown while not even one step can be paid

  // ---- state ----
  engine::Color original_color = engine::Color::White();  // the button picture's colour with no turbo
  engine::Ref<engine::GameObject> music;                  // the background music "music"
  bool dialogue_active = false;  // the panel has hidden the dialogue canvas

  /// The panel opens: nothing chosen, plus usable when a step is affordable; the guide's lesson
  /// while "GuideTurbo2" and "GuideMenu" are 0.
  void Refresh();
  /// The plus button: one more step of 2:30 for 3 screws.
  void AddTime();
  /// The minus button: one step less.
  void RemoveTime();
  /// `amount` > 0: a reward of that many seconds (a running turbo only lasts longer). `amount` <= 0:
  /// the panel's confirm, which pays the chosen screws and starts the chosen time.
  void ApplyTurboTime(float amount);
  /// The panel closes: the dialogue canvas comes back, and a choice not confirmed is dropped.
  void Close();
  /// `time_amount` as "m:ss".
  std::string FormatTime() const;
  void DisplayTimePanel();
  void DisplayScrewAmount();
  /// The countdown is under way (its routine runs on this button).
  bool CountingDown() const { return countdown_ != 0; }

  void Awake() override;
  void Start() override;
  /// A button shown again while turbo time is left resumes its countdown.
  void OnEnable() override;
  /// A hidden button's routine has stopped with it.
  void OnDisable() override;

  /// The turbo button of the running game scene, active or not; nullptr when there is none.
  static Turbo* Find();

 private:
  /// Routine: 0.3 s of real time, turbo on, then one tick a real second until no time is left (no
  /// tick while the time scale is 0), then turbo off.
  engine::Routine Countdown();
  void StartCountdown();
  void TurboOn();
  void TurboOff();
  /// The music of turbo: the background music muted, the button's own music playing (when music
  /// is on).
  void PlayTurboMusic();
  /// The panel's lesson runs on this opening.
  bool guided_ = false;
  engine::RoutineId countdown_ = 0;
};

/// Activates and deactivates "Panel_Turbo": its opening refreshes the turbo, its closing closes it
/// and saves the game.
class TurboPanel final : public engine::Component {
  TW_COMPONENT(TurboPanel)
 public:
  engine::Ref<Turbo> turbo;
  void OnEnable() override;
  void OnDisable() override;
};

/// The script of a turbo pickup ("Icons/Turbo2Up"): its hint shows after 5 s of real time, it goes
/// after 10 s; a tap gives 30 s of turbo and opens the video offer "Panel_Video".
class TurboUp final : public engine::Component {
  TW_COMPONENT(TurboUp)
 public:
  static constexpr float turbo_seconds = 30;

  void Start() override;
  void OnPointerUp() override;

 private:
  engine::Routine Expire();
  bool taken_ = false;
};

/// A turbo pickup from "Icons/Turbo2Up" at world point `at`, its hint shown at once when
/// `show_hint` (what an insect boss leaves). nullptr without the template.
engine::GameObject* DropTurboPickup(engine::Vec3 at, bool show_hint);

/// What the layers below ask of the turbo, answered by the button of the running game scene.
class TurboButtonHooks final : public TurboHooks {
 public:
  void ApplyTurboTime(float seconds) override;
  void ResetTurboTime() override;
  float TimeAmount() const override;
};

}  // namespace game
