// The state of one game, owned by the game manager on "pista2": made with a new game's values when
// the game scene starts, filled from the saved game, gone with the scene. Scripts reach it through
// `RunningGame()` and read or change its fields directly; what lives per process (the money
// tables, the settings, the store) is in app_statics.h.
#pragma once

#include "core/state/board_tables.h"
#include "core/state/catalogue_tables.h"
#include "core/state/economy.h"
#include "core/state/event_timers.h"
#include "core/state/guide_flags.h"
#include "core/state/progress.h"
#include "core/state/rewards.h"

namespace game {

struct GameState {
  /// A new game: every saved member takes its new-game value.
  GameState();

  CatalogueTables catalogue;
  BoardTables board;
  Economy economy;
  Progress progress;
  Rewards rewards;
  GuideFlags guide_flags;
  EventTimers timers;

  bool airplane_started = false;  // the app started without a network
  bool loaded = false;            // the saved game has been read into the tables (cleared by a restart)
};

/// The state of the running game scene's manager; nullptr while no game scene runs.
GameState* RunningGame();

}  // namespace game
