// AdsMediation: the one ad controller of a run, on a persistent object made by the loading scene
// and reached through `instance()`. It picks this build's application key, settles the consent
// question with the consent SDK, initialises the ad SDK, shows banners, interstitials and rewarded
// videos, and turns the SDK's answers into the game's: counters, analytics events, achievements
// and leaderboards, the free prize-wheel spin after an interstitial, and the ad result slot that a
// panel reads (once) to learn how its rewarded video ended.
//
// The SDK calls the listeners below on its own thread. Those that touch the game queue their work
// on the main thread; the result slot and the consent state are written there directly, as plain
// atomics or under a lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/subsystem_hooks.h"
#include "engine/core/component.h"
#include "services/platform/ad_sdk.h"

namespace engine {
class Logger;
class MainThreadDispatcher;
}  // namespace engine

namespace game {

namespace ads {
class SimulatedAdSdk;
}

/// The application key of a build: its application identifier, else the Amazon store as its
/// installer, else the default. The keys are the build configuration's "ads.app_keys.*".
std::string AppKeyFor(const std::string& application_id, const std::string& installer_package);

class AdsMediation final : public engine::Component,
                           public ads::ConsentInfoListener,
                           public ads::ConsentFormListener,
                           public ads::BannerListener,
                           public ads::InterstitialListener,
                           public ads::RewardedVideoListener,
                           public ads::PermissionsListener {
  TW_COMPONENT(AdsMediation)
 public:
  AdsMediation();
  /// A copy is a second controller: it keeps the key but has no SDK of its own (and, woken, makes
  /// way for the live one).
  AdsMediation(const AdsMediation& other);
  ~AdsMediation() override;

  /// The live controller, or nullptr.
  static AdsMediation* instance();

  std::string appKey;
  /// 0 until the consent question is settled; 1 while the consent form is loaded and shown; 2
  /// when no form is needed or the consent update failed.
  std::atomic<int> consent_shown{0};
  /// The ad result slot: −1 nothing to report, 0 the last rewarded video gave no reward, 1 it was
  /// watched to its end.
  std::atomic<int> isRewardedVideoViewed{-1};

  /// The consent last received from the consent SDK (empty until the first answer).
  std::optional<ads::Consent> currentConsent() const;

  // ---- what the game asks (main thread) ----
  void showBanner();
  void hideBanner();
  void showInterstitial();
  void showRewardedVideo();
  bool IsLoadedRewardedVideo();
  /// The result slot, read once: −1 stays; 0 or 1 is returned and the slot goes back to −1.
  int CheckShowRewardedVideo();
  /// Initialises the ad SDK with the consent settled (once per start, by the loading scene).
  void initialize();

  /// The simulated SDK behind this controller.
  ads::SimulatedAdSdk& sdk() { return *sdk_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- the SDK's listeners (the SDK's thread) ----
  void onConsentInfoUpdated(const ads::Consent& consent) override;
  void onFailedToUpdateConsentInfo(const std::optional<ads::ConsentError>& error) override;
  void onConsentFormLoaded() override;
  void onConsentFormError(const std::string& reason) override;
  void onConsentFormOpened() override;
  void onConsentFormClosed(const ads::Consent& consent) override;
  void onBannerLoaded(int height, bool precache) override;
  void onBannerFailedToLoad() override;
  void onBannerShown() override;
  void onBannerClicked() override;
  void onBannerExpired() override;
  void onInterstitialLoaded(bool precache) override;
  void onInterstitialFailedToLoad() override;
  void onInterstitialShowFailed() override;
  void onInterstitialShown() override;
  void onInterstitialClosed() override;
  void onInterstitialClicked() override;
  void onInterstitialExpired() override;
  void onRewardedVideoLoaded(bool precache) override;
  void onRewardedVideoFailedToLoad() override;
  void onRewardedVideoShowFailed() override;
  void onRewardedVideoShown() override;
  void onRewardedVideoClosed(bool finished) override;
  void onRewardedVideoFinished(double amount, const std::string& name) override;
  void onRewardedVideoExpired() override;
  void onRewardedVideoClicked() override;
  void writeExternalStorageResponse(int result) override;
  void accessCoarseLocationResponse(int result) override;

 private:
  /// Routine: once the consent form is loaded, it is shown.
  engine::Routine CheckConsentForm();
  void Log(std::string line);
  /// The placement of every show request: the short store name.
  static std::string Placement();

  engine::Logger* log_ = nullptr;                     // thread-safe
  engine::MainThreadDispatcher* dispatcher_ = nullptr;  // thread-safe
  int pump_system_ = -1;
  mutable std::mutex consent_mutex_;
  std::optional<ads::Consent> current_consent_;
  std::unique_ptr<ads::ConsentForm> form_;
  /// The video showing now (or last) reported its end on the SDK's thread; cleared when the next
  /// video is asked for. Its close then leaves the result alone: before the end's work has run on
  /// the main thread the slot is not 1 yet, and after a panel has read the 1 it is −1 again.
  std::atomic<bool> video_finished_{false};
  std::unique_ptr<ads::SimulatedAdSdk> sdk_;  // last: the SDK's thread stops before the rest goes
};

/// The game's ad controller for the layers below it.
class AdsMediationHooks final : public AdsHooks {
 public:
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewardedVideo() override;
  bool IsLoadedRewardedVideo() override;
  int CheckShowRewardedVideo() override;
};

}  // namespace game
