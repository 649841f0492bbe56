/*
 * Stands in for an ad network and its consent form by changing flags under one mutex and putting
 * off each listener call to a timed answer. A call from the game takes the lock, changes state and
 * schedules; the answer takes the lock again for its own changes, releases it, and only then calls
 * the listener, which may call back in although the mutex is not recursive. Schedule, Load and
 * EndAd expect the lock to be held already. A full-screen advert goes from Load to Show to EndAd,
 * which may start the next Load, and ad_serial_ ties late answers to their advert.
 */
#include "services/platform/simulated_ad_sdk.h"

#include <utility>

namespace game::ads {

// ---- the consent form ------------------------------------------------------------------------------

class SimulatedAdSdk::Form final : public ConsentForm {
 public:
  Form(SimulatedAdSdk& sdk, ConsentFormListener* listener) : sdk_(sdk), listener_(listener) {}

  void Load() override {
    std::lock_guard lock(sdk_.mutex_);
    // The answer writes to the form itself, so the form has to stay alive until this has run.
    sdk_.Schedule(kLoadDelay, [this] {
      {
        std::lock_guard inner(sdk_.mutex_);
        loaded_ = true;
      }
      if (listener_) listener_->onConsentFormLoaded();
    });
  }
  bool IsLoaded() const override {
    std::lock_guard lock(sdk_.mutex_);
    return loaded_;
  }
  void ShowAsActivity() override {
    std::lock_guard lock(sdk_.mutex_);
    // Showing a form that has not loaded does nothing, and the listener is not told.
    if (!loaded_) return;
    // PlayerAnswersConsent has no form at hand, so the listener is left with the SDK for the
    // closing call.
    sdk_.form_listener_ = listener_;
    sdk_.shown_.consent_form = true;
    ConsentFormListener* listener = listener_;
    sdk_.Schedule(kAnswerDelay, [listener] {
      if (listener) listener->onConsentFormOpened();
    });
    // A scripted world answers for the player.
    if (!sdk_.behaviour_.consent_by_player) {
      // The SDK pointer is copied out so that this answer does not depend on the form still
      // existing. It takes the same path as a player's click, and the listener hears closed a
      // further kAnswerDelay later.
      SimulatedAdSdk* sdk = &sdk_;
      sdk_.Schedule(kConsentAnswerDelay, [sdk] { sdk->PlayerAnswersConsent(true); });
    }
  }

 private:
  SimulatedAdSdk& sdk_;
  ConsentFormListener* listener_;
  bool loaded_ = false;  // under the SDK's mutex
};

// ---- the SDK's thread ------------------------------------------------------------------------------

SimulatedAdSdk::SimulatedAdSdk(SimulatedAdBehaviour behaviour) : behaviour_(std::move(behaviour)) {}

// No answer runs while the SDK's state goes.
SimulatedAdSdk::~SimulatedAdSdk() { answers_.Stop(); }

void SimulatedAdSdk::Schedule(double delay, std::function<void()> run) { answers_.Schedule(delay, std::move(run)); }

// The mutex is not taken here: the answers delivered during this call lock it themselves and would
// wait forever if the caller held it.
void SimulatedAdSdk::Pump(double now) { answers_.Pump(now); }

// ---- the player, through the overlays ------------------------------------------------------------

SimulatedAdSdk::Presentation SimulatedAdSdk::presentation() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void SimulatedAdSdk::PlayerClosesAd() {
  std::lock_guard lock(mutex_);
  if (shown_.ad == Presentation::Ad::kNone) return;
  // The flag is passed by value, so EndAd can clear it and still report it: a video closed by the
  // player at 3 s reports false, one closed at 6 s reports true.
  EndAd(shown_.reward_earned);
}

void SimulatedAdSdk::PlayerAnswersConsent(bool personalised) {
  std::lock_guard lock(mutex_);
  // An answer with no form open is dropped, so a second click cannot send a second closed call.
  if (!shown_.consent_form) return;
  shown_.consent_form = false;
  Consent answer{personalised ? "PERSONALIZED" : "NON_PERSONALIZED"};
  consent_ = answer;
  ConsentFormListener* listener = form_listener_;
  Schedule(kAnswerDelay, [listener, answer] {
    if (listener) listener->onConsentFormClosed(answer);
  });
}

void SimulatedAdSdk::PlayerClicksBanner() {
  std::lock_guard lock(mutex_);
  if (!shown_.banner) return;
  BannerListener* listener = banner_;
  Schedule(kAnswerDelay, [listener] {
    if (listener) listener->onBannerClicked();
  });
}

// ---- consent ---------------------------------------------------------------------------------------

void SimulatedAdSdk::RequestConsentInfoUpdate(const std::string& app_key, ConsentInfoListener* listener) {
  std::lock_guard lock(mutex_);
  app_key_ = app_key;
  const std::string answer = behaviour_.consent;
  Schedule(kAnswerDelay, [this, listener, answer] {
    // A failed update leaves consent_needed_ as it was, so ShouldShowConsentDialog keeps its
    // earlier answer, false at the start.
    if (answer == "fail") {
      if (listener) listener->onFailedToUpdateConsentInfo(ConsentError{2, "the consent service cannot be reached"});
      return;
    }
    {
      std::lock_guard inner(mutex_);
      consent_needed_ = answer == "needed";
    }
    if (listener) listener->onConsentInfoUpdated(Consent{"UNKNOWN"});
  });
}

bool SimulatedAdSdk::ShouldShowConsentDialog() const {
  std::lock_guard lock(mutex_);
  return consent_needed_;
}

std::unique_ptr<ConsentForm> SimulatedAdSdk::BuildConsentForm(ConsentFormListener* listener) {
  return std::make_unique<Form>(*this, listener);
}

void SimulatedAdSdk::UpdateConsent(const Consent& consent) {
  std::lock_guard lock(mutex_);
  consent_ = consent;
}

// ---- the mediation SDK -----------------------------------------------------------------------------

void SimulatedAdSdk::RequestAndroidMPermissions(PermissionsListener* listener) {
  std::lock_guard lock(mutex_);
  Schedule(kAnswerDelay, [listener] {
    if (!listener) return;
    listener->writeExternalStorageResponse(0);
    listener->accessCoarseLocationResponse(0);
  });
}

void SimulatedAdSdk::Initialize(const std::string& app_key, int ad_types, const std::optional<Consent>& consent) {
  std::lock_guard lock(mutex_);
  app_key_ = app_key;
  ad_types_ = ad_types;
  // Wanted tests initialized_ and ad_types_, so both are set before the loads below; otherwise
  // none of them would start. The auto-cache settings are read here too, and must be in place
  // before this call.
  initialized_ = true;
  // Without a consent argument the stored value becomes personalised, replacing what UpdateConsent
  // or the form had left.
  consent_ = consent ? *consent : Consent{"PERSONALIZED"};
  if (Wanted(kBanner)) Load(kBanner, kLoadDelay);
  if (Wanted(kInterstitial) && settings_.auto_cache_interstitial) Load(kInterstitial, kLoadDelay);
  if (Wanted(kRewardedVideo) && settings_.auto_cache_rewarded_video) Load(kRewardedVideo, kLoadDelay);
}

// Load answers look up the listener when they are delivered, while shown, clicked and closed
// answers keep the one that was set when they were scheduled. A replaced listener must therefore
// live until its pending answers have run.
void SimulatedAdSdk::SetBannerCallbacks(BannerListener* listener) {
  std::lock_guard lock(mutex_);
  banner_ = listener;
}
void SimulatedAdSdk::SetInterstitialCallbacks(InterstitialListener* listener) {
  std::lock_guard lock(mutex_);
  interstitial_ = listener;
}
void SimulatedAdSdk::SetRewardedVideoCallbacks(RewardedVideoListener* listener) {
  std::lock_guard lock(mutex_);
  video_ = listener;
}

void SimulatedAdSdk::Load(int ad_type, double delay) {
  bool& loading = ad_type == kBanner ? loading_banner_ : ad_type == kInterstitial ? loading_interstitial_ : loading_video_;
  // A load already under way absorbs this call, even if the new delay is shorter, so the listener
  // hears one result for both.
  if (loading) return;
  loading = true;
  Schedule(delay, [this, ad_type] {
    bool fill = false, precache = false;
    BannerListener* banner = nullptr;
    InterstitialListener* interstitial = nullptr;
    RewardedVideoListener* video = nullptr;
    {
      std::lock_guard inner(mutex_);
      fill = behaviour_.fill;
      precache = ad_type == kInterstitial && behaviour_.precache;
      if (ad_type == kBanner) {
        loading_banner_ = false;
        loaded_banner_ = fill;
        banner = banner_;
        // ShowBannerView may have been called before the load was done, and then the banner comes
        // up by itself. The listener still hears loaded before shown, because loaded is called
        // further down in this same answer and shown needs an answer of its own.
        if (fill && banner_wanted_ && !shown_.banner) {
          shown_.banner = true;
          Schedule(kAnswerDelay, [listener = banner_] {
            if (listener) listener->onBannerShown();
          });
        }
      } else if (ad_type == kInterstitial) {
        loading_interstitial_ = false;
        loaded_interstitial_ = fill;
        interstitial = interstitial_;
      } else {
        loading_video_ = false;
        loaded_video_ = fill;
        video = video_;
      }
    }
    // Only the pointer that matches ad_type can be set, so at most one of these three lines makes
    // a call.
    if (banner) fill ? banner->onBannerLoaded(50, false) : banner->onBannerFailedToLoad();
    if (interstitial) fill ? interstitial->onInterstitialLoaded(precache) : interstitial->onInterstitialFailedToLoad();
    if (video) fill ? video->onRewardedVideoLoaded(false) : video->onRewardedVideoFailedToLoad();
  });
}

bool SimulatedAdSdk::ShowBannerView(int /*y*/, int /*x*/, const std::string& /*placement*/) {
  std::lock_guard lock(mutex_);
  if (!Wanted(kBanner)) return false;
  // The wish is kept even when the call returns false, which lets a later load put the banner up.
  // No load is started from here.
  banner_wanted_ = true;
  if (!loaded_banner_) return false;
  if (!shown_.banner) {
    shown_.banner = true;
    BannerListener* listener = banner_;
    Schedule(kAnswerDelay, [listener] {
      if (listener) listener->onBannerShown();
    });
  }
  return true;
}

bool SimulatedAdSdk::Show(int ad_type, const std::string& /*placement*/) {
  std::lock_guard lock(mutex_);
  if (ad_type == kBanner) {
    if (!Wanted(kBanner) || !loaded_banner_) return false;
    shown_.banner = true;
    return true;
  }
  if (shown_.ad != Presentation::Ad::kNone) return false;  // one full-screen advert at a time
  // A refused show uses up a number too, but no full-screen advert is up at this point, so no
  // running one loses its answers.
  const std::uint64_t serial = ++ad_serial_;
  if (ad_type == kInterstitial) {
    if (!Wanted(kInterstitial) || !loaded_interstitial_) return false;
    loaded_interstitial_ = false;
    shown_.ad = Presentation::Ad::kInterstitial;
    shown_.ad_started = answers_.now();
    shown_.reward_earned = false;
    InterstitialListener* listener = interstitial_;
    Schedule(kAnswerDelay, [listener] {
      if (listener) listener->onInterstitialShown();
    });
    // Unless the player is in charge, an interstitial closes itself after 3.0 + 0.5 = 3.5 s,
    // whichever way videos end. If it was closed at 1 s and another opened at 2.5 s, the serial
    // has moved on and this answer leaves the new one alone.
    if (behaviour_.video != "player")
      Schedule(kInterstitialLength + kAutoCloseAfter, [this, serial] {
        std::lock_guard inner(mutex_);
        if (serial == ad_serial_ && shown_.ad == Presentation::Ad::kInterstitial) EndAd(false);
      });
    return true;
  }
  if (ad_type != kRewardedVideo || !Wanted(kRewardedVideo) || !loaded_video_) return false;
  loaded_video_ = false;
  RewardedVideoListener* listener = video_;
  // The video is used up and true is returned although nothing appears, so the game learns of the
  // failure through the listener alone. EndAd never runs for this video, hence the direct call to
  // Load.
  if (behaviour_.video == "failed") {
    Schedule(kAnswerDelay, [listener] {
      if (listener) listener->onRewardedVideoShowFailed();
    });
    Load(kRewardedVideo, kReloadDelay);
    return true;
  }
  shown_.ad = Presentation::Ad::kRewardedVideo;
  shown_.ad_started = answers_.now();
  shown_.reward_earned = false;
  Schedule(kAnswerDelay, [listener] {
    if (listener) listener->onRewardedVideoShown();
  });
  // The reward when the video has played to its end (unless it was closed first).
  Schedule(kVideoLength, [this, serial, listener] {
    {
      std::lock_guard inner(mutex_);
      // In the "closed" case EndAd raises the serial at 2.0 s, say from 1 to 2, so this answer at
      // 5.0 s still carries 1 and gives no reward.
      if (serial != ad_serial_ || shown_.ad != Presentation::Ad::kRewardedVideo) return;
      shown_.reward_earned = true;
    }
    if (listener) listener->onRewardedVideoFinished(1, "reward");
  });
  // With "player" neither branch is taken, and the video stays up until PlayerClosesAd.
  if (behaviour_.video == "closed") {
    Schedule(kCloseEarlyAfter, [this, serial] {
      std::lock_guard inner(mutex_);
      if (serial == ad_serial_ && shown_.ad == Presentation::Ad::kRewardedVideo) EndAd(false);
    });
  } else if (behaviour_.video == "watched") {
    // Due at 5.0 + 0.5 = 5.5 s, after the reward at 5.0 s, so the listener hears finished before
    // closed.
    Schedule(kVideoLength + kAutoCloseAfter, [this, serial] {
      std::lock_guard inner(mutex_);
      if (serial == ad_serial_ && shown_.ad == Presentation::Ad::kRewardedVideo) EndAd(true);
    });
  }
  return true;
}

void SimulatedAdSdk::EndAd(bool finished) {
  const Presentation::Ad ad = shown_.ad;
  shown_.ad = Presentation::Ad::kNone;
  shown_.reward_earned = false;
  // Retires the answers still waiting for this advert, such as the reward of a video closed early.
  ++ad_serial_;
  if (ad == Presentation::Ad::kInterstitial) {
    InterstitialListener* listener = interstitial_;
    Schedule(kAnswerDelay, [listener] {
      if (listener) listener->onInterstitialClosed();
    });
    // A reload started here takes 1.0 s, so its result comes after the closed call due at 0.05 s.
    if (settings_.auto_cache_interstitial) Load(kInterstitial, kReloadDelay);
  } else if (ad == Presentation::Ad::kRewardedVideo) {
    RewardedVideoListener* listener = video_;
    Schedule(kAnswerDelay, [listener, finished] {
      if (listener) listener->onRewardedVideoClosed(finished);
    });
    if (settings_.auto_cache_rewarded_video) Load(kRewardedVideo, kReloadDelay);
  }
}

void SimulatedAdSdk::Hide(int ad_type) {
  std::lock_guard lock(mutex_);
  if (ad_type != kBanner) return;
  shown_.banner = false;
  // Without this, a load still under way would bring the hidden banner back.
  banner_wanted_ = false;
}

void SimulatedAdSdk::Cache(int ad_type) {
  std::lock_guard lock(mutex_);
  // Calls made before Initialize, and types it was not given, are ignored. An advert that is
  // already loaded is not announced again.
  if (!Wanted(ad_type)) return;
  const bool loaded = ad_type == kBanner ? loaded_banner_ : ad_type == kInterstitial ? loaded_interstitial_ : loaded_video_;
  if (!loaded) Load(ad_type, kLoadDelay);
}

bool SimulatedAdSdk::IsLoaded(int ad_type) const {
  std::lock_guard lock(mutex_);
  if (ad_type == kBanner) return loaded_banner_;
  if (ad_type == kInterstitial) return loaded_interstitial_;
  return ad_type == kRewardedVideo && loaded_video_;
}

bool SimulatedAdSdk::IsPrecache(int ad_type) const {
  std::lock_guard lock(mutex_);
  return ad_type == kInterstitial && loaded_interstitial_ && behaviour_.precache;
}

bool SimulatedAdSdk::CanShow(int ad_type, const std::string& /*placement*/) const {
  std::lock_guard lock(mutex_);
  // While a full-screen advert is up the answer is false for every type, the banner included.
  if (!Wanted(ad_type) || shown_.ad != Presentation::Ad::kNone) return false;
  if (ad_type == kBanner) return loaded_banner_;
  if (ad_type == kInterstitial) return loaded_interstitial_;
  return loaded_video_;
}

std::string SimulatedAdSdk::app_key() const {
  // Holds the key from whichever call came last, RequestConsentInfoUpdate or Initialize.
  std::lock_guard lock(mutex_);
  return app_key_;
}
int SimulatedAdSdk::ad_types() const {
  std::lock_guard lock(mutex_);
  return ad_types_;
}
bool SimulatedAdSdk::initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}
std::optional<Consent> SimulatedAdSdk::consent() const {
  // Empty until Initialize, UpdateConsent or an answered form has set it.
  std::lock_guard lock(mutex_);
  return consent_;
}

}  // namespace game::ads
