// How the simulated outside services of this process behave: the ad network, the consent
// service and the games service with its cloud saved game. Set by whoever starts the process
// (the scenario host, the command line); the simulated services read it when they are made.
// `services_cloud` is the world's say over the cloud's saved game: when set, the games service
// finds it in its cloud folder (services/platform/cloud_folder.h) as the run's service starts,
// sealed as the game commits it, or in the bad form `services_cloud_form` names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/runtime.h"

namespace game {

struct SimulatedServices {
  bool ads_fill = true;                      // banners, interstitials and rewarded videos available
  std::string ads_video = "watched";         // how rewarded videos end: watched | closed | failed | player
  std::string ads_consent = "not-needed";    // consent answer: needed | not-needed | fail
  bool ads_player = false;                   // the player answers the consent form on screen (a window)
  bool ads_precache = false;                 // the interstitials that load are precache ones
  bool services_signin = false;              // the games-services sign-in succeeds
  std::optional<std::string> services_cloud; // the cloud saved game's records joined by '#' ("": none; unset: as the folder has it)
  std::string services_cloud_form = "sealed";  // how they reach the cloud (services/cloud_copy.h, CloudCopyInForm)
  std::string services_read = "ok";          // how the cloud read ends: ok | fail | delay
  double services_read_delay = 0;            // seconds, for "delay"
  std::filesystem::path cloud_dir;           // the games service's cloud folder ("": the data folder's "cloud")

  /// The settings of the current process.
  static SimulatedServices& Current() { return engine::Runtime::Current().Statics<SimulatedServices>(); }
};

}  // namespace game
