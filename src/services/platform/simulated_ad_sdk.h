// A simulated ad-mediation SDK with its consent SDK, for a game that has no ad network: it behaves
// as a real one does for the game. Requests return at once; every answer comes later, on the
// SDK's own thread, in the order a real SDK gives them (loaded, shown, finished, closed, failed).
// How the simulated world answers (fill, how videos end, whether consent is needed) is its
// SimulatedAdBehaviour.
//
// Its clock is the game's real time, which the main thread hands it once a frame (Pump): the answers
// due by then are delivered on the SDK's thread before Pump returns, so a headless run replays
// exactly while the listeners still run off the main thread.
//
// What a player would see of it (the banner strip, the full-screen advert, the consent form) is its
// Presentation, which AdOverlays draws; in a window the player closes an advert and answers the
// consent form there.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "services/platform/answer_thread.h"
#include "services/platform/ad_sdk.h"

namespace game::ads {

struct SimulatedAdBehaviour {
  bool fill = true;                      // adverts are available
  std::string video = "watched";         // how a rewarded video ends: watched | closed | failed | player
  std::string consent = "not-needed";    // the consent answer: needed | not-needed | fail
  bool consent_by_player = false;        // the player answers the consent form (a window)
  bool precache = false;                 // loaded interstitials are precache ones
};

class SimulatedAdSdk final : public AdSdk {
 public:
  // Real seconds the simulated network takes.
  static constexpr double kAnswerDelay = 0.05;   // an answer to a request
  static constexpr double kLoadDelay = 0.5;      // loading an advert
  static constexpr double kReloadDelay = 1.0;    // caching the next advert after one was shown
  static constexpr double kVideoLength = 5.0;    // a rewarded video, to its reward
  static constexpr double kCloseEarlyAfter = 2.0;  // a video closed early ("closed")
  static constexpr double kAutoCloseAfter = 0.5;   // a scripted advert closes this long after its end
  static constexpr double kInterstitialLength = 3.0;
  static constexpr double kConsentAnswerDelay = 1.0;  // a scripted consent answer

  explicit SimulatedAdSdk(SimulatedAdBehaviour behaviour);
  ~SimulatedAdSdk() override;

  /// Main thread, once a frame: the SDK's clock moves to `now` (real seconds) and every answer due
  /// by then is delivered on the SDK's thread before this returns.
  void Pump(double now);

  /// What the SDK shows, for the overlays (main thread).
  struct Presentation {
    enum class Ad { kNone, kInterstitial, kRewardedVideo };
    bool banner = false;
    Ad ad = Ad::kNone;
    double ad_started = 0;  // real seconds
    bool reward_earned = false;
    bool consent_form = false;
  };
  Presentation presentation() const;
  /// The player closes the full-screen advert (before the reward: no reward).
  void PlayerClosesAd();
  /// The player answers the consent form.
  void PlayerAnswersConsent(bool personalised);
  /// The player taps the banner.
  void PlayerClicksBanner();

  // ---- AdSdk ----
  void RequestConsentInfoUpdate(const std::string& app_key, ConsentInfoListener* listener) override;
  bool ShouldShowConsentDialog() const override;
  std::unique_ptr<ConsentForm> BuildConsentForm(ConsentFormListener* listener) override;
  void UpdateConsent(const Consent& consent) override;
  void RequestAndroidMPermissions(PermissionsListener* listener) override;
  AdSettings& settings() override { return settings_; }
  void Initialize(const std::string& app_key, int ad_types, const std::optional<Consent>& consent) override;
  void SetBannerCallbacks(BannerListener* listener) override;
  void SetInterstitialCallbacks(InterstitialListener* listener) override;
  void SetRewardedVideoCallbacks(RewardedVideoListener* listener) override;
  bool Show(int ad_type, const std::string& placement) override;
  bool ShowBannerView(int y, int x, const std::string& placement) override;
  void Hide(int ad_type) override;
  void Cache(int ad_type) override;
  bool IsLoaded(int ad_type) const override;
  bool IsPrecache(int ad_type) const override;
  bool CanShow(int ad_type, const std::string& placement) const override;

  // ---- what the game asked for (tests) ----
  std::string app_key() const;
  int ad_types() const;
  bool initialized() const;
  std::optional<Consent> consent() const;

 private:
  class Form;
  /// Runs `run` on the SDK's thread `delay` real seconds from the SDK's clock. Lock held.
  void Schedule(double delay, std::function<void()> run);
  /// Loads `ad_type` after `delay` (lock held); the listener hears loaded or failed.
  void Load(int ad_type, double delay);
  /// The full-screen advert ends: its listener hears closed, the next advert is cached. Lock held.
  void EndAd(bool finished);
  bool Wanted(int ad_type) const { return initialized_ && (ad_types_ & ad_type) == ad_type; }

  const SimulatedAdBehaviour behaviour_;
  AdSettings settings_;

  AnswerThread answers_;
  std::mutex& mutex_ = answers_.mutex();  // the answers' lock guards the SDK's state too

  // State of the simulated SDK (under mutex_).
  std::string app_key_;
  int ad_types_ = 0;
  bool initialized_ = false;
  bool consent_needed_ = false;
  std::optional<Consent> consent_;
  bool loaded_interstitial_ = false, loaded_video_ = false, loaded_banner_ = false;
  bool loading_interstitial_ = false, loading_video_ = false, loading_banner_ = false;
  Presentation shown_;
  bool banner_wanted_ = false;  // a banner asked for before one had loaded shows once it loads
  std::uint64_t ad_serial_ = 0;  // which full-screen advert a scheduled answer belongs to
  ConsentFormListener* form_listener_ = nullptr;
  BannerListener* banner_ = nullptr;
  InterstitialListener* interstitial_ = nullptr;
  RewardedVideoListener* video_ = nullptr;
};

}  // namespace game::ads
