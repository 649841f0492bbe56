// How far the player has come: the level, the counters of the statistics and leaderboards, and
// the contents of the boxes the board hands out, which follow the newest discovered models.
//
// New-game values: the field table of the "others" record (core/saved_records.cpp).
#pragma once

#include <string>

namespace game {

struct Progress {
  int level = 0;
  float level_progress = 0;  // 0..1 towards the next level
  int unlock_motos = 0;      // models discovered (the first is known from the start)
  double merges_done = 0, videos_seen = 0, smashed_insects = 0, sprints_done = 0;

  std::string free_box;      // model in the periodic free box
  std::string rewarded_box;  // model in a rewarded box
  std::string money_box;     // model whose price a money box pays
};

}  // namespace game
