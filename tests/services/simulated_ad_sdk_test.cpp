// The simulated ad SDK answers as a real one does: never inside the call, on a thread of its own,
// in the order of a real SDK, and only for the ad types it was initialised with.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/platform/simulated_ad_sdk.h"

namespace game::ads {
namespace {

/// Every answer the SDK gives, with the thread it came on.
class Recorder final : public ConsentInfoListener,
                       public ConsentFormListener,
                       public BannerListener,
                       public InterstitialListener,
                       public RewardedVideoListener {
 public:
  // Hands back a copy taken under the lock, so a test compares a fixed list even if the SDK's
  // thread adds another line meanwhile.
  std::vector<std::string> heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }
  // Looks at the threads of the recorder's whole life, since `Clear` leaves `threads_` alone. An
  // empty record also gives true, so the tests pair this with a check of what was heard.
  bool AllOffThread(std::thread::id main) const {
    std::lock_guard lock(mutex_);
    for (std::thread::id id : threads_)
      if (id == main) return false;
    return true;
  }
  // Empties the lines only. After it `heard_` and `threads_` no longer match index by index, so
  // don't pair them up.
  void Clear() {
    std::lock_guard lock(mutex_);
    heard_.clear();
  }

  // The status goes into the line, so a test can tell PERSONALIZED from NON_PERSONALIZED by
  // comparing strings.
  void onConsentInfoUpdated(const Consent& c) override { Hear("consent updated " + c.status); }
  void onFailedToUpdateConsentInfo(const std::optional<ConsentError>&) override { Hear("consent failed"); }
  void onConsentFormLoaded() override { Hear("form loaded"); }
  void onConsentFormError(const std::string&) override { Hear("form error"); }
  void onConsentFormOpened() override { Hear("form opened"); }
  void onConsentFormClosed(const Consent& c) override { Hear("form closed " + c.status); }
  void onBannerLoaded(int, bool) override { Hear("banner loaded"); }
  void onBannerFailedToLoad() override { Hear("banner failed"); }
  void onBannerShown() override { Hear("banner shown"); }
  void onBannerClicked() override { Hear("banner clicked"); }
  void onBannerExpired() override { Hear("banner expired"); }
  void onInterstitialLoaded(bool precache) override { Hear(precache ? "interstitial precache" : "interstitial loaded"); }
  void onInterstitialFailedToLoad() override { Hear("interstitial failed"); }
  void onInterstitialShowFailed() override { Hear("interstitial show failed"); }
  void onInterstitialShown() override { Hear("interstitial shown"); }
  void onInterstitialClosed() override { Hear("interstitial closed"); }
  void onInterstitialClicked() override { Hear("interstitial clicked"); }
  void onInterstitialExpired() override { Hear("interstitial expired"); }
  void onRewardedVideoLoaded(bool) override { Hear("video loaded"); }
  void onRewardedVideoFailedToLoad() override { Hear("video failed"); }
  void onRewardedVideoShowFailed() override { Hear("video show failed"); }
  void onRewardedVideoShown() override { Hear("video shown"); }
  void onRewardedVideoClosed(bool finished) override { Hear(finished ? "video closed finished" : "video closed"); }
  void onRewardedVideoFinished(double, const std::string&) override { Hear("video finished"); }
  void onRewardedVideoExpired() override { Hear("video expired"); }
  void onRewardedVideoClicked() override { Hear("video clicked"); }

 private:
  // Runs on whichever thread made the callback, so the id stored is that of the answering thread.
  // Both lists grow under one lock, so a reader never sees a line without its thread.
  void Hear(std::string what) {
    std::lock_guard lock(mutex_);
    heard_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  // Mutable so that the const readers can lock it too.
  mutable std::mutex mutex_;
  std::vector<std::string> heard_;
  std::vector<std::thread::id> threads_;
};

/// An SDK initialised for `mask`, listening through `recorder`, with its clock at `clock`.
struct Fixture {
  // Listeners are set after `Initialize`, which works because answers are given only by a later
  // `Pump`. By the time this body runs `recorder` has been built, although it is declared after
  // `sdk`.
  explicit Fixture(SimulatedAdBehaviour behaviour, int mask = kInterstitial + kBanner + kRewardedVideo)
      : sdk(std::move(behaviour)) {
    sdk.settings().auto_cache_interstitial = true;
    sdk.settings().auto_cache_rewarded_video = true;
    sdk.Initialize("key", mask, std::nullopt);
    sdk.SetBannerCallbacks(&recorder);
    sdk.SetInterstitialCallbacks(&recorder);
    sdk.SetRewardedVideoCallbacks(&recorder);
  }
  // Summing 1/60 rounds, so the clock may stop a hair short of `end`; the 1e-9 keeps that from
  // adding a frame. `RunFor(1)` is thus 60 pumps. `clock` carries on from call to call, so the SDK
  // never sees time go back.
  void RunFor(double seconds) {
    // Frames of 1/60 s, as the game pumps the SDK.
    for (double end = clock + seconds; clock < end - 1e-9;) sdk.Pump(clock += 1.0 / 60);
  }
  SimulatedAdSdk sdk;
  Recorder recorder;
  double clock = 0;
};

using Heard = std::vector<std::string>;

// Each block has an SDK of its own, destroyed before the next one starts, so nothing loaded or
// pending carries over.
TEST(SimulatedAdSdk, AnswersLaterOnItsOwnThreadAndOnlyForTheTypesItWasGiven) {
  {
    Fixture f({});
    EXPECT_TRUE(f.recorder.heard().empty()) << "nothing is answered inside Initialize";
    f.RunFor(1);
    // Read straight after the last `Pump` with no waiting, so the test relies on `Pump` returning
    // only once the answers that fell due have been delivered on the SDK's thread.
    EXPECT_EQ(f.recorder.heard(), (Heard{"banner loaded", "interstitial loaded", "video loaded"}));
    EXPECT_TRUE(f.recorder.AllOffThread(std::this_thread::get_id()));
    EXPECT_TRUE(f.sdk.IsLoaded(kRewardedVideo));
  }
  {
    // Rewarded video only (adverts bought away): no banner or interstitial is loaded or shown.
    Fixture f({}, kRewardedVideo);
    f.RunFor(1);
    EXPECT_EQ(f.recorder.heard(), (Heard{"video loaded"}));
    // The banner is not in the mask, so the request is refused for good. The two seconds run below
    // check that it was not kept, unlike the early banner request in `InterstitialsAndBanners`,
    // which also returns false but is shown once a banner loads.
    EXPECT_FALSE(f.sdk.ShowBannerView(1920, kBannerHorizontalCenter, "google"));
    EXPECT_FALSE(f.sdk.Show(kInterstitial, "google"));
    f.RunFor(2);
    EXPECT_FALSE(f.sdk.presentation().banner);
  }
  {
    SimulatedAdBehaviour no_fill;
    // Loads are still attempted for the three types but end in the failure callback. One line for
    // each type within the second also means that no second attempt has been answered by then.
    no_fill.fill = false;
    Fixture f(no_fill);
    f.RunFor(1);
    EXPECT_EQ(f.recorder.heard(), (Heard{"banner failed", "interstitial failed", "video failed"}));
    EXPECT_FALSE(f.sdk.Show(kRewardedVideo, "google"));
  }
}

TEST(SimulatedAdSdk, RewardedVideosEndInTheOrderOfARealSdk) {
  // One way a video can end, as `SimulatedAdBehaviour::video` names it, with the callbacks it must
  // lead to.
  struct Case {
    std::string video;
    Heard after_show;  // what the listener hears from the show on, in order
  };
  const Case cases[] = {
      {"watched", {"video shown", "video finished", "video closed finished", "video loaded"}},
      {"closed", {"video shown", "video closed", "video loaded"}},
      {"failed", {"video show failed", "video loaded"}},
  };
  for (const Case& c : cases) {
    SimulatedAdBehaviour behaviour;
    behaviour.video = c.video;
    Fixture f(behaviour, kRewardedVideo);
    f.RunFor(1);
    // Drops the "video loaded" of the first load, so that the list compared below starts at the
    // show.
    f.recorder.Clear();
    // True even in the "failed" case: a show that fails is reported by a callback, not by the
    // return value. An assertion stops the test here because the checks below need a show under
    // way.
    ASSERT_TRUE(f.sdk.Show(kRewardedVideo, "google")) << c.video;
    EXPECT_TRUE(f.recorder.heard().empty()) << c.video << ": nothing is answered inside Show";
    EXPECT_FALSE(f.sdk.IsLoaded(kRewardedVideo)) << c.video << ": the video is used up";
    // Long enough for the video to end and for auto-caching to load the next one, which is why
    // each expected list ends with "video loaded".
    f.RunFor(10);
    EXPECT_EQ(f.recorder.heard(), c.after_show) << c.video;
    EXPECT_EQ(f.sdk.presentation().ad, SimulatedAdSdk::Presentation::Ad::kNone) << c.video;
  }
}

TEST(SimulatedAdSdk, APlayersAdvertWaitsForTheCloseButtonAndPaysOnlyAfterItsEnd) {
  SimulatedAdBehaviour behaviour;
  // In this mode the advert does not close by itself; it ends when the test calls
  // `PlayerClosesAd`.
  behaviour.video = "player";
  Fixture f(behaviour, kRewardedVideo);
  f.RunFor(1);
  f.recorder.Clear();
  ASSERT_TRUE(f.sdk.Show(kRewardedVideo, "google"));
  // Two seconds is before the video's end, so the close that follows must come as "video closed",
  // with neither "video finished" nor the finished flag.
  f.RunFor(2);
  f.sdk.PlayerClosesAd();
  // Covers the close and the automatic load of the next video, which the second `Show` below
  // needs.
  f.RunFor(2);
  EXPECT_EQ(f.recorder.heard(), (Heard{"video shown", "video closed", "video loaded"}));

  f.recorder.Clear();
  ASSERT_TRUE(f.sdk.Show(kRewardedVideo, "google"));
  f.RunFor(30);
  EXPECT_EQ(f.recorder.heard(), (Heard{"video shown", "video finished"})) << "the advert stays until closed";
  // The reward is earned at the video's end, while the advert is still open, and not at the close.
  EXPECT_TRUE(f.sdk.presentation().reward_earned);
  f.sdk.PlayerClosesAd();
  f.RunFor(2);
  EXPECT_EQ(f.recorder.heard(), (Heard{"video shown", "video finished", "video closed finished", "video loaded"}));
}

TEST(SimulatedAdSdk, InterstitialsAndBanners) {
  SimulatedAdBehaviour behaviour;
  // Makes the interstitial load with its precache flag set, which `Recorder` writes as a different
  // line.
  behaviour.precache = true;
  Fixture f(behaviour);
  // A banner asked for before one has loaded shows once it loads.
  EXPECT_FALSE(f.sdk.ShowBannerView(1920, kBannerHorizontalCenter, "google"));
  f.RunFor(1);
  EXPECT_TRUE(f.sdk.presentation().banner);
  EXPECT_TRUE(f.sdk.IsPrecache(kInterstitial));
  // "banner shown" comes after "video loaded" although the banner loaded first: showing the
  // waiting banner is a separate, later answer, not part of the load.
  Heard heard = f.recorder.heard();
  EXPECT_EQ(heard, (Heard{"banner loaded", "interstitial precache", "video loaded", "banner shown"}));
  f.recorder.Clear();
  // Takes effect at once, without a `Pump`. The list compared at the end shows that no callback
  // follows it.
  f.sdk.Hide(kBanner);
  EXPECT_FALSE(f.sdk.presentation().banner);

  ASSERT_TRUE(f.sdk.Show(kInterstitial, "google"));
  EXPECT_FALSE(f.sdk.Show(kInterstitial, "google")) << "one interstitial at a time";
  // The two seconds beyond the interstitial's own length leave room for its opening, its closing
  // and the next load.
  f.RunFor(SimulatedAdSdk::kInterstitialLength + 2);
  EXPECT_EQ(f.recorder.heard(), (Heard{"interstitial shown", "interstitial closed", "interstitial precache"}));
}

TEST(SimulatedAdSdk, ConsentAnswers) {
  struct Case {
    std::string consent;
    // With true the form waits for `PlayerAnswersConsent`; with false it answers by itself, as
    // PERSONALIZED.
    bool by_player;
    Heard heard;
  };
  const Case cases[] = {
      {"not-needed", false, {"consent updated UNKNOWN"}},
      {"fail", false, {"consent failed"}},
      {"needed", false, {"consent updated UNKNOWN", "form loaded", "form opened", "form closed PERSONALIZED"}},
      {"needed", true, {"consent updated UNKNOWN", "form loaded", "form opened", "form closed NON_PERSONALIZED"}},
  };
  for (const Case& c : cases) {
    SimulatedAdBehaviour behaviour;
    behaviour.consent = c.consent;
    behaviour.consent_by_player = c.by_player;
    // Built without `Fixture`, because consent is asked for before any `Initialize` and no ad
    // callbacks should mix with the lines.
    SimulatedAdSdk sdk(behaviour);
    Recorder recorder;
    double clock = 0;
    auto run_for = [&](double seconds) {
      for (double end = clock + seconds; clock < end - 1e-9;) sdk.Pump(clock += 1.0 / 60);
    };
    sdk.RequestConsentInfoUpdate("key", &recorder);
    EXPECT_TRUE(recorder.heard().empty());
    run_for(0.5);
    // Stays null in the cases that need no dialog. Declared after the SDK and the recorder, so it
    // is destroyed before both.
    std::unique_ptr<ConsentForm> form;
    if (sdk.ShouldShowConsentDialog()) {
      form = sdk.BuildConsentForm(&recorder);
      form->Load();
      // `Load` only asks; the form is ready after later pumps, when "form loaded" is heard.
      EXPECT_FALSE(form->IsLoaded());
      run_for(1);
      ASSERT_TRUE(form->IsLoaded()) << c.consent;
      form->ShowAsActivity();
      run_for(c.by_player ? 30 : 2);
      if (c.by_player) {
        EXPECT_TRUE(sdk.presentation().consent_form) << "the form waits for its player";
        // False is the player's refusal, hence NON_PERSONALIZED in this case's list.
        sdk.PlayerAnswersConsent(false);
        run_for(1);
      }
      EXPECT_FALSE(sdk.presentation().consent_form);
    }
    EXPECT_EQ(recorder.heard(), c.heard) << c.consent << (c.by_player ? " by the player" : "");
    EXPECT_TRUE(recorder.AllOffThread(std::this_thread::get_id()));
  }
}

TEST(SimulatedAdSdk, PumpsWithNothingDueStillMoveItsClock) {
  // Minutes of frames with nothing to answer, then a request: its answer comes its delay after
  // the clock those frames reached, not at once and not later, and on the SDK's thread.
  Fixture f({});
  // Lets the three automatic loads finish, so that nothing is left due in the two minutes that
  // follow.
  f.RunFor(1);
  f.recorder.Clear();
  f.RunFor(120);
  EXPECT_TRUE(f.recorder.heard().empty());
  f.sdk.RequestConsentInfoUpdate("key", &f.recorder);
  // `f.clock` itself is not moved, so both pumps are measured from the frame at which the request
  // was made: half the delay, then the whole delay. The extra 1e-6 keeps rounding from leaving the
  // second one just short.
  f.sdk.Pump(f.clock + SimulatedAdSdk::kAnswerDelay * 0.5);
  EXPECT_TRUE(f.recorder.heard().empty()) << "answered before its delay";
  f.sdk.Pump(f.clock + SimulatedAdSdk::kAnswerDelay + 1e-6);
  EXPECT_EQ(f.recorder.heard(), (Heard{"consent updated UNKNOWN"}));
  EXPECT_TRUE(f.recorder.AllOffThread(std::this_thread::get_id()));
}

}  // namespace
}  // namespace game::ads
