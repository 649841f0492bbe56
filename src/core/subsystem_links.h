// What the game manager asks of the subsystems built around it (the board, the turbo, the ads
// controller, the games service, the level and alert displays, ...). Each subsystem fills its
// entries for the process when it is set up; an entry left empty means that subsystem is not in
// this build, and the step that uses it does nothing, as a missing scene object would.
//
// The entries never hold a pointer to a scene object or script: a subsystem finds its own
// objects when called, so a filled entry stays valid across scene loads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class ManagementApp;

/// A board moto of the board's registry, as money per second sees it.
struct BoardMotoEarning {
  bool running = false;                // it has a running copy on the track
  float revenue_persec_amount = 0;     // its per-second revenue ...
  std::string revenue_persec_letter;   // ... in this letter
};

struct ManagementLinks {
  // ---- board (Inventory) ----
  /// The board motos of the registry `motos`, in registry order.
  std::function<std::vector<BoardMotoEarning>()> board_motos;
  /// The board set-up at scene start: slot objects, motos and running copies from the slot
  /// tables, then the progress bar.
  std::function<void(ManagementApp&)> set_up_board;
  /// The restart: empties the moto registry and clears "active", "moto_id" and "box" of every
  /// slot position.
  std::function<void()> clear_board;
  /// `Allocate`(moto, box kind, letter, price, queue, priority) → placed or queued.
  std::function<bool(const std::string& moto_name, const std::string& box_name, const std::string& letter,
                     float price, bool queue, bool priority)>
      allocate;

  // ---- what the board asks of the subsystems around it ----
  /// `ProgressAtMerge` of the moto a merge has just made, with the merged model's picture.
  std::function<void(engine::GameObject& new_moto, const std::string& old_moto_sprite)> progress_at_merge;
  /// `SetProgressBar`(update_images) of the board: the bar towards the next undiscovered model.
  std::function<void(bool update_images)> set_progress_bar;
  /// `IncrementMotoMoney`(moto, letter): the shop's price rise after a purchase with money.
  std::function<void(const std::string& moto_name, const std::string& letter)> increment_moto_money;
  /// The last-bought button shows the moto just bought.
  std::function<void()> refresh_last_buyed;
  /// Rebuilds the moto shop list of "Content_Shop_Moto" (`ShopScrollListMoto`) after a discovery
  /// changed which models are for sale.
  std::function<void()> refresh_moto_shop;
  /// `GuideViewed`(step) of the `Dialogue` script on the dialogue canvas `canvas`.
  std::function<void(engine::GameObject& canvas, const std::string& step)> guide_viewed;
  /// Prepares the rewarded-video script of "Panel_MoneyBox" to pay `amount` in `letter` ("money"
  /// reward, payable without a video) before the panel opens.
  std::function<void(engine::GameObject& panel, float amount, const std::string& letter)> prepare_money_box_offer;

  // ---- turbo (Turbo on "Button_Turbo") ----
  /// `ApplyTurboTime`(seconds).
  std::function<void(float seconds)> apply_turbo_time;
  /// The restart sets the turbo's remaining time `time_amount` to 0.
  std::function<void()> reset_turbo_time;

  // ---- advertising (AdsMediation.instance) ----
  std::function<void()> show_banner;
  /// `showInterstitial`: an interstitial when one is loaded.
  std::function<void()> show_interstitial;
  /// `showRewardedVideo`: plays a rewarded video; its outcome comes from check_show_rewarded_video.
  std::function<void()> show_rewarded_video;
  /// `IsLoadedRewardedVideo`: a rewarded video is ready to play.
  std::function<bool()> is_loaded_rewarded_video;
  /// `CheckShowRewardedVideo`: 1 watched to its reward, 0 ended without it or failed, -1 no
  /// outcome yet; reading an outcome clears it.
  std::function<int()> check_show_rewarded_video;

  // ---- games service (ServicesScript / GoogleServicesScript) ----
  /// `ReportScore`(score, leaderboard identifier).
  std::function<void(std::int64_t score, const std::string& leaderboard)> report_score;
  /// `OpenSave`(saving): starts a cloud transfer that clears `services_is_running` when it ends.
  std::function<void(bool saving)> open_save;
  /// `ReportProgress`(name, num, total): achievement progress ("EarnScrews", "ReachLevel", ...).
  std::function<void(const std::string& name, int num, double total)> report_progress;
  /// Opens the games service's list of leaderboards (the new-moto panel's leaderboard button).
  std::function<void()> show_leaderboards;

  // ---- panels and scripts the scene start opens ----
  /// Hands the offline minutes to the script of "Panel_Bonification" before it is activated.
  std::function<void(engine::GameObject& panel, int minutes)> set_bonification_minutes;
  /// Attaches the animated introduction `AnimatedInit` to the manager's object.
  std::function<void(engine::GameObject& manager_object)> attach_animated_init;

  // ---- displays and alerts that are operations of the manager defined with their subsystem ----
  std::function<void(ManagementApp&)> SetFidelityAlert;
  std::function<void(ManagementApp&)> SetFlagAlert;
  std::function<void(ManagementApp&)> SetRouletteAlert;
};

}  // namespace game
