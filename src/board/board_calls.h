// Small shared steps of the board and track scripts: the sound switch, reports to the games
// service, the guide's dialogue panels and pointer hands, and the see-through look of a board
// moto whose copy runs. Calls into subsystems built around the board go through the game
// manager's links and do nothing while a link is empty.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"

namespace engine {
class AudioSource;
}

namespace game {

class ManagementApp;

namespace board {

/// Sound effects are switched on (`settings_sounds` is 1).
bool SoundsOn();
/// Plays `source` from the start when sound effects are on; with `restart` a sound still
/// playing is stopped first. Nothing when the source is missing or sounds are off.
void PlayEffectSound(engine::AudioSource* source, bool restart = false);

/// Achievement progress (`ReportProgress`(name, num, total)) through the games-service link.
void ReportProgress(const std::string& name, int num, double total);
/// A score to the leaderboard whose identifier the build configuration holds under
/// "games_services.leaderboards." + `board` ("leaderboard_mergers_made").
void ReportLeaderboard(std::string_view board, double score);

/// Sends the analytics event `name` with the player's five progress fields: "language" (the
/// device's system language), "level", "motos" (`unlock_motos`), "merge" (`merges_done`) and
/// "videos" (`videos_seen`).
void SendProgressEvent(const std::string& name, const ManagementApp& m);

/// The first object named `name` below `root` (its children, depth first), active or not.
engine::GameObject* FindBelow(engine::GameObject& root, std::string_view name);

/// A new pointer hand from "Icons/PointerHand" at `at` (nullptr when the template is missing).
engine::GameObject* NewPointerHand(engine::Vec3 at = {});

/// Shows the dialogue panel `panel_name` (searched among inactive objects too) and its canvas;
/// with `record` the step is recorded on the canvas's dialogue script. False when there is no
/// such panel (nothing is shown then).
bool ShowDialogue(std::string_view panel_name, const std::string& step, bool record);
/// Deactivates the active object `name` and its parent (a dialogue panel and its canvas).
void HideDialogue(std::string_view name);

/// Children 1, 2 and 3 of a board moto (its picture's parts) take the see-through material
/// while its copy runs, and a new opaque sprite material when the run ends.
void SetPartsSeeThrough(engine::GameObject& moto, bool see_through);

}  // namespace board
}  // namespace game
