// Every sound of the game, synthesised in code when the game starts: the effects (merge, box,
// purchase, laps, insects, weather, rewards, interface) and the three music loops (the game
// music, the turbo music and the music of the animated introduction).
#pragma once

#include <map>
#include <string>

#include "engine/audio/synth.h"

namespace game {

/// Effects are mono at this rate (they are short and mostly below 8 kHz).
inline constexpr int kEffectSampleRate = 22050;
/// Music is mono at this rate, so the hi-hats and bells keep their sparkle.
inline constexpr int kMusicSampleRate = 32000;

/// Every clip by name: the effects "merge", "open_box", "buy", "discard", "lap", "sprint",
/// "level", "fireworks", "needle_tick", "insect_buzz_abeja", "insect_buzz_avispa",
/// "insect_buzz_mosquito", "smash", "rain", "snow", "collect", "click", "reward", "new_moto",
/// "error", the introduction's "intro_whoosh", "intro_title" and "intro_go", and the loops
/// "music_game", "music_turbo", "music_intro". The buzzes, rain, snow and music are made to loop
/// (`loop` true). Deterministic; about 80 ms on one core (release build).
std::map<std::string, engine::AudioClipData> BuildSoundLibrary();

}  // namespace game
