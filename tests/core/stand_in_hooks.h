// Test stand-ins for the subsystems a test watches or replaces: each hands the calls it receives
// to the test's functions, and a call the test does not take goes to what the game itself would
// do (the board and the shop of the game, or the do-nothing default of a subsystem not built yet).
//
//   StandIn<GamesServiceCalls>().report_progress = [&](const std::string& name, int, double) { ... };
//
// installs the stand-in in the current process (or in `hooks`) once and returns it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/animated_init.h"
#include "board/board_hooks.h"
#include "events/rewards/reward_alerts.h"
#include "guide/guide_hooks.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "shop/shop_hooks.h"

namespace game::testing {

struct BoardCalls final : BoardHooks {
  std::function<std::vector<BoardMotoEarning>()> board_motos;
  std::function<void(GameState&)> set_up_board;
  std::function<void()> clear_board;
  // The arguments come in the order of Allocate: moto, box, letter, price, queue, priority. The
  // result goes back to the caller, so the test decides whether the allocation succeeded.
  std::function<bool(const std::string&, const std::string&, const std::string&, float, bool, bool)> allocate;
  InventoryHooks game;

  std::vector<BoardMotoEarning> BoardMotos() const override { return board_motos ? board_motos() : game.BoardMotos(); }
  void SetUpBoard(GameState& g) override { set_up_board ? set_up_board(g) : game.SetUpBoard(g); }
  void ClearBoard() override { clear_board ? clear_board() : game.ClearBoard(); }
  bool Allocate(const std::string& moto, const std::string& box, const std::string& letter, float price, bool queue,
                bool priority) override {
    return allocate ? allocate(moto, box, letter, price, queue, priority)
                    : game.Allocate(moto, box, letter, price, queue, priority);
  }
  // Has no test function: the game's own check answers, even when the other board calls are
  // replaced.
  bool CheckNoPossibleMovement() override { return game.CheckNoPossibleMovement(); }
};

struct ShopCalls final : ShopHooks {
  std::function<void(const std::string&, const std::string&)> increment_moto_money;
  std::function<void()> refresh_last_buyed, refresh_moto_shop;
  ShopListsHooks game;

  void IncrementMotoMoney(GameState& g, const std::string& moto, const std::string& letter) override {
    increment_moto_money ? increment_moto_money(moto, letter) : game.IncrementMotoMoney(g, moto, letter);
  }
  void RefreshLastBuyed() override { refresh_last_buyed ? refresh_last_buyed() : game.RefreshLastBuyed(); }
  void RefreshMotoShop() override { refresh_moto_shop ? refresh_moto_shop() : game.RefreshMotoShop(); }
};

// There is no game version behind this one: with no function set, applying or resetting turbo time
// does nothing.
struct TurboCalls final : TurboHooks {
  std::function<void(float)> apply_turbo_time;
  std::function<void()> reset_turbo_time;
  // What TimeAmount reports. The test sets it by hand; neither ApplyTurboTime nor ResetTurboTime
  // changes it, so a test that needs the amount to follow must update it in its functions.
  float time_amount = 0;

  float TimeAmount() const override { return time_amount; }

  void ApplyTurboTime(float seconds) override {
    if (apply_turbo_time) apply_turbo_time(seconds);
  }
  void ResetTurboTime() override {
    if (reset_turbo_time) reset_turbo_time();
  }
};

struct AdsCalls final : AdsHooks {
  std::function<void()> show_banner, show_interstitial, show_rewarded_video;
  std::function<bool()> is_loaded_rewarded_video;
  std::function<int()> check_show_rewarded_video;

  void ShowBanner() override {
    if (show_banner) show_banner();
  }
  void ShowInterstitial() override {
    if (show_interstitial) show_interstitial();
  }
  void ShowRewardedVideo() override {
    if (show_rewarded_video) show_rewarded_video();
  }
  // Without a test function no video is loaded. The first operand guards the second, since calling
  // an empty std::function throws.
  bool IsLoadedRewardedVideo() override { return is_loaded_rewarded_video && is_loaded_rewarded_video(); }
  // −1 is the answer when the test has set nothing, so a test that wants another result has to
  // supply the function.
  int CheckShowRewardedVideo() override { return check_show_rewarded_video ? check_show_rewarded_video() : -1; }
};

struct GamesServiceCalls final : GamesServiceHooks {
  std::function<void(std::int64_t, const std::string&)> report_score;
  std::function<void(const std::string&, int, double)> report_progress;
  std::function<void(bool)> open_save;
  std::function<void()> show_leaderboards;
  std::function<void()> switch_connection, show_achievements, connected, disconnected;

  void ReportScore(std::int64_t score, const std::string& leaderboard) override {
    if (report_score) report_score(score, leaderboard);
  }
  void ReportProgress(const std::string& name, int num, double total) override {
    if (report_progress) report_progress(name, num, total);
  }
  // Names the base class so that its default runs; an unqualified call would come back to this
  // override and never end.
  void OpenSave(bool saving) override { open_save ? open_save(saving) : GamesServiceHooks::OpenSave(saving); }
  // Setting `show_leaderboards` does two things: it receives the call and it makes the game see
  // leaderboards as available. A test for a service without them leaves it empty.
  bool HasLeaderboards() const override { return static_cast<bool>(show_leaderboards); }
  void ShowLeaderboards() override {
    if (show_leaderboards) show_leaderboards();
  }
  void SwitchConnection() override {
    if (switch_connection) switch_connection();
  }
  void ShowAchievements() override {
    if (show_achievements) show_achievements();
  }
  void Connected() override {
    if (connected) connected();
  }
  void Disconnected() override {
    if (disconnected) disconnected();
  }
};

// Without a function the step goes to a DialogueHooks owned here, so the real guide reacts to it.
struct GuideCalls final : GuideHooks {
  std::function<void(engine::GameObject&, const std::string&)> guide_viewed;
  DialogueHooks game;

  void GuideViewed(engine::GameObject& canvas, const std::string& step) override {
    guide_viewed ? guide_viewed(canvas, step) : game.GuideViewed(canvas, step);
  }
};

// Two kinds of fallback: the three alerts go to the game's RewardAlerts, while insects and
// meteorology are dropped when the test does not take them.
struct EventCalls final : EventHooks {
  std::function<void(GameState&)> set_fidelity_alert, set_flag_alert, set_roulette_alert;
  std::function<void(GameState&, const std::string&)> start_insects;
  std::function<void(GameState&)> start_meteorology, stop_meteorology;

  void StartInsects(GameState& g, const std::string& insect) override {
    if (start_insects) start_insects(g, insect);
  }
  void StartMeteorology(GameState& g) override {
    if (start_meteorology) start_meteorology(g);
  }
  void StopMeteorology(GameState& g) override {
    if (stop_meteorology) stop_meteorology(g);
  }

  void SetFidelityAlert(GameState& g) override { set_fidelity_alert ? set_fidelity_alert(g) : game.SetFidelityAlert(g); }
  void SetFlagAlert(GameState& g) override { set_flag_alert ? set_flag_alert(g) : game.SetFlagAlert(g); }
  void SetRouletteAlert(GameState& g) override { set_roulette_alert ? set_roulette_alert(g) : game.SetRouletteAlert(g); }

  RewardAlerts game;  // the reward buttons' badges and glows
};

// The first two calls are dropped when their function is empty; attaching the animated start falls
// back to the game's own function.
struct PanelCalls final : PanelHooks {
  std::function<void(engine::GameObject&, int)> set_bonification_minutes;
  std::function<void(engine::GameObject&, float, const std::string&)> prepare_money_box_offer;
  std::function<void(engine::GameObject&)> attach_animated_init;

  void SetBonificationMinutes(engine::GameObject& panel, int minutes) override {
    if (set_bonification_minutes) set_bonification_minutes(panel, minutes);
  }
  void PrepareMoneyBoxOffer(engine::GameObject& panel, float amount, const std::string& letter) override {
    if (prepare_money_box_offer) prepare_money_box_offer(panel, amount, letter);
  }
  void AttachAnimatedInit(engine::GameObject& manager_object) override {
    attach_animated_init ? attach_animated_init(manager_object) : game::AttachAnimatedInit(manager_object);
  }
};

namespace detail {
inline BoardHooks& Slot(SubsystemHooks& h, BoardHooks*) { return h.board(); }
inline ShopHooks& Slot(SubsystemHooks& h, ShopHooks*) { return h.shop(); }
inline TurboHooks& Slot(SubsystemHooks& h, TurboHooks*) { return h.turbo(); }
inline AdsHooks& Slot(SubsystemHooks& h, AdsHooks*) { return h.ads(); }
inline GamesServiceHooks& Slot(SubsystemHooks& h, GamesServiceHooks*) { return h.games(); }
inline GuideHooks& Slot(SubsystemHooks& h, GuideHooks*) { return h.guide(); }
inline EventHooks& Slot(SubsystemHooks& h, EventHooks*) { return h.events(); }
inline PanelHooks& Slot(SubsystemHooks& h, PanelHooks*) { return h.panels(); }
}  // namespace detail

/// The stand-in `T` of `hooks`, installed there the first time.
template <class T>
T& StandIn(SubsystemHooks& hooks = Hooks()) {
  // The cast gives null when some other implementation is installed. When `T` is already there the
  // same object comes back, so functions set through an earlier call stay in place.
  if (auto* installed = dynamic_cast<T*>(&detail::Slot(hooks, static_cast<T*>(nullptr)))) return *installed;
  auto made = std::make_unique<T>();
  // Taken before the move, which leaves `made` empty. The object itself does not move, so the
  // reference holds for as long as `hooks` keeps it and ends when that is destroyed or another one
  // takes its place.
  T& ref = *made;
  hooks.Install(std::move(made));
  return ref;
}

}  // namespace game::testing
