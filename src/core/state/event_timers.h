// The game's timers in whole game seconds (due when the game time exceeds the field; re-armed with
// the truncated game time plus the period) and the state of the running timed events: insect
// waves, weather, the interstitial and the idle hints.
#pragma once

#include <string>
#include <vector>

#include "core/state/guide_flags.h"

namespace game {

struct EventTimers {
  // ---- insect waves and weather: the first at 25 s, then every 45 s ----
  int next_insect = 25, next_insect_secs = 45;
  std::vector<int> insects;  // instance identifiers of the wave's minions still flying
  int insects_amount = 10;
  bool insect_reward = false, creating_insects = false, insect_killed = false;
  std::string meteorology_name;  // "", "Rain" or "Snow" while a weather event runs

  // ---- interstitial: armed first at 120 s, then every 120 s ----
  bool show_interstitial = false;
  int next_interstitial = 120, next_interstitial_secs = 120;

  // ---- idle hints ----
  int next_pointer = 5, next_pointer_secs = 10;
  int next_pointer_store = 30, next_pointer_store_secs = 60;
  int next_pointer_turbo = 60, next_pointer_turbo_secs = 60;
};

/// After a player action the next idle hint waits `next_pointer_secs` (2 s during the early guide,
/// until "GuideInsects" or "GuideMenu" is 1), counted from the game time `now`.
void DelayPointer(EventTimers& timers, const GuideFlags& flags, double now);

}  // namespace game
