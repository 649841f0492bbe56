// The effect templates of the game ("Effects/Particle_Money_Display", "Effects/Popup_Text_Money",
// ...: every effect ShowParticle plays, the level stars, and the reward flights that the panels
// hold), and the references of ParticleEffects to them.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Resources;
}

namespace game {

class ParticleEffects;

/// Registers every effect template under "Effects/" + its name. Once per process.
void RegisterEffectTemplates(engine::Resources& resources);

/// Points the template references of `effects` (`popup_text_money`, `particle_level`, ...) at the
/// templates and its two receivers at the scene objects "particle_money_collision" and
/// "particle_level_collision" (found also when inactive).
void ConnectEffects(ParticleEffects& effects);

/// A panel's reward flight under `parent` at `anchored` (canvas units from the parent's centre):
/// kind "screws" gives the scene object "Particle_Screws" flying to the screws counter (it counts
/// up when it arrives), kind "money" gives "Particle_Money" flying to the money counter. Play it
/// with PlayRewardFlight (ui/effects.h). nullptr for another kind.
engine::GameObject* AddRewardFlight(const char* kind, engine::GameObject* parent, engine::Vec2 anchored = {0, 0});

}  // namespace game
