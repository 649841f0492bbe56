// The guide's lessons as the game's controls meet them: the first merge ends the merge lesson, a
// run starts the sprint lesson and a sprint ends it, a box that lands on a board still being taught
// shows the merge dialogue and a hand, closing the shop opens the last-bought lesson, and closing
// the new-moto panel offers the step the discovered models have reached. Each takes the guide flags
// it reads and sets; the scripts that call them keep their own objects.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace game {

struct GameState;
struct GuideFlags;

/// The first merge after the introduction: "GuideMerge" becomes 1 and the merge dialogue closes
/// (recorded). Nothing once merging has been taught.
void MergeLesson(GuideFlags& flags);

/// A run has started with the copy `copy`: while sprinting is untaught the sprint lesson shows its
/// dialogue (as the only one) and a hand on the copy for 2 s of real time. Returns the hand, which
/// the copy's movement carries along; nullptr when no lesson is due.
engine::GameObject* SprintLessonOnRun(const GuideFlags& flags, engine::GameObject& copy);
/// A finished sprint while the player has not sprinted yet invites another tap with a hand on the
/// copy at `at` (not once the menu is taught, nor during the introduction). The hand, or nullptr.
engine::GameObject* SprintLessonInvite(const GuideFlags& flags, engine::Vec3 at);
/// The player sprinted: the sprint lesson ends ("GuideSprint2" 1) and its dialogue closes.
void SprintLessonDone(GuideFlags& flags);

/// A box has landed at `box_position` after the introduction: the merge dialogue while merging is
/// untaught (not recorded), and a hand under the box while running is untaught (returned).
engine::GameObject* BoxLandedLesson(const GuideFlags& flags, engine::Vec3 box_position);

/// The shop has closed: while the last-bought button is untaught the shop lesson ends
/// ("GuideStore2" 1) and the last-bought lesson opens its dialogue (recorded). True when it did.
bool ShopClosedLesson(GuideFlags& flags);
/// The last-bought button was used: its lesson ends ("GuideLastBuyed2" 1) and its dialogue
/// `dialogue` closes when it is open.
void LastBuyedLessonDone(GuideFlags& flags, engine::GameObject* dialogue);

/// A guide step offered when the new-moto panel closes: its name, the discovered models it waits
/// for and its dialogue panel.
struct NewMotoGuideStep {
  const char* step;
  int unlocked;
  const char* panel;
};
/// The step a closing offers: the first, in the panel's order (Menu, Meteorology, Mission,
/// Roulette, Wheels, Screws), whose flag is 0 and whose threshold `unlock_motos` has reached;
/// nullptr when none is due.
const NewMotoGuideStep* DueNewMotoGuideStep(const GameState& game);
/// Closing the new-moto panel: at most one due step shows its dialogue (recorded); a step whose
/// panel is missing waits for the next closing. The weather lesson brings the first weather event
/// at once.
void NewMotoClosedLesson(GameState& game, double now);

}  // namespace game
