// What the game needs of an ad-mediation SDK and its consent SDK, shaped as such SDKs are: requests
// return at once and every answer comes later through a listener, called on the SDK's own thread.
// A listener must not touch scene objects or game state there; it hands that work to the main
// thread (engine::MainThreadDispatcher).
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace game::ads {

/// Ad types as the mediation SDK numbers them; a mask is their sum (135: all three).
enum AdType : int { kInterstitial = 3, kBanner = 4, kRewardedVideo = 128 };
/// The banner's horizontal position meaning "centred".
inline constexpr int kBannerHorizontalCenter = -2;

/// The player's answer to the consent question, as the consent SDK keeps it.
struct Consent {
  std::string status;  // "UNKNOWN", "PERSONALIZED", "NON_PERSONALIZED"
};

/// Why the consent SDK could not update its information.
struct ConsentError {
  int code = 0;  // 0 unknown, 1 internal, 2 networking, 3 inconsistent
  std::string reason;
};

class ConsentInfoListener {
 public:
  virtual ~ConsentInfoListener() = default;
  virtual void onConsentInfoUpdated(const Consent& consent) = 0;
  virtual void onFailedToUpdateConsentInfo(const std::optional<ConsentError>& error) = 0;
};

class ConsentFormListener {
 public:
  virtual ~ConsentFormListener() = default;
  virtual void onConsentFormLoaded() = 0;
  virtual void onConsentFormError(const std::string& reason) = 0;
  virtual void onConsentFormOpened() = 0;
  virtual void onConsentFormClosed(const Consent& consent) = 0;
};

class BannerListener {
 public:
  virtual ~BannerListener() = default;
  virtual void onBannerLoaded(int height, bool precache) = 0;
  virtual void onBannerFailedToLoad() = 0;
  virtual void onBannerShown() = 0;
  virtual void onBannerClicked() = 0;
  virtual void onBannerExpired() = 0;
};

class InterstitialListener {
 public:
  virtual ~InterstitialListener() = default;
  virtual void onInterstitialLoaded(bool precache) = 0;
  virtual void onInterstitialFailedToLoad() = 0;
  virtual void onInterstitialShowFailed() = 0;
  virtual void onInterstitialShown() = 0;
  virtual void onInterstitialClosed() = 0;
  virtual void onInterstitialClicked() = 0;
  virtual void onInterstitialExpired() = 0;
};

class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  virtual void onRewardedVideoLoaded(bool precache) = 0;
  virtual void onRewardedVideoFailedToLoad() = 0;
  virtual void onRewardedVideoShowFailed() = 0;
  virtual void onRewardedVideoShown() = 0;
  virtual void onRewardedVideoClosed(bool finished) = 0;
  virtual void onRewardedVideoFinished(double amount, const std::string& name) = 0;
  virtual void onRewardedVideoExpired() = 0;
  virtual void onRewardedVideoClicked() = 0;
};

class PermissionsListener {
 public:
  virtual ~PermissionsListener() = default;
  /// 0 granted, anything else refused.
  virtual void writeExternalStorageResponse(int result) = 0;
  virtual void accessCoarseLocationResponse(int result) = 0;
};

/// A consent form of the consent SDK: loaded, then shown as a full-screen activity.
class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void ShowAsActivity() = 0;
};

/// The settings the game makes before initialising, in the order it makes them.
struct AdSettings {
  bool testing = true;
  bool log_none = false;
  bool trigger_on_loaded_on_precache = false;
  bool smart_banners = true;
  bool banner_animation = true;
  bool tablet_banners = false;
  bool banner_background = true;
  bool child_directed_treatment = true;
  bool mute_videos_if_calls_muted = false;
  bool auto_cache_interstitial = false;
  bool auto_cache_rewarded_video = false;
};

/// The ad-mediation SDK with its consent SDK.
class AdSdk {
 public:
  virtual ~AdSdk() = default;

  // ---- consent ----
  virtual void RequestConsentInfoUpdate(const std::string& app_key, ConsentInfoListener* listener) = 0;
  /// Whether the consent dialog should be shown (known once the information was updated).
  virtual bool ShouldShowConsentDialog() const = 0;
  virtual std::unique_ptr<ConsentForm> BuildConsentForm(ConsentFormListener* listener) = 0;
  /// Hands the mediation SDK the consent it works with.
  virtual void UpdateConsent(const Consent& consent) = 0;

  // ---- the mediation SDK ----
  virtual void RequestAndroidMPermissions(PermissionsListener* listener) = 0;
  /// The settings before initialising; `settings` records them as the game made them.
  virtual AdSettings& settings() = 0;
  /// Initialises for `ad_types` (a mask) with `consent`, or with consent given when there is none.
  virtual void Initialize(const std::string& app_key, int ad_types, const std::optional<Consent>& consent) = 0;
  virtual void SetBannerCallbacks(BannerListener* listener) = 0;
  virtual void SetInterstitialCallbacks(InterstitialListener* listener) = 0;
  virtual void SetRewardedVideoCallbacks(RewardedVideoListener* listener) = 0;
  virtual bool Show(int ad_type, const std::string& placement) = 0;
  /// The banner at vertical position `y` (pixels from the top; the screen's height is its bottom)
  /// and horizontal position `x` (kBannerHorizontalCenter: centred).
  virtual bool ShowBannerView(int y, int x, const std::string& placement) = 0;
  virtual void Hide(int ad_type) = 0;
  virtual void Cache(int ad_type) = 0;
  virtual bool IsLoaded(int ad_type) const = 0;
  virtual bool IsPrecache(int ad_type) const = 0;
  virtual bool CanShow(int ad_type, const std::string& placement) const = 0;
};

}  // namespace game::ads
