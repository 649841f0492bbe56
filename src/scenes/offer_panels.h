// The board's two offers: "Panel_MoneyBox" (a money box opened on the board: its sum, doubled by a
// watched video) and "Panel_Video" (the boss insect's reward for a watched video), both driven by
// VideoRewarded.
#pragma once

#include "engine/core/game_object.h"

namespace game {

void BuildOfferPanels(engine::GameObject* canvas);

}  // namespace game
