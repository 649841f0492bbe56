// The rewards that bring the player back: the missions and what they sell for screws, the prize
// wheel's daily videos, the seven-day calendar and the minutes away for the offline earnings.
//
// New-game values of the saved members: the field table of the "others" record
// (core/saved_records.cpp).
#pragma once

#include <optional>
#include <string>

#include "core/state/tables.h"

namespace game {

struct Rewards {
  // ---- missions: progress towards each goal, and the goals ----
  int mission_unlock = 0, mission_merge = 0, mission_smash = 0, mission_watch = 0;
  static constexpr int max_mission_unlock = 1, max_mission_merge = 100, max_mission_smash = 50, max_mission_watch = 5;
  int alert_flag = 0;  // a mission can be claimed
  // What the missions panel still sells (true: not bought yet).
  bool exchange_line1 = false, exchange_line2 = false;
  bool exchange_slot1 = false, exchange_slot2 = false, exchange_slot3 = false;

  // ---- prize wheel ----
  int roulette_pending_videos = 0;  // spins for a video left today

  // ---- daily rewards ----
  IntTable fidelity_reward_status;                  // "Fidelity" + day → state
  std::optional<std::string> last_connection_date;  // "MM/dd/yyyy"; absent until the first online start

  // ---- offline earnings ----
  int total_minutes = 0;  // minutes since the last save, worked out when the scene starts
  static constexpr int max_minutes_bonification = 120;  // offline earnings count at most this many minutes
  static constexpr int min_minutes_bonification = 5;    // ... and are offered only above this many
};

}  // namespace game
