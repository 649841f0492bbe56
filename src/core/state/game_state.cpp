/*
 * Applies the new-game values in the constructor body, after the members' own initialisers.
 */
#include "core/state/game_state.h"

#include "core/saved_records.h"

namespace game {

GameState::GameState() { ApplyNewGameValues({this, nullptr, nullptr}, SavedItem::Owner::kGame); }

}  // namespace game
