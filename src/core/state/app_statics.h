// The game manager's per-process statics: one copy per process, they survive scene loads. The
// money tables (`final_letters`, `money_letters`, `money_letters_total`, `money_persec_letters`)
// come from MoneyTables, so the money jobs take this object as it is.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/letter_money.h"
#include "engine/core/ref.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"

namespace game {

class ManagementApp;

// The saved members start with the new-game values of the saved records' field tables
// (core/saved_records.cpp).
struct ManagementAppStatics : MoneyTables {
  ManagementAppStatics();

  std::string installer_name;   // short store name ("google", "amazon", ...)
  int settings_sounds = 0;      // 1 = sound effects on
  int settings_music = 0;       // 1 = music on
  std::string playerpref_data;  // the five records joined by '#'; also the cloud copy, unsealed
  double play_time = 0;         // freshness counter of the saved game (game seconds, summed)
  bool ads = false;             // banners and interstitials shown

  // ---- the process around the statics (not saved) ----
  std::unique_ptr<engine::SecurePrefs> prefs;       // the secure settings store, open from the step before the first scene
  std::optional<engine::BuildConfig> build_config;  // assets/config/build.json
  bool before_first_scene_done = false;
  bool first_scene_loaded = false;
  bool last_save_failed = false;         // the last save of this process did not reach the disk
  std::vector<int> save_notices_shown;  // the kinds of failed save the player has been told of
  engine::Ref<ManagementApp> manager;  // the game manager of the game scene, while it lives
};

/// The statics of the current process.
ManagementAppStatics& AppStatics();

}  // namespace game
