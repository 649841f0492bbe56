/*
 * Decides from the guide flags which lesson applies, then opens or closes its dialogue and may
 * create a pointer hand. Where a step is recorded, the dialogue canvas's script sets the flag
 * "Guide" + step; second flags such as "GuideSprint2" are set here once the player has acted. The
 * flags keep a finished lesson from running again.
 */
#include "guide/lessons.h"

#include <string>
#include <string_view>

#include "core/state/game_state.h"
#include "guide/dialogues.h"
#include "guide/pointer_hands.h"
#include "core/subsystem_hooks.h"

namespace game {

void MergeLesson(GuideFlags& flags) {
  if (flags.Flag("GuideMerge") != 0) return;
  flags.Set("GuideMerge", 1);
  CloseDialogue("Panel_Dialogue_Merge", "Merge");
}

engine::GameObject* SprintLessonOnRun(const GuideFlags& flags, engine::GameObject& copy) {
  // The recording inside ShowOnlyDialogue sets this flag, so later runs skip the lesson although
  // nothing is set here.
  if (flags.Flag("GuideSprint") != 0) return nullptr;
  ShowOnlyDialogue("Panel_Dialogue_Sprint", "Panel_Dialogue_Run", "Sprint");
  engine::GameObject* hand = NewPointerHand(copy.position());
  if (hand) PointerTo(hand, "static", copy.position(), {0, 0, 0});
  return hand;
}

engine::GameObject* SprintLessonInvite(const GuideFlags& flags, engine::Vec3 at) {
  if (flags.Flag("GuideSprint2") != 0 || flags.Flag("GuideMenu") != 0 || flags.Flag("GuideWelcome") != 1) return nullptr;
  return NewPointerHand(at);
}

void SprintLessonDone(GuideFlags& flags) {
  if (flags.Flag("GuideSprint2") != 0) return;
  flags.Set("GuideSprint2", 1);
  HideDialogue("Panel_Dialogue_Sprint");
}

engine::GameObject* BoxLandedLesson(const GuideFlags& flags, engine::Vec3 box_position) {
  if (flags.Flag("GuideWelcome") != 1) return nullptr;
  // Recording here would set "GuideMerge" to 1, and MergeLesson would then return before closing
  // the dialogue.
  if (flags.Flag("GuideMerge") == 0) ShowDialogue("Panel_Dialogue_Merge", "Merge", false);
  if (flags.Flag("GuideRun") == 0) return NewPointerHand({box_position.x, box_position.y - 0.4f, 0});
  return nullptr;
}

bool ShopClosedLesson(GuideFlags& flags) {
  if (flags.Flag("GuideLastBuyed") != 0) return false;
  flags.Set("GuideStore2", 1);
  if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Dialogue_LastBuyed")) {
    SetActiveWithParent(panel, true);
    if (engine::GameObject* canvas = panel->parent()) Hooks().guide().GuideViewed(*canvas, "LastBuyed");
  }
  return true;
}

void LastBuyedLessonDone(GuideFlags& flags, engine::GameObject* dialogue) {
  if (flags.Flag("GuideLastBuyed2") != 0) return;
  flags.Set("GuideLastBuyed2", 1);
  // The check matters because closing also shuts the parent canvas, which may be showing another
  // panel.
  if (dialogue && dialogue->activeInHierarchy()) SetActiveWithParent(dialogue, false);
}

namespace {

constexpr NewMotoGuideStep kNewMotoSteps[] = {
    {"Menu", 9, "Panel_Dialogue_Menu"},         {"Meteorology", 6, "Panel_Dialogue_Meteorology"},
    {"Mission", 7, "Panel_Dialogue_Missions"},  {"Roulette", 8, "Panel_Dialogue_Roulette"},
    {"Wheels", 10, "Panel_Dialogue_Wheels"},    {"Screws", 15, "Panel_Dialogue_Screws"},
};

}  // namespace

// Table order decides, not the lowest threshold. With no flags set, 9 models give Menu; 8 models
// fail Menu (9) and give Meteorology (6), and once that is recorded the next call gives Mission
// (7).
const NewMotoGuideStep* DueNewMotoGuideStep(const GameState& game) {
  for (const NewMotoGuideStep& s : kNewMotoSteps)
    if (game.progress.unlock_motos >= s.unlocked && game.guide_flags.Flag(std::string("Guide") + s.step) == 0) return &s;
  return nullptr;
}

void NewMotoClosedLesson(GameState& game, double now) {
  const NewMotoGuideStep* due = DueNewMotoGuideStep(game);
  if (!due) return;
  // A missing panel makes ShowDialogue return false, so nothing is recorded and the timer keeps
  // its value. With `now` at 100.7 the timer becomes 99.
  if (ShowDialogue(due->panel, due->step, true) && std::string_view(due->step) == "Meteorology")
    game.timers.next_insect = static_cast<int>(now) - 1;  // the first weather event comes at once
}

}  // namespace game
