/*
 * Stands between the game and a simulated advertising SDK: it passes on the game's requests and
 * turns the SDK's callbacks into results the game can poll. One controller survives scene changes;
 * Awake makes the SDK, Start asks about consent, and initialize then hands over the key and the
 * consent known so far. Callbacks may come on the SDK's thread, so consent and form are guarded by
 * a mutex and work on game objects is queued for the main thread. The hooks at the end forward to
 * the live controller.
 */
#include "services/ads_mediation.h"

#include <array>
#include <utility>

#include "core/number_text.h"
#include "core/reports.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "services/platform/simulated_ad_sdk.h"
#include "services/simulated_services.h"

namespace game {

namespace {

// Kept by the runtime and not in a C++ static, so each runtime has its own controller.
struct AdsStatics {
  engine::Ref<AdsMediation> instance;
};

AdsStatics& Statics() { return engine::Runtime::Current().Statics<AdsStatics>(); }

// Copies the settings at the moment Awake makes the SDK; a later change to the simulated world
// does not pass through here again.
ads::SimulatedAdBehaviour BehaviourOfThisWorld() {
  const SimulatedServices& world = SimulatedServices::Current();
  ads::SimulatedAdBehaviour b;
  b.fill = world.ads_fill;
  b.video = world.ads_video;
  b.consent = world.ads_consent;
  b.consent_by_player = world.ads_player;
  b.precache = world.ads_precache;
  return b;
}

}  // namespace

// The application id decides first, and the installer is looked at only when no id matched: an id
// listed as "huawei" keeps that key whatever installed it. With no match at all the build is
// "default". The result is "" when there is no configuration or no entry.
std::string AppKeyFor(const std::string& application_id, const std::string& installer_package) {
  // Tried in this order; the first match wins.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kBuilds = {{
      {"com.Quennmor.Trundlewick.gs", "google_play"},
      {"com.Quennmor.Trundlewick.huawei", "huawei"},
      {"com.Quennmor.Trundlewick.one", "one_store"},
      {"com.Quennmor.Trundlewick.velmo.migc", "xiaomi_game_center"},
      {"com.Quennmor.Trundlewick.qooapp", "qooapp"},
  }};
  std::string build = "default";
  bool found = false;
  for (const auto& [id, name] : kBuilds)
    if (application_id == id) {
      build = std::string(name);
      found = true;
      break;
    }
  if (!found && installer_package == "com.amazon.venezia") build = "amazon";
  const ManagementAppStatics& s = AppStatics();
  if (!s.build_config) return "";
  try {
    // The build name completes the path, for example "ads.app_keys.one_store", so a new row in the
    // table above needs an entry of the same name in the configuration.
    return s.build_config->GetString("ads.app_keys." + build);
  } catch (const engine::BuildConfigError& e) {
    // A missing key is logged and does not stop the start; the caller goes on with an empty one.
    engine::Log(e.what());
    return "";
  }
}

AdsMediation::AdsMediation() = default;
// A copy takes over the component base and the key only. The mutex and the uniquely owned SDK
// cannot be copied, so a copy has to get its own SDK in its own Awake.
AdsMediation::AdsMediation(const AdsMediation& other) : engine::Component(other), appKey(other.appKey) {}
AdsMediation::~AdsMediation() = default;

// Null before the first Awake and again after the controller is destroyed, so callers have to
// check.
AdsMediation* AdsMediation::instance() { return Statics().instance.get(); }

std::string AdsMediation::Placement() { return AppStatics().installer_name; }

// The log is remembered in Awake, so a callback on another thread need not ask for the current
// runtime. Lines written before Awake are dropped.
void AdsMediation::Log(std::string line) {
  if (log_) log_->Write(std::move(line));
}

// Returns a copy made under the lock, because the SDK's thread may replace the consent at any
// moment.
std::optional<ads::Consent> AdsMediation::currentConsent() const {
  std::lock_guard lock(consent_mutex_);
  return current_consent_;
}

// ---- life ------------------------------------------------------------------------------------------

void AdsMediation::Awake() {
  AdsStatics& statics = Statics();
  if (statics.instance && statics.instance.get() != this) {
    // A restart's loading scene brings a second controller: the first one stays.
    engine::Destroy(gameObject());
    // Leaves before an SDK or a pump is made, so the duplicate owns nothing that would have to be
    // undone.
    return;
  }
  statics.instance = this;
  engine::DontDestroyOnLoad(gameObject());
  engine::Runtime& runtime = engine::Runtime::Current();
  log_ = &runtime.log();
  dispatcher_ = &runtime.dispatcher();
  sdk_ = std::make_unique<ads::SimulatedAdSdk>(BehaviourOfThisWorld());
  // The SDK does its timed work from this call in the frame loop. It is given unscaled time, so a
  // paused game does not hold up an advertisement.
  pump_system_ = runtime.AddSystem(engine::FramePhase::Systems, [sdk = sdk_.get()](engine::Runtime& rt) {
    sdk->Pump(rt.time().unscaledTime);
  });
  sdk_->RequestAndroidMPermissions(this);
}

void AdsMediation::Start() {
  // The duplicate has no SDK; the calls below would go through a null pointer.
  if (instance() != this) return;
  const engine::Device& device = engine::Runtime::Current().device();
  // The key must be known before the consent request, and initialize uses the same one later.
  appKey = AppKeyFor(device.application_id, device.installer_package);
  sdk_->RequestConsentInfoUpdate(appKey, this);
}

void AdsMediation::OnDestroy() {
  // The pump's lambda holds a raw pointer to the SDK that this component owns, so it has to leave
  // the frame loop before the component is gone. The -1 marks it as removed.
  if (pump_system_ >= 0) engine::Runtime::Current().RemoveSystem(pump_system_);
  pump_system_ = -1;
}

// ---- what the game asks --------------------------------------------------------------------------

void AdsMediation::showBanner() {
  // With advertising switched off no new banner appears. hideBanner has no such check, so a banner
  // that is already up can still be taken down.
  if (!AppStatics().ads) return;
  sdk_->ShowBannerView(engine::Runtime::Current().device().screen_height, ads::kBannerHorizontalCenter, Placement());
}

void AdsMediation::hideBanner() { sdk_->Hide(ads::kBanner); }

void AdsMediation::showInterstitial() {
  const std::string placement = Placement();
  // Three things must agree: advertising is on, the SDK can show one for this placement, and what
  // it holds is not a precache. Otherwise the request is dropped without a sign to the caller.
  if (!AppStatics().ads || !sdk_->CanShow(ads::kInterstitial, placement) || sdk_->IsPrecache(ads::kInterstitial)) return;
  sdk_->Show(ads::kInterstitial, placement);
  // Asks for the next one right away, so that it can load long before it is wanted.
  sdk_->Cache(ads::kInterstitial);
}

void AdsMediation::showRewardedVideo() {
  const std::string placement = Placement();
  // Has to be cleared before the show: the close callback reads it to tell whether this video, and
  // not an earlier one, reached its end.
  video_finished_ = false;
  // Does not ask whether advertising is on, since rewarded videos stay available without it. When
  // none can be shown the call only starts loading, and this method writes no result.
  if (sdk_->CanShow(ads::kRewardedVideo, placement)) sdk_->Show(ads::kRewardedVideo, placement);
  else sdk_->Cache(ads::kRewardedVideo);
}

bool AdsMediation::IsLoadedRewardedVideo() { return sdk_->IsLoaded(ads::kRewardedVideo); }

int AdsMediation::CheckShowRewardedVideo() {
  // Each result reaches exactly one reader.
  return isRewardedVideoViewed.exchange(-1);
}

void AdsMediation::initialize() {
  // The settings are filled in before Initialize is called, and the callbacks are registered after
  // it.
  ads::AdSettings& s = sdk_->settings();
  s.testing = false;
  s.log_none = true;
  s.trigger_on_loaded_on_precache = true;
  s.smart_banners = false;
  s.banner_animation = false;
  s.tablet_banners = true;
  s.banner_background = false;
  s.child_directed_treatment = false;
  s.mute_videos_if_calls_muted = true;
  s.auto_cache_interstitial = true;
  s.auto_cache_rewarded_video = true;
  // With advertising off only the rewarded video is initialised. This matches the methods above,
  // where banner and interstitial return at once and the rewarded video does not.
  const int mask = AppStatics().ads ? ads::kInterstitial + ads::kBanner + ads::kRewardedVideo : ads::kRewardedVideo;
  // Without an answer of the consent SDK the SDK is initialised as with consent given.
  sdk_->Initialize(appKey, mask, currentConsent());
  sdk_->SetBannerCallbacks(this);
  sdk_->SetInterstitialCallbacks(this);
  sdk_->SetRewardedVideoCallbacks(this);
}

// ---- consent (the SDK's thread) -----------------------------------------------------------------

void AdsMediation::onConsentInfoUpdated(const ads::Consent& consent) {
  Log("onConsentInfoUpdated");
  Log("IsConsentFormNeeded");
  if (sdk_->ShouldShowConsentDialog()) {
    // The consent is the form's answer: until it comes, there is none (the loading scene waits).
    {
      std::lock_guard lock(consent_mutex_);
      // Assigned under the lock because CheckConsentForm reads the pointer on the main thread.
      form_ = sdk_->BuildConsentForm(this);
      form_->Load();
    }
    // 1 means that a form is on its way. 2 means that no form will hold up the start, because none
    // is needed or because the information or the form failed.
    consent_shown = 1;
    engine::Ref<AdsMediation> self = this;
    // Coroutines belong to the main thread, so the start is queued. The handle covers a controller
    // that is destroyed before the queue gets to it.
    dispatcher_->Enqueue([self] {
      if (AdsMediation* ads = self.get()) ads->StartCoroutine(ads->CheckConsentForm());
    });
    return;
  }
  {
    // Stored before consent_shown becomes 2, so whoever sees the 2 also finds the consent.
    std::lock_guard lock(consent_mutex_);
    current_consent_ = consent;
  }
  consent_shown = 2;
  sdk_->UpdateConsent(consent);
}

engine::Routine AdsMediation::CheckConsentForm() {
  // Takes the lock for the reading of the pointer only, so it is never held while the coroutine
  // waits for a frame.
  auto form = [this]() -> ads::ConsentForm* {
    std::lock_guard lock(consent_mutex_);
    return form_.get();
  };
  while (!form()) co_await engine::NextFrame();
  while (!form()->IsLoaded()) co_await engine::NextFrame();
  form()->ShowAsActivity();
}

void AdsMediation::onFailedToUpdateConsentInfo(const std::optional<ads::ConsentError>& error) {
  Log("onFailedToUpdateConsentInfo");
  // Set before the error is looked at, so a failure without details lets the start go on as well.
  // No consent is stored, and initialize then passes none.
  consent_shown = 2;
  if (!error) return;
  Log("onFailedToUpdateConsentInfo Reason: " + error->reason);
  // The codes change only the log line; an unlisted one leaves just the reason logged above.
  switch (error->code) {
    case 0: Log("onFailedToUpdateConsentInfo - UNKNOWN"); break;
    case 1: Log("onFailedToUpdateConsentInfo - INTERNAL - Error on SDK side. Includes JS-bridge or encoding/decoding errors"); break;
    case 2: Log("onFailedToUpdateConsentInfo - NETWORKING - HTTP errors, parse request/response "); break;
    case 3: Log("onFailedToUpdateConsentInfo - INCONSISTENT - Incorrect SDK API usage"); break;
    default: break;
  }
}

void AdsMediation::onConsentFormLoaded() { Log("ConsentFormListener - onConsentFormLoaded"); }

void AdsMediation::onConsentFormError(const std::string& reason) {
  Log("ConsentFormListener - onConsentFormError, reason - " + reason);
  // A form that cannot be shown must not hold the start: advertising goes on without an answer.
  consent_shown = 2;
}

void AdsMediation::onConsentFormOpened() { Log("ConsentFormListener - onConsentFormOpened"); }

void AdsMediation::onConsentFormClosed(const ads::Consent& consent) {
  {
    // The stored consent is what shows that the form was answered; consent_shown is not changed
    // here and stays at 1.
    std::lock_guard lock(consent_mutex_);
    current_consent_ = consent;
  }
  Log("ConsentFormListener - onConsentFormClosed, consentStatus - " + consent.status);
}

// ---- banner --------------------------------------------------------------------------------------

void AdsMediation::onBannerLoaded(int height, bool precache) {
  Log("onBannerLoaded");
  Log("Banner height - " + FormatInt(height));
  Log("Banner precache - " + FormatBool(precache));
}
void AdsMediation::onBannerFailedToLoad() { Log("onBannerFailedToLoad"); }
void AdsMediation::onBannerShown() { Log("onBannerShown"); }
void AdsMediation::onBannerClicked() {
  Log("onBannerClicked");
  // A tapped banner is taken down and stays away until showBanner is called again.
  sdk_->Hide(ads::kBanner);
}
void AdsMediation::onBannerExpired() { Log("onBannerExpired"); }

// ---- interstitial --------------------------------------------------------------------------------

void AdsMediation::onInterstitialLoaded(bool precache) {
  if (precache) Log("Interstitial was loaded as a precache");
  Log("onInterstitialLoaded");
}
void AdsMediation::onInterstitialFailedToLoad() { Log("onInterstitialFailedToLoad"); }
void AdsMediation::onInterstitialShowFailed() { Log("onInterstitialShowFailed"); }

void AdsMediation::onInterstitialShown() {
  // Scene objects, game state and analytics are touched here, so all of it is queued for the main
  // thread.
  dispatcher_->Enqueue([] {
    engine::Log("onInterstitialShown");
    // The player's thanks for an interstitial: one free spin of the prize wheel.
    if (engine::GameObject* roulette = engine::GameObject::FindIncludingInactive("Panel_Roulette")) {
      roulette->SetActive(true);
      // The parts are addressed by their position, so the order of the panel's children matters.
      // Missing ones are skipped: with 8 children 5 and 6 are switched off, 7 is switched on, and
      // 8 is passed over.
      for (std::size_t k : {5u, 6u})
        if (k < roulette->childCount()) roulette->GetChild(k)->SetActive(false);
      for (std::size_t k : {7u, 8u})
        if (k < roulette->childCount()) roulette->GetChild(k)->SetActive(true);
    }
    engine::Runtime& runtime = engine::Runtime::Current();
    GameState* game = RunningGame();
    // Cleared when the interstitial has really been shown and not when it was asked for, so a
    // dropped request leaves the flag standing.
    if (game) game->timers.show_interstitial = false;
    // Sent even when no game is running; the level is then 0.
    runtime.analytics().Send("InterstitialShown", {{"language", runtime.device().system_language},
                                                   {"level", static_cast<double>(game ? game->progress.level : 0)},
                                                   {"installerName", runtime.device().installer_package}});
  });
}

void AdsMediation::onInterstitialClosed() { Log("onInterstitialClosed"); }
void AdsMediation::onInterstitialClicked() { Log("onInterstitialClicked"); }
void AdsMediation::onInterstitialExpired() { Log("onInterstitialExpired"); }

// ---- rewarded video ------------------------------------------------------------------------------

void AdsMediation::onRewardedVideoLoaded(bool /*precache*/) { Log("onRewardedVideoLoaded"); }
void AdsMediation::onRewardedVideoFailedToLoad() { Log("onRewardedVideoFailedToLoad"); }

void AdsMediation::onRewardedVideoShowFailed() {
  Log("onRewardedVideoShowFailed");
  // A failed show gives the same result as a video closed early, so a waiting panel gets an
  // answer.
  isRewardedVideoViewed = 0;
}

void AdsMediation::onRewardedVideoShown() { Log("onRewardedVideoShown"); }

// The argument is only logged; the decision rests on video_finished_. If the end is reported first
// and the close follows before the queue runs, the flag is already true, the close writes nothing,
// and the queued work then writes the 1.
void AdsMediation::onRewardedVideoClosed(bool finished) {
  Log("onRewardedVideoClosed. Finished - " + FormatBool(finished));
  // A video watched to its end must reach its panel as 1: its close may come before the end's
  // work has run on the main thread, or after a panel has already read the 1 (a 0 left behind
  // then would be taken for the next video's result). Only a video without an end reads 0.
  if (!video_finished_ && isRewardedVideoViewed != 1) isRewardedVideoViewed = 0;
}

void AdsMediation::onRewardedVideoFinished(double amount, const std::string& name) {
  // Set at once and not in the queued work, so a close that follows directly already sees it.
  video_finished_ = true;
  engine::Ref<AdsMediation> self = this;
  dispatcher_->Enqueue([self, amount, name] {
    AdsMediation* ads = self.get();
    if (!ads) return;
    engine::Log("onRewardedVideoFinished. Reward: " + FormatDouble(amount) + " " + name);
    // Written before the check for a running game: the result reaches its reader in any case, and
    // only the counters and reports below depend on a game.
    ads->isRewardedVideoViewed = 1;
    engine::Runtime& runtime = engine::Runtime::Current();
    GameState* game = RunningGame();
    if (!game) return;
    // Raised before SetFlagAlert is called, so the alert is worked out from a count that includes
    // this video.
    game->rewards.mission_watch += 1;
    Hooks().events().SetFlagAlert(*game);
    game->progress.videos_seen += 1;
    runtime.analytics().Send("VideoShown", {{"language", runtime.device().system_language},
                                            {"level", static_cast<double>(game->progress.level)},
                                            {"installerName", runtime.device().installer_package}});
    // The count already includes this video. AchievementReports goes by steps for "ViewVideos", so
    // the 1 is what counts there, while the leaderboard gets the total.
    ReportProgress("ViewVideos", 1, game->progress.videos_seen);
    ReportLeaderboard("leaderboard_watched_videos", game->progress.videos_seen);
  });
}

void AdsMediation::onRewardedVideoExpired() { Log("onRewardedVideoExpired"); }
void AdsMediation::onRewardedVideoClicked() { Log("onRewardedVideoClicked"); }

// ---- permissions ---------------------------------------------------------------------------------

void AdsMediation::writeExternalStorageResponse(int result) {
  // 0 stands for granted, as in Android's permission results. Both answers are only logged and
  // change nothing else.
  Log(result == 0 ? "WRITE_EXTERNAL_STORAGE permission granted" : "WRITE_EXTERNAL_STORAGE permission grant refused");
}

void AdsMediation::accessCoarseLocationResponse(int result) {
  Log(result == 0 ? "ACCESS_COARSE_LOCATION permission granted" : "ACCESS_COARSE_LOCATION permission grant refused");
}

// ---- the hooks -----------------------------------------------------------------------------------

void AdsMediationHooks::ShowBanner() {
  if (AdsMediation* ads = AdsMediation::instance()) ads->showBanner();
}
void AdsMediationHooks::HideBanner() {
  if (AdsMediation* ads = AdsMediation::instance()) ads->hideBanner();
}
void AdsMediationHooks::ShowInterstitial() {
  if (AdsMediation* ads = AdsMediation::instance()) ads->showInterstitial();
}
void AdsMediationHooks::ShowRewardedVideo() {
  if (AdsMediation* ads = AdsMediation::instance()) ads->showRewardedVideo();
}
bool AdsMediationHooks::IsLoadedRewardedVideo() {
  AdsMediation* ads = AdsMediation::instance();
  // Without a controller the answer is false, so a caller sees the same as when no video is
  // loaded.
  return ads && ads->IsLoadedRewardedVideo();
}
int AdsMediationHooks::CheckShowRewardedVideo() {
  AdsMediation* ads = AdsMediation::instance();
  // Without a controller the answer is -1, the same as no result yet, so a polling caller needs no
  // special case.
  return ads ? ads->CheckShowRewardedVideo() : -1;
}

}  // namespace game
