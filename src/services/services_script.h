// The games service: the player signs in when the store allows it, a copy of the saved game lives
// in the service's cloud, achievements advance and seven leaderboards receive scores.
//
// ServicesScript keeps the connect button's look, reports scores, and opens the service's
// achievements and leaderboards screens (or "Panel_ConnectServices" for a player who is not
// signed in); SwitchConnection signs in or out. GoogleServicesScript, on a persistent object the
// loading scene makes, starts the service once per run after the first scene has loaded, signs
// in, moves the saved-game string to and from the cloud and turns progress into achievements.
// The flags the loading scene and the save routine poll are ServicesScriptStatics
// (core/state/services_statics.h).
//
// The service answers on its own thread; every answer's work is queued on the main thread, so
// the flags are only ever touched there.
#pragma once

#include <cstdint>
#include <string>

#include "core/subsystem_hooks.h"
#include "engine/core/component.h"

namespace game {

namespace games {
class SimulatedGamesService;
}

/// The name of the cloud saved game.
inline constexpr const char* kCloudSavedGameName = "Trundlewick";

class ServicesScript : public engine::Component {
  TW_COMPONENT(ServicesScript)
 public:
  /// A score for the leaderboard `leaderboard` (its identifier); nothing unless signed in.
  static void ReportScore(std::int64_t score, const std::string& leaderboard);
  /// The connect button: signs out a signed-in player; otherwise (where the store has the
  /// service) signs in and restarts the game through the loading scene, which waits for the
  /// cloud copy.
  static void SwitchConnection();
  /// The service's achievements / leaderboards screen; "Panel_ConnectServices" when not signed in.
  static void ShowAchievements();
  static void ShowLeaderbords();
  /// The connect button "Button_Services" in its signed-in (green, "conectado") or signed-out
  /// (white, "conectar") look.
  static void Connected();
  static void Disconnected();
  /// True when the local user is signed in to the service now.
  static bool SignedIn();
  /// False on the stores that have no games service ("oppo", "amazon").
  static bool StoreHasServices();
};

class GoogleServicesScript final : public ServicesScript {
  TW_COMPONENT(GoogleServicesScript)
 public:
  /// Makes the service once per run (a client with saved games, activated), finds the connect
  /// button, then signs in.
  static void Initialize();
  static void SignIn();
  /// Opens the cloud saved game to read it into `playerpref_data` (false) or to write
  /// `playerpref_data` as it is now (true), sealed (services/cloud_copy.h). A copy read that fails
  /// its seal leaves `playerpref_data` as it was, with a log line. Not signed in: nothing is opened
  /// and `services_run` becomes 2.
  static void OpenSave(bool saving);
  /// Achievement progress `name` (see services/achievements.h); nothing unless signed in.
  static void ReportProgress(const std::string& name, int num, double total);
  /// The run's service, nullptr until Initialize made it.
  static games::SimulatedGamesService* platform();

  /// A restart's second copy removes itself; the first stays for the run.
  void Awake() override;
  /// After the first scene has loaded: the service starts when the player allows it and the
  /// store has it.
  void Start() override;
  /// The cloud transfer under way ends before the game's own quit save, and that save's cloud
  /// write ends before the process does.
  void OnApplicationQuit() override;
};

/// The games service for the layers below.
class GamesServicesHooks final : public GamesServiceHooks {
 public:
  void ReportScore(std::int64_t score, const std::string& leaderboard) override;
  void ReportProgress(const std::string& name, int num, double total) override;
  void OpenSave(bool saving) override;
  bool HasLeaderboards() const override { return true; }
  void ShowLeaderboards() override;
  void ShowAchievements() override;
  void SwitchConnection() override;
  void Connected() override;
  void Disconnected() override;
};

}  // namespace game
