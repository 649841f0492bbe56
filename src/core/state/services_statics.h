// The games-services flags shared by the loading scene, the save routine and the games-services
// scripts. One copy per process.
#pragma once

namespace game {

struct ServicesScriptStatics {
  ServicesScriptStatics();  // "ServicesAllow" takes its new-game value

  bool services_allow = false;       // the player allows the games service (saved as "ServicesAllow")
  bool services_on = true;           // signed in, or sign-in still under way
  bool services_is_saving = false;   // the open saved-game request is a write
  bool services_is_running = false;  // a cloud transfer or a save of the game is under way
  int services_run = 0;              // start-up cloud read: 0 not finished, 1 read, 2 not available

  /// The flags of the current process.
  static ServicesScriptStatics& Current();
};

}  // namespace game
