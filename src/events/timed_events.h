// The timed events of the main screen, which the frame step's event timer starts every 45 s once
// the insects have been taught: an insect wave or, once the weather has been taught, rain or snow.
// Their routines run on TimedEvents, beside the game manager on "pista2", so they live exactly as
// long as the game scene; the wave's insects and the weather's items carry scripts of their own
// (insects.h, meteorology.h).
#pragma once

#include <string>

#include "core/subsystem_hooks.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

struct GameState;

class TimedEvents final : public engine::Component {
  TW_COMPONENT(TimedEvents)
 public:
  /// The timed events of the running game scene, or nullptr.
  static TimedEvents* Running();

  /// Routine: the ten minions of `insect_name`, one every 0.5 s of real time (none while the
  /// game is paused); the first gets the guide's hand while nothing has been smashed yet.
  engine::Routine CreateInsects(std::string insect_name);
  /// Routine: 1 s of real time, then a look every 0.5 s until the wave is over; the insects
  /// lesson ends, and with no escape the boss of `insect_name` comes out.
  engine::Routine CheckInsects(std::string insect_name);
  /// Routine: the weather of `meteorology_name` for 15 steps of 1 s of real time (none while the
  /// game is paused): its falling effect, and its 20 items, one a second for ten seconds and two
  /// a second for the last five, from a random place on and round; the weather lesson ends. The
  /// weather is over once the last of its items has gone.
  engine::Routine CreateMeteorology();
  /// The weather under way ends before its 15 steps: no further items come out and the sky
  /// clears; the items on the road live out their time.
  void StopWeather() { stopped_serial_ = weather_serial_; }

 private:
  /// Counts the weather events, so that an event ends only the weather it started.
  int weather_serial_ = 0;
  int stopped_serial_ = 0;  // the weather event told to end early
};

/// An insect wave of `insect_name` in the running game scene (both routines), with its banner.
void StartInsects(GameState& game, const std::string& insect_name);
/// The weather of `game.timers.meteorology_name` in the running game scene, with its banner.
void StartMeteorology(GameState& game);
/// The weather under way in the running game scene ends early (the introduction's short snow).
void StopMeteorology(GameState& game);

}  // namespace game
