// What the game's lower layers ask of the subsystems built above them: the core asks the board to
// build itself, the board asks the shop for its price rise, everyone asks the ad controller and the
// games service. Each subsystem is a small interface whose default does nothing (no board: nothing
// is allocated; no ad controller: no video is ever ready; no games service: a cloud save ends at
// once), so a caller never tests whether its subsystem exists.
//
// The scenes install the game's implementations once per process, when they are registered
// (scenes/install_subsystems.cpp). An implementation finds its own scene objects when called, so it
// stays valid across scene loads, and it never calls back into the manager that called it: it gets
// the state it needs as an argument.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

struct GameState;

/// A board moto of the board's registry, as the income sees it.
struct BoardMotoEarning {
  bool running = false;               // it has a running copy on the track
  float revenue_persec_amount = 0;    // its per-second revenue ...
  std::string revenue_persec_letter;  // ... in this letter
};

/// The board (`Inventory` on "pista2").
class BoardHooks {
 public:
  virtual ~BoardHooks() = default;
  /// The board motos of the registry, in registry order.
  virtual std::vector<BoardMotoEarning> BoardMotos() const { return {}; }
  /// The board at scene start from the slot tables: slot objects, motos and running copies, then
  /// the progress bar.
  virtual void SetUpBoard(GameState&) {}
  /// The restart: the moto registry empties and every slot position is cleared.
  virtual void ClearBoard() {}
  /// `Allocate`: a new moto on the first free slot, in a box or straight, or queued. True when
  /// placed or queued.
  virtual bool Allocate(const std::string& /*moto_name*/, const std::string& /*box_name*/, const std::string& /*letter*/,
                        float /*price*/, bool /*queue*/, bool /*priority*/) {
    return false;
  }
  /// `CheckNoPossibleMovement`: when the board is full and nothing can merge, shows the discard hint
  /// and answers true.
  virtual bool CheckNoPossibleMovement() { return false; }
};

/// The shop.
class ShopHooks {
 public:
  virtual ~ShopHooks() = default;
  /// The price rise of `moto_name` after a purchase with money in `letter`.
  virtual void IncrementMotoMoney(GameState&, const std::string& /*moto_name*/, const std::string& /*letter*/) {}
  /// The last-bought button shows the moto just bought.
  virtual void RefreshLastBuyed() {}
  /// The moto list is rebuilt after a discovery changed which models are for sale.
  virtual void RefreshMotoShop() {}
};

/// The turbo (`Turbo` on "Button_Turbo").
class TurboHooks {
 public:
  virtual ~TurboHooks() = default;
  /// Adds `seconds` of turbo (real time).
  virtual void ApplyTurboTime(float /*seconds*/) {}
  /// The restart: no turbo time is left.
  virtual void ResetTurboTime() {}
  /// Turbo seconds left (`time_amount`).
  virtual float TimeAmount() const { return 0; }
};

/// The ad controller (`AdsMediation.instance`).
class AdsHooks {
 public:
  virtual ~AdsHooks() = default;
  virtual void ShowBanner() {}
  virtual void HideBanner() {}
  /// An interstitial when one is loaded.
  virtual void ShowInterstitial() {}
  /// Plays a rewarded video; its outcome comes from CheckShowRewardedVideo.
  virtual void ShowRewardedVideo() {}
  /// A rewarded video is ready to play.
  virtual bool IsLoadedRewardedVideo() { return false; }
  /// 1 watched to its reward, 0 ended without it or failed, -1 no outcome yet; reading an outcome
  /// clears it.
  virtual int CheckShowRewardedVideo() { return -1; }
};

/// The games service (achievements, leaderboards, the cloud saved game).
class GamesServiceHooks {
 public:
  virtual ~GamesServiceHooks() = default;
  /// A score for the leaderboard `leaderboard` (its identifier).
  virtual void ReportScore(std::int64_t /*score*/, const std::string& /*leaderboard*/) {}
  /// Achievement progress ("EarnScrews", "ReachLevel", ...).
  virtual void ReportProgress(const std::string& /*name*/, int /*num*/, double /*total*/) {}
  /// Starts a cloud transfer that clears `services_is_running` when it ends; without a cloud it
  /// ends at once.
  virtual void OpenSave(bool saving);
  /// Whether there are leaderboards to show (the new-moto panel hides its button otherwise).
  virtual bool HasLeaderboards() const { return false; }
  /// Opens the list of leaderboards.
  virtual void ShowLeaderboards() {}
  /// Opens the list of achievements.
  virtual void ShowAchievements() {}
  /// The connect button of the menu and of "Panel_ConnectServices": sign in, or sign out.
  virtual void SwitchConnection() {}
  /// The connect button ("Button_Services") shows the signed-in / the not-signed-in look (the
  /// menu, each time it opens).
  virtual void Connected() {}
  virtual void Disconnected() {}
};

/// The guide's dialogues (`Dialogue` on "Canvas_DIALOGUE").
class GuideHooks {
 public:
  virtual ~GuideHooks() = default;
  /// `GuideViewed`(step) of the dialogue script on `canvas`.
  virtual void GuideViewed(engine::GameObject& /*canvas*/, const std::string& /*step*/) {}
};

/// The timed events and rewards of the main screen (insect waves, weather, missions, prize wheel,
/// daily rewards).
class EventHooks {
 public:
  virtual ~EventHooks() = default;
  /// Releases a wave of `insect_name` ("Avispa", "Abeja", "Mosquito") and waits for its end
  /// (`CreateInsects` and `CheckInsects`).
  virtual void StartInsects(GameState&, const std::string& /*insect_name*/) {}
  /// The weather run of `meteorology_name` (`CreateMeteorology`).
  virtual void StartMeteorology(GameState&) {}
  /// Ends the weather run under way before its 15 steps (the introduction shows only a few
  /// seconds of snow): no further items come out; those already shown live out their time.
  virtual void StopMeteorology(GameState&) {}
  /// The glow and badge of "Button_Fidelity", "Button_Flag" and "Button_Roulette".
  virtual void SetFidelityAlert(GameState&) {}
  virtual void SetFlagAlert(GameState&) {}
  virtual void SetRouletteAlert(GameState&) {}
};

/// Panels the game opens with something to hand over first.
class PanelHooks {
 public:
  virtual ~PanelHooks() = default;
  /// Hands the offline minutes to the script of "Panel_Bonification" before it is activated.
  virtual void SetBonificationMinutes(engine::GameObject& /*panel*/, int /*minutes*/) {}
  /// Prepares "Panel_MoneyBox" to pay `amount` in `letter` (payable without a video) before it opens.
  virtual void PrepareMoneyBoxOffer(engine::GameObject& /*panel*/, float /*amount*/, const std::string& /*letter*/) {}
  /// Prepares "Panel_Video" to pay `reward` ("money" with `amount` in `letter`, "box" or "screw"
  /// with `amount` of them) for a watched video, before it opens.
  virtual void PrepareVideoOffer(engine::GameObject& /*panel*/, const std::string& /*reward*/, float /*amount*/,
                                 const std::string& /*letter*/) {}
  /// Attaches the animated introduction of a first run to the manager's object ("pista2"); it
  /// plays by itself and hands the board over to the guide at its end.
  virtual void AttachAnimatedInit(engine::GameObject& /*manager_object*/) {}
};

/// The installed subsystems of one process. An empty slot answers with the do-nothing default.
class SubsystemHooks {
 public:
  BoardHooks& board() { return Or(board_); }
  ShopHooks& shop() { return Or(shop_); }
  TurboHooks& turbo() { return Or(turbo_); }
  AdsHooks& ads() { return Or(ads_); }
  GamesServiceHooks& games() { return Or(games_); }
  GuideHooks& guide() { return Or(guide_); }
  EventHooks& events() { return Or(events_); }
  PanelHooks& panels() { return Or(panels_); }

  // Installing: `Install` replaces; `InstallUnlessSet` keeps what is there (a test's stand-in
  // installed before the process starts). The slot follows from the interface `Impl` derives from.
  template <class Impl>
  void Install(std::unique_ptr<Impl> hook) {
    SlotFor(hook.get()) = std::move(hook);
  }
  template <class Impl>
  void InstallUnlessSet(std::unique_ptr<Impl> hook) {
    if (!SlotFor(hook.get())) SlotFor(hook.get()) = std::move(hook);
  }

 private:
  template <class Hook>
  static Hook& Or(const std::unique_ptr<Hook>& slot) {
    static Hook none;
    return slot ? *slot : none;
  }
  std::unique_ptr<BoardHooks>& SlotFor(BoardHooks*) { return board_; }
  std::unique_ptr<ShopHooks>& SlotFor(ShopHooks*) { return shop_; }
  std::unique_ptr<TurboHooks>& SlotFor(TurboHooks*) { return turbo_; }
  std::unique_ptr<AdsHooks>& SlotFor(AdsHooks*) { return ads_; }
  std::unique_ptr<GamesServiceHooks>& SlotFor(GamesServiceHooks*) { return games_; }
  std::unique_ptr<GuideHooks>& SlotFor(GuideHooks*) { return guide_; }
  std::unique_ptr<EventHooks>& SlotFor(EventHooks*) { return events_; }
  std::unique_ptr<PanelHooks>& SlotFor(PanelHooks*) { return panels_; }

  std::unique_ptr<BoardHooks> board_;
  std::unique_ptr<ShopHooks> shop_;
  std::unique_ptr<TurboHooks> turbo_;
  std::unique_ptr<AdsHooks> ads_;
  std::unique_ptr<GamesServiceHooks> games_;
  std::unique_ptr<GuideHooks> guide_;
  std::unique_ptr<EventHooks> events_;
  std::unique_ptr<PanelHooks> panels_;
};

/// The subsystems of the current process.
SubsystemHooks& Hooks();

}  // namespace game
