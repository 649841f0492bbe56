// The ad controller in a running game: the result slot its panels read, what it initialises the
// SDK with, the consent steps of the loading scene, the interstitial's effects, the offer panels
// it pays through, and its callbacks arriving on another thread while frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "board/inventory.h"
#include "core/game_process.h"
#include "core/state/game_state.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/game_object.h"
#include "services/ads_mediation.h"
#include "services/platform/simulated_ad_sdk.h"
#include "services/simulated_services.h"
#include "services/video_rewarded.h"

namespace game {
namespace {

using engine::GameObject;
using testing::GameProcess;
using testing::TempDir;

// The adjacent literals join into one record of `name:value` pairs separated by `|`. The last pair
// on a line carries the separator, so a line added after the final one needs a `|` before it.
const char* const kGuideDone =
    "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideLastBuyed2:1|"
    "GuideTurbo:1|GuideInsects:1|GuideInsects2:1|GuideGarbage:1|GuideWheels:1|GuideScrews:1|GuideMission:1|"
    "GuideRoulette:1|GuideMenu:1|GuideMeteorology:1|UnlockMotos:3";

/// A booted game whose ad network behaves as `world` says.
struct AdsGame {
  // The order matters: the records and the simulated world must be in place before `Boot`, because
  // the game reads them while it starts.
  explicit AdsGame(const SimulatedServices& world, std::map<std::string, std::string> records = {}) {
    // `emplace` adds the finished guide only if the caller gave no "others" record of its own, so
    // a test can replace it.
    records.emplace("others", kGuideDone);
    testing::WriteRecords(dir.path(), records);
    process.runtime().Statics<SimulatedServices>() = world;
    booted = process.Boot();
    RunSeconds(1);  // the adverts load
  }
  // Time is counted at 60 frames a second and the cast drops any fraction of a frame: 0.5 seconds
  // runs 30 frames.
  void RunSeconds(double seconds) { process.RunFrames(static_cast<int>(seconds * 60)); }
  // The instance is dereferenced unchecked, so a test asserts `booted` before it calls this.
  AdsMediation& ads() {
    process.manager();  // makes this process current
    return *AdsMediation::instance();
  }
  GameState& game() { return *process.game(); }

  // Members are built in this order and destroyed in reverse. The directory must come before the
  // process, which takes its path and has to be gone before the directory is.
  TempDir dir;
  GameProcess process{dir.path()};
  // Kept as a flag because gtest's fatal assertions can't be used in a constructor; each test
  // asserts it first.
  bool booted = false;
};

// `video` sets how a rewarded video ends: "watched", "closed" and "failed" run by themselves,
// while "player" leaves the closing to the test.
SimulatedServices World(std::string video = "watched") {
  SimulatedServices world;
  world.ads_video = std::move(video);
  return world;
}

// The slot has three readings: 1 for a video that earned its reward, 0 for one that did not, and
// -1 while there is nothing to report. Reading 1 or 0 empties it back to -1.
TEST(AdsMediation, TheResultSlotTellsOnePanelHowTheLastVideoEnded) {
  struct Case {
    std::string video;
    int result;
  };
  // `result` doubles as the expected value of both counters: a watched video adds one to each,
  // while a closed or failed one adds nothing.
  for (const Case& c : {Case{"watched", 1}, Case{"closed", 0}, Case{"failed", 0}}) {
    // A new game for each case starts the counters from zero and leaves no outcome over from the
    // case before.
    AdsGame g(World(c.video));
    ASSERT_TRUE(g.booted);
    AdsMediation& ads = g.ads();
    EXPECT_EQ(ads.CheckShowRewardedVideo(), -1) << c.video << ": nothing to report before a video";
    ASSERT_TRUE(ads.IsLoadedRewardedVideo()) << c.video;
    ads.showRewardedVideo();
    EXPECT_EQ(ads.CheckShowRewardedVideo(), -1) << c.video << ": the outcome comes later";
    g.RunSeconds(8);
    EXPECT_EQ(ads.CheckShowRewardedVideo(), c.result) << c.video;
    EXPECT_EQ(ads.CheckShowRewardedVideo(), -1) << c.video << ": an outcome is read once";
    EXPECT_EQ(g.game().progress.videos_seen, c.result) << c.video;
    EXPECT_EQ(g.game().rewards.mission_watch, c.result) << c.video;
  }
}

// The stages share one game, so the counters carry over and each stage needs the slot emptied by
// the read before it.
TEST(AdsMediation, AVideoWatchedToItsEndAndThenClosedStillReadsOne) {
  AdsGame g(World("player"));
  ASSERT_TRUE(g.booted);
  AdsMediation& ads = g.ads();
  ads.showRewardedVideo();
  // Half a second past the end is enough for the video to finish, but with "player" it stays on
  // screen until the test closes it.
  g.RunSeconds(ads::SimulatedAdSdk::kVideoLength + 0.5);
  // The player closes it in the same frame its end's work is still queued for the main thread.
  ads.sdk().PlayerClosesAd();
  g.RunSeconds(1);
  EXPECT_EQ(ads.CheckShowRewardedVideo(), 1);
  EXPECT_TRUE(g.process.Logged("onRewardedVideoClosed. Finished - True"));

  // Closed before its end: no reward.
  g.RunSeconds(2);
  // The two seconds just run give the next video time to load, which has to happen before it can
  // be shown.
  ASSERT_TRUE(ads.IsLoadedRewardedVideo());
  ads.showRewardedVideo();
  g.RunSeconds(2);
  ads.sdk().PlayerClosesAd();
  g.RunSeconds(1);
  EXPECT_EQ(ads.CheckShowRewardedVideo(), 0);
  // The count is still 1 from the first video: an early close doesn't count as a video seen.
  EXPECT_EQ(g.game().progress.videos_seen, 1);

  // The SDK reports the end and the close back to back, before the end's work has reached the
  // main thread: a panel reading in between must not see "no reward".
  std::thread([&] {
    // The callbacks are called directly, off the main thread, and the join guarantees that both
    // have returned before the slot is read. No frame has run by then, so the end's work is still
    // queued and the slot has to read -1, not 0.
    ads.onRewardedVideoFinished(1, "coins");
    ads.onRewardedVideoClosed(true);
  }).join();
  EXPECT_EQ(ads.CheckShowRewardedVideo(), -1);
  // One frame is enough to run the queued work, after which the reward shows as 1.
  g.process.RunFrames(1);
  EXPECT_EQ(ads.CheckShowRewardedVideo(), 1);

  // A panel reads the 1 before the player closes the video: the close leaves nothing behind that
  // the next video's panel would take for its own result.
  g.RunSeconds(2);
  ASSERT_TRUE(ads.IsLoadedRewardedVideo());
  ads.showRewardedVideo();
  g.RunSeconds(ads::SimulatedAdSdk::kVideoLength + 0.5);
  // The result is read while the video is still open, so the close that follows arrives with the
  // slot already empty.
  EXPECT_EQ(ads.CheckShowRewardedVideo(), 1);
  ads.sdk().PlayerClosesAd();
  g.RunSeconds(2);
  EXPECT_EQ(ads.CheckShowRewardedVideo(), -1) << "nothing to report after a result was read";
  ASSERT_TRUE(ads.IsLoadedRewardedVideo());
  ads.showRewardedVideo();
  g.RunSeconds(1);
  EXPECT_EQ(ads.CheckShowRewardedVideo(), -1) << "the next video starts with nothing to report";
  // With the second already run, this goes one second past the end of the video, so its own result
  // is due.
  g.RunSeconds(ads::SimulatedAdSdk::kVideoLength);
  EXPECT_EQ(ads.CheckShowRewardedVideo(), 1);
}

// Each half has its own scope, so the first game is torn down before the second one boots with
// different records.
TEST(AdsMediation, TheSdkIsInitialisedForBannersAndInterstitialsOnlyWhileAdvertsAreOn) {
  {
    AdsGame g(World());
    ASSERT_TRUE(g.booted);
    EXPECT_EQ(g.ads().sdk().ad_types(), 135);
    EXPECT_EQ(g.ads().sdk().app_key(), AppKeyFor(g.process.runtime().device().application_id, ""));
    EXPECT_FALSE(g.ads().sdk().app_key().empty());
    EXPECT_TRUE(g.ads().sdk().presentation().banner) << "the game manager asks for the banner at its start";
    const ads::AdSettings& s = g.ads().sdk().settings();
    EXPECT_TRUE(!s.testing && s.log_none && s.trigger_on_loaded_on_precache && !s.smart_banners && !s.banner_animation &&
                s.tablet_banners && !s.banner_background && !s.child_directed_treatment && s.mute_videos_if_calls_muted &&
                s.auto_cache_interstitial && s.auto_cache_rewarded_video);
  }
  {
    // The "services" record is added to the finished guide, not swapped for it, because the
    // constructor still fills in "others".
    AdsGame g(World(), {{"services", "Ads:False"}});
    ASSERT_TRUE(g.booted);
    EXPECT_EQ(g.ads().sdk().ad_types(), 128);
    // The banner is asked for explicitly, so its absence two seconds later comes from the setting
    // and not from a missing request.
    g.ads().showBanner();
    g.RunSeconds(2);
    EXPECT_FALSE(g.ads().sdk().presentation().banner);
    // Rewarded videos still play and pay.
    g.ads().showRewardedVideo();
    g.RunSeconds(8);
    EXPECT_EQ(g.ads().CheckShowRewardedVideo(), 1);
  }
}

TEST(AdsMediation, TheApplicationKeyOfEachBuild) {
  AdsGame g(World());
  ASSERT_TRUE(g.booted);
  // Called for its side effect: it makes this process the current one before the keys are looked
  // up.
  g.process.manager();
  struct Case {
    const char* application_id;
    const char* installer;
    const char* key;
  };
  // Identifiers are matched whole. The one ending in `.extra` begins like a known build but gets
  // the same key as the build installed from `com.android.vending`, which is the fallback. The
  // installer decides only when the identifier has no key of its own.
  const Case cases[] = {
      {"com.Quennmor.Trundlewick.gs", "", "ec99db6bc3c5b418672a93e05e5a398c3b8b3c553af38435"},
      {"com.Quennmor.Trundlewick.huawei", "", "2943c7487e5f2b5bd29ba48da0ed1835f5f9801b44152f9a"},
      {"com.Quennmor.Trundlewick.one", "", "5547e29b294e609504a899d19dc277b08a12154ed7655828"},
      {"com.Quennmor.Trundlewick.velmo.migc", "", "0df3353b28668e4105b83ae7734683408533a07730cd2186"},
      {"com.Quennmor.Trundlewick.qooapp", "", "48f71cd70621c3e4b75c73951dcf4a0a741604cad6b8c173"},
      {"com.trundlewick.idle", "com.amazon.venezia", "b605206089a52cd436c082c3917bdbb49536f01791313cc7"},
      // The build's own identifier wins over the store it came from.
      {"com.Quennmor.Trundlewick.gs", "com.amazon.venezia", "ec99db6bc3c5b418672a93e05e5a398c3b8b3c553af38435"},
      {"com.trundlewick.idle", "com.android.vending", "a84e0239634d7d1fa0c158faf8b2373cd3f5081b72a3c5c1"},
      {"com.Quennmor.Trundlewick.gs.extra", "", "a84e0239634d7d1fa0c158faf8b2373cd3f5081b72a3c5c1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AppKeyFor(c.application_id, c.installer), c.key) << c.application_id << " / " << c.installer;
}

// The process is started by hand instead of through `AdsGame`, so the test can stop in the loading
// scene while the form is still open.
TEST(AdsMediation, TheLoadingSceneInitialisesTheSdkOnlyOnceTheConsentFormIsAnswered) {
  TempDir dir;
  GameProcess process(dir.path());
  SimulatedServices world;
  // "needed" makes the form appear, and `ads_player` leaves the answer to the test.
  world.ads_consent = "needed";
  world.ads_player = true;
  process.runtime().Statics<SimulatedServices>() = world;
  StartProcess(process.runtime());
  // 1200 frames, or 20 seconds at the 60 a second used by `RunSeconds`. The scene is still Loading
  // afterwards, so the wait for an answer does not run out within that time.
  process.RunFrames(60 * 20);
  AdsMediation* ads = AdsMediation::instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(process.runtime().scenes().activeSceneName(), "Loading");
  // 1 means the form is up and waiting; the next test expects 2 when the consent service fails.
  EXPECT_EQ(ads->consent_shown.load(), 1);
  EXPECT_FALSE(ads->sdk().initialized());
  EXPECT_NE(GameObject::Find("Panel_Consent"), nullptr) << "the form is on screen";

  // Refusing must still let the game load and the SDK start. Only the status differs, and both the
  // controller and the SDK have to hold it.
  ads->sdk().PlayerAnswersConsent(false);
  process.RunFrames(60 * 5);
  EXPECT_EQ(process.runtime().scenes().activeSceneName(), "GameScene");
  EXPECT_TRUE(ads->sdk().initialized());
  // A fatal assertion, because the next line dereferences the optional.
  ASSERT_TRUE(ads->currentConsent().has_value());
  EXPECT_EQ(ads->currentConsent()->status, "NON_PERSONALIZED");
  EXPECT_EQ(ads->sdk().consent()->status, "NON_PERSONALIZED");
  EXPECT_EQ(GameObject::Find("Panel_Consent"), nullptr);
}

TEST(AdsMediation, WithoutTheConsentServiceTheGameGoesOnWithConsentGiven) {
  SimulatedServices world;
  world.ads_consent = "fail";
  AdsGame g(world);
  ASSERT_TRUE(g.booted);
  EXPECT_EQ(g.ads().consent_shown.load(), 2);
  EXPECT_TRUE(g.ads().sdk().initialized());
  // The two sides differ on purpose: the controller holds no consent, since none was obtained,
  // while the SDK is told PERSONALIZED.
  EXPECT_FALSE(g.ads().currentConsent().has_value());
  EXPECT_EQ(g.ads().sdk().consent()->status, "PERSONALIZED");
  EXPECT_TRUE(g.process.Logged("onFailedToUpdateConsentInfo"));
}

// The same steps run with and without an advert to show, and each effect must follow `fill`: the
// timer flag, the log line and the analytics event.
TEST(AdsMediation, AnInterstitialShownPutsTheTimerBackAndOneThatCannotShowLeavesItDue) {
  for (bool fill : {true, false}) {
    SimulatedServices world;
    world.ads_fill = fill;
    AdsGame g(world);
    ASSERT_TRUE(g.booted);
    // The flag is set by hand to make an interstitial due at once, without waiting for the timer.
    // An advert shown clears it; with no fill it stays true, so the interstitial remains due.
    g.game().timers.show_interstitial = true;
    g.ads().showInterstitial();
    g.RunSeconds(1);
    EXPECT_EQ(g.game().timers.show_interstitial, !fill) << (fill ? "shown" : "no fill");
    EXPECT_EQ(g.process.Logged("onInterstitialShown"), fill);
    bool sent = false;
    // `sent` stays true after the first match, so this checks that the event was sent, not how
    // often.
    for (const auto& e : g.process.runtime().analytics().Events()) sent = sent || e.name == "InterstitialShown";
    EXPECT_EQ(sent, fill);
  }
}

/// The offer panel the game built, filled in as the insects' boss fills it.
VideoRewarded* OpenVideoOffer(const std::string& reward, float amount, const std::string& letter) {
  // The search has to include inactive objects, because the panel is switched on only further
  // down.
  GameObject* panel = GameObject::FindIncludingInactive("Panel_Video");
  if (!panel) return nullptr;
  // The offer is filled in before the panel is activated, so it never becomes active with an older
  // offer's values.
  Hooks().panels().PrepareVideoOffer(*panel, reward, amount, letter);
  panel->SetActive(true);
  return panel->GetComponent<VideoRewarded>();
}

TEST(VideoOffer, PaysNothingWithoutAWatchedVideo) {
  AdsGame g(World("closed"));
  ASSERT_TRUE(g.booted);
  // Taken before the offer opens, so the comparison at the end covers the early close of the video
  // as well as the closing of the panel.
  const double screws = g.game().economy.screws_save;
  VideoRewarded* offer = OpenVideoOffer("screw", 5, "");
  ASSERT_NE(offer, nullptr);
  offer->Confirm();
  g.RunSeconds(4);
  ASSERT_TRUE(offer->gameObject()->activeSelf()) << "an early close keeps the offer";
  // After an unrewarded video the panel stays open, so the test has to close it. Declining this
  // way must not pay either.
  offer->Close();
  g.RunSeconds(2);
  EXPECT_FALSE(offer->gameObject()->activeSelf());
  EXPECT_EQ(g.game().economy.screws_save, screws);
}

TEST(VideoOffer, ATwoBoxOfferOnAFullBoardQueuesBothBoxes) {
  AdsGame g(World());
  ASSERT_TRUE(g.booted);
  Inventory* board = Inventory::Find();
  ASSERT_NE(board, nullptr);
  // Fill every usable slot.
  while (board->Allocate("Moto1", "Box2", "", 0, true, false) && board->box_queue.empty()) {
  }
  // The filling loop can stop because a box landed in the queue. Clearing it makes the final count
  // of 2 come from the offer alone.
  board->box_queue.clear();
  VideoRewarded* offer = OpenVideoOffer("box", 2, "");
  ASSERT_NE(offer, nullptr);
  offer->Confirm();
  g.RunSeconds(8);
  EXPECT_FALSE(offer->gameObject()->activeSelf()) << "the offer closes itself after a watched video";
  EXPECT_EQ(board->box_queue.size(), 2u);
}

// Two threads work on one controller: the SDK's thread fires callbacks while the main thread runs
// frames and reads the slot. The exact totals show that no end is lost or paid twice.
TEST(AdsMediation, CallbacksFromTheSdksThreadWhileFramesRun) {
  AdsGame g(World());
  ASSERT_TRUE(g.booted);
  AdsMediation& ads = g.ads();
  constexpr int kVideos = 200;
  std::atomic<bool> done{false};
  std::thread sdk_thread([&] {
    for (int i = 0; i < kVideos; ++i) {
      ads.onRewardedVideoShown();
      ads.onRewardedVideoFinished(1, "coins");
      ads.onRewardedVideoClosed(true);
      ads.onBannerLoaded(50, false);
      ads.onInterstitialShown();
      ads.onInterstitialClosed();
      std::this_thread::yield();
    }
    done = true;
  });
  // Counts the reads that found a reward, which may be far fewer than 200: several videos can end
  // within one frame, and the slot holds only one outcome. That is why only a minimum of 1 is
  // expected, while the game's own counters must be exact.
  int results = 0;
  // `done` is set after the last callback, so the loop keeps running frames for as long as
  // callbacks can still arrive.
  while (!done) {
    g.process.RunFrames(1);
    if (ads.CheckShowRewardedVideo() == 1) ++results;
  }
  sdk_thread.join();
  // These 30 frames run whatever was queued after the loop's last frame. Without them the totals
  // could fall short of 200.
  g.RunSeconds(0.5);
  if (ads.CheckShowRewardedVideo() == 1) ++results;
  EXPECT_EQ(g.game().progress.videos_seen, kVideos) << "each end's work runs once, on the main thread";
  EXPECT_EQ(g.game().rewards.mission_watch, kVideos);
  EXPECT_GE(results, 1);
  EXPECT_FALSE(g.game().timers.show_interstitial);
}

}  // namespace
}  // namespace game
