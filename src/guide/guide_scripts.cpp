/*
 * Turns a guide step's name into a recorded flag, a usable control and a pointer at it. Both
 * canvas scripts pass their step to RecordGuideStep, which reports and flags it the first time,
 * then runs Unlock on every call. The dialogue canvas leaves the game running, while the guide
 * canvas ties the time scale to its own activation: OnEnable stops the game and OnDisable releases
 * it. Without a running game no step is recorded.
 */
#include "guide/guide_scripts.h"

#include "core/reports.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "guide/pointer_hands.h"

namespace game {

namespace {

/// The child at position `k` of `control`, or nullptr.
engine::GameObject* ChildOf(const engine::Ref<engine::GameObject>& control, std::size_t k) {
  // An unset reference or too few children gives nullptr, which PointAt accepts; index 2 needs at
  // least three children.
  engine::GameObject* g = control.get();
  return g && k < g->childCount() ? g->GetChild(k) : nullptr;
}

void Activate(const engine::Ref<engine::GameObject>& control) {
  if (engine::GameObject* g = control.get()) g->SetActive(true);
}

/// The button of `control` takes taps again.
void EnableButton(const engine::Ref<engine::GameObject>& control) {
  if (engine::GameObject* g = control.get())
    if (auto* button = g->GetComponent<engine::Button>()) button->set_enabled(true);
}

/// A static pointer on `pointer` (a fixed marker or a created hand), shown for 2 s of real time.
void PointAt(engine::GameObject* pointer) {
  if (pointer) PointerTo(pointer, "static", pointer->position(), {0, 0, 0});
}

/// The unlock of one step: the control made usable, then the pointer at it, and what else the step
/// does.
void Unlock(GameState& game, const GuideControls& c, const std::string& step, GuideCanvas canvas) {
  // For several steps the dialogue canvas takes the pointer from a fixed child of the control, the
  // guide canvas from a named marker. A step with no branch, such as "Sprint", is recorded without
  // unlocking anything.
  const bool dialogue = canvas == GuideCanvas::kDialogue;
  auto marker = [](const char* name) { return engine::GameObject::Find(name); };
  if (step == "Store") {
    Activate(c.button_store);
    PointAt(marker("UIPointerHand_Shop"));
  } else if (step == "Wheels") {
    Activate(c.box_wheels);
    PointAt(dialogue ? ChildOf(c.box_wheels, 2) : marker("UIPointerHand_Wheels"));
  } else if (step == "Screws") {
    // Only the button component is switched on; the object's active state is left alone, unlike in
    // the steps that call Activate.
    EnableButton(c.box_screws);
    PointAt(dialogue ? ChildOf(c.box_screws, 2) : marker("UIPointerHand_Screws"));
  } else if (step == "Menu") {
    EnableButton(c.box_level);
    PointAt(dialogue ? ChildOf(c.box_level, 3) : marker("UIPointerHand_Level"));
  } else if (step == "Turbo") {
    Activate(c.button_turbo);
    PointAt(marker("UIPointerHand_Turbo"));
  } else if (step == "LastBuyed") {
    Activate(c.button_lastbuyed);
    PointAt(dialogue ? ChildOf(c.button_lastbuyed, 4) : marker("UIPointerHand_LastBuyed"));
  } else if (step == "Garbage") {
    Activate(c.button_garbage);
    // The hand is created at the bin's own position, so without a bin there is no pointer.
    if (engine::GameObject* bin = engine::GameObject::Find("garbage"))
      if (engine::GameObject* hand = NewPointerHand(bin->position())) PointerTo(hand, "static", bin->position(), {0, 0, 0});
    if (dialogue) Hooks().board().CheckNoPossibleMovement();
  } else if (step == "Mission") {
    Activate(c.button_flag);
    Hooks().events().SetFlagAlert(game);
    PointAt(dialogue ? ChildOf(c.button_flag, 0) : marker("UIPointerHand_Mission"));
  } else if (step == "Roulette") {
    Activate(c.button_roulette);
    Hooks().events().SetRouletteAlert(game);
    PointAt(dialogue ? ChildOf(c.button_roulette, 1) : marker("UIPointerHand_Roulette"));
  } else if (step == "Meteorology") {
    // The weather lesson's event comes at once.
    if (game.guide_flags.Flag("GuideMeteorology2") == 0) game.timers.next_insect = 0;
  }
}

/// The canvas of the guide panels opens and shuts the game time with it.
void HoldGameTime(bool hold) { engine::GameTime().timeScale = hold ? 0 : 1; }

}  // namespace

void RecordGuideStep(GameState& game, const GuideControls& controls, const std::string& step, GuideCanvas canvas) {
  const std::string key = "Guide" + step;
  // "Store" gives the key "GuideStore"; once that flag is 1, a repeat sends no second event.
  if (game.guide_flags.Flag(key) == 0) {
    SendProgressEvent(key, game);
    game.guide_flags.Set(key, 1);
  }
  // The step's own flag is already 1 here, so the Meteorology branch has to test the separate
  // "GuideMeteorology2".
  Unlock(game, controls, step, canvas);
}

// ---- the dialogue canvas -------------------------------------------------------------------------

void Dialogue::GuideViewed(const std::string& step) {
  if (GameState* game = RunningGame()) RecordGuideStep(*game, controls, step, GuideCanvas::kDialogue);
}

void Dialogue::OnEnable() {
  if (engine::GameObject* level = controls.panel_level.get()) level->SetActive(false);
}

// ---- the guide canvas ----------------------------------------------------------------------------

void ManagementGuide::GuideViewed(const std::string& step) {
  if (GameState* game = RunningGame()) RecordGuideStep(*game, controls, step, GuideCanvas::kGuide);
  // Triggers OnDisable, which restarts the game time, and happens even when no game is running.
  gameObject()->SetActive(false);
}

void ManagementGuide::RewardMoto() {
  GameState* game = RunningGame();
  if (!game || game->guide_flags.Flag("GuideWelcome") != 0) return;
  for (int i = 0; i < 2; ++i) Hooks().board().Allocate("Moto1", "Box5", "", 0, false, false);
}

engine::Routine ManagementGuide::ScheduleOpenStore() {
  // Real time, because a guide panel may hold the time scale at 0 meanwhile.
  co_await engine::WaitRealtime(5);
  GameState* game = RunningGame();
  if (!game || game->guide_flags.Flag("GuideStore") != 0) co_return;
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Guide_Store");
  // Shut and opened again, so that the canvas's opening runs once more.
  gameObject()->SetActive(false);
  // Shutting an open canvas lets OnDisable set the time scale to 1; this opening sets it to 0
  // again, also after GuideHidden had released it.
  gameObject()->SetActive(true);
  if (panel) panel->SetActive(true);
}

void ManagementGuide::GuideHidden() {
  if (auto* veil = gameObject()->GetComponent<engine::Image>()) veil->set_enabled(false);
  // The canvas stays active, so OnDisable does not run and the time scale must be released here.
  HoldGameTime(false);
}

void ManagementGuide::OnEnable() {
  if (auto* veil = gameObject()->GetComponent<engine::Image>()) veil->set_enabled(true);
  HoldGameTime(true);
  if (engine::GameObject* level = controls.panel_level.get()) level->SetActive(false);
}

void ManagementGuide::OnDisable() { HoldGameTime(false); }

}  // namespace game
