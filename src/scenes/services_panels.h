// "Panel_ConnectServices": the invitation to connect to the games service, opened instead of the
// service's achievements or leaderboards screen for a player who is not signed in. Its connect
// button signs in (the game restarts through the loading scene to read the cloud copy).
#pragma once

#include "engine/core/game_object.h"

namespace game {

void BuildConnectServicesPanel(engine::GameObject* canvas);

}  // namespace game
