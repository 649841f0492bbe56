// The counters that the screws, wheels, level and effects write to, and the receivers where the
// reward particles arrive.
#pragma once

namespace game {

/// Call after the main screen's interface is built. Adds the counters it lacks ("display_screws",
/// "display_wheels", "Box_level" with "display_level" and "progress_level", the factor labels
/// "display_earning", "display_speed", "display_discount"), the receivers at the counters
/// ("particle_money_collision", "particle_level_collision" in the world, following "Box_money"
/// and "display_level"; "particle_screws_collision" and "particle_money_panel_collision" in the
/// interface canvas "Canvas_Receivers", following "display_screws" and "Box_money"), and points
/// the game manager on "pista2" at them and at the effect templates.
void BuildCounters();

}  // namespace game
