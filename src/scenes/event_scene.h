// The timed events' part of the game scene and their templates: the insects' path
// "RoadLine_Insects" with its seven points, the 20 weather places under "meteorology" on the road,
// the events' routines on "pista2", the banner of the main screen, the three insect templates
// "Insects/Abeja", "Insects/Avispa", "Insects/Mosquito" with the bosses' glow materials, and the
// turbo pickup "Icons/Turbo2Up".
#pragma once

namespace engine {
class Resources;
}

namespace game {

/// Registers the insect and pickup templates and the glow materials (once per process).
void RegisterEventTemplates(engine::Resources& resources);
/// Builds the path, the weather places, the banner and the events' script; after the board and
/// the main screen's interface (it lays the places along "RoadLine2").
void BuildEventScene();

}  // namespace game
