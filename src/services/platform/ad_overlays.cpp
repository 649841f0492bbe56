/*
 * Draws what the simulated ad SDK reports as showing. Awake builds the banner, the full-screen
 * advert and the consent form once, all hidden; LateUpdate then takes the SDK's presentation each
 * frame and shows or hides them to match. The buttons only pass the player's tap to the SDK, so a
 * panel goes away when a later presentation no longer has it, not by the tap itself.
 */
#include "services/platform/ad_overlays.h"

#include <cmath>
#include <string>

#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "localisation/localization_manager.h"
#include "localisation/localized_text.h"
#include "services/ads_mediation.h"
#include "services/platform/simulated_ad_sdk.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::Place;

namespace {

const Vec2 kCentre{0.5f, 0.5f};
const Color kNight = Color::Hex(0x0e1526);
const Color kInk = Color::Hex(0x1f2d4a);

// Looked up anew at each use, so the button listeners hold no pointer to an SDK whose controller
// may be gone; nullptr when there is no live controller.
ads::SimulatedAdSdk* Sdk() {
  AdsMediation* ads = AdsMediation::instance();
  return ads ? &ads->sdk() : nullptr;
}

/// A button bound to `action` on the SDK.
template <class Action>
engine::Button* SdkButton(const std::string& name, GameObject* parent, const Place& place, const std::string& sprite,
                          const std::string& caption_key, Action action) {
  engine::Button* button = ui::ImageButton(name, parent, place, sprite, true);
  Localize(ui::Label("Text_" + name, button->gameObject(), {kCentre, {0, 6}, {place.size.x - 60, place.size.y - 50}}, "", 46),
           caption_key);
  button->onClick.AddListener([action] {
    if (ads::SimulatedAdSdk* sdk = Sdk()) action(*sdk);
  });
  return button;
}

// The strip runs along the bottom edge under the main screen's bottom row: its picture and its
// "Advert" tag sit in the gaps at either end, where the buttons leave the strip in view.
GameObject* BuildBanner(GameObject* canvas) {
  engine::Image* strip = ui::Picture("Panel_Banner", canvas, {{0.5f, 0}, {0, 48}, {1100, 96}}, "UI/button_secondary", true);
  strip->preserveAspect = false;
  GameObject* banner = strip->gameObject();
  // The picture and the tag take no taps, which leaves them to the strip behind, where Awake puts
  // the button.
  ui::Picture("Image_Banner_Icon", banner, {{0, 0.5f}, {100, 2}, {72, 72}}, "Icons/gift")->raycastTarget = false;
  engine::Text* text = ui::Label("Text_Banner", banner, {{1, 0.5f}, {-100, 2}, {150, 60}}, "", 30);
  text->raycastTarget = false;
  Localize(text, "ad_title");
  return banner;
}

// The countdown and the reward line share one place, so LateUpdate shows at most one of them; both
// are handed back through the references for it to switch. The close button stays up during the
// countdown, and what an early close means is left to the SDK.
GameObject* BuildAd(GameObject* canvas, engine::Ref<GameObject>& countdown, engine::Ref<GameObject>& reward_line) {
  GameObject* ad = ui::Stretch("Panel_Ad", canvas);
  auto* night = ad->AddComponent<engine::Image>();
  night->color = kNight;
  Localize(ui::Label("Text_Ad_Title", ad, {{0.5f, 1}, {0, -160}, {900, 120}}, "", 80), "ad_title");
  engine::Image* rays = ui::Picture("Image_Ad_Rays", ad, {kCentre, {0, 180}, {900, 900}}, "UI/rays");
  rays->raycastTarget = false;
  rays->color = Color{1, 0.9f, 0.5f, 0.35f};
  ui::Animate(rays->gameObject(), ui::Shared(engine::AnimationClip::Rotate(360, 20), engine::WrapMode::Loop));
  ui::Picture("Image_Ad_Picture", ad, {kCentre, {0, 180}, {420, 420}}, "Icons/gift")->raycastTarget = false;
  countdown = ui::Label("Text_Ad_Countdown", ad, {kCentre, {0, -240}, {900, 90}}, "", 56)->gameObject();
  engine::Text* ready = ui::Label("Text_Ad_RewardReady", ad, {kCentre, {0, -240}, {900, 150}}, "", 50);
  ready->wrap = true;
  Localize(ready, "ad_reward_ready");
  reward_line = ready->gameObject();
  SdkButton("Button_Ad_Close", ad, {kCentre, {0, -520}, {560, 150}}, "UI/button_primary", "ad_close",
            [](ads::SimulatedAdSdk& sdk) { sdk.PlayerClosesAd(); });
  ad->SetActive(false);
  return ad;
}

// The form has no button that dismisses it without an answer: true stands for personalised
// adverts, false for the others.
GameObject* BuildConsent(GameObject* canvas) {
  GameObject* form = ui::Stretch("Panel_Consent", canvas);
  ui::Veil(form, "Image_Consent_Veil");
  engine::Image* card = ui::Picture("Image_Consent_Frame", form, {kCentre, {0, 0}, {920, 1100}}, "UI/panel", true);
  card->preserveAspect = false;
  GameObject* c = card->gameObject();
  Localize(ui::Label("Text_Consent_Title", c, {{0.5f, 1}, {0, -110}, {800, 110}}, "", 70, engine::TextAlign::Center, kInk, false),
           "consent_title");
  engine::Text* text = ui::Label("Text_Consent", c, {kCentre, {0, 110}, {780, 520}}, "", 44, engine::TextAlign::Center, kInk, false);
  text->wrap = true;
  Localize(text, "consent_text");
  SdkButton("Button_Consent_Personalised", c, {{0.5f, 0}, {0, 330}, {640, 140}}, "UI/button_primary", "consent_personalised",
            [](ads::SimulatedAdSdk& sdk) { sdk.PlayerAnswersConsent(true); });
  SdkButton("Button_Consent_NonPersonalised", c, {{0.5f, 0}, {0, 160}, {640, 140}}, "UI/button_secondary",
            "consent_non_personalised", [](ads::SimulatedAdSdk& sdk) { sdk.PlayerAnswersConsent(false); });
  form->SetActive(false);
  return form;
}

// A reference that yields null is passed over. SetActive is called only on a change, since this
// runs for several objects every frame.
void Show(const engine::Ref<GameObject>& g, bool shown) {
  if (GameObject* o = g.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

// The controller on this object must already be the live one when this runs: otherwise nothing is
// built, banner_ stays null and LateUpdate returns early.
void AdOverlays::Awake() {
  // A restart's second controller removes itself; its overlays have nothing to show.
  if (AdsMediation::instance() != gameObject()->GetComponent<AdsMediation>()) return;
  // The banner lies under the main screen's controls (its buttons float over it and keep their
  // taps); the full-screen advert and the consent form cover everything.
  GameObject* banner_canvas = engine::CreateUiObject("Canvas_Banner", nullptr);
  banner_canvas->AddComponent<engine::Canvas>()->sortingOrder = -5;
  // Both canvases have no parent and would go with the scene that made them; they are kept because
  // the controller outlives it too.
  engine::DontDestroyOnLoad(banner_canvas);
  GameObject* canvas = engine::CreateUiObject("Canvas_Ads", nullptr);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 100;
  engine::DontDestroyOnLoad(canvas);
  canvas_ = canvas;
  banner_ = BuildBanner(banner_canvas);
  banner_->SetActive(false);
  // The banner is the advertiser's: a tap on it is the SDK's (the controller puts it away).
  if (auto* button = banner_->AddComponent<engine::Button>())
    button->onClick.AddListener([] {
      if (ads::SimulatedAdSdk* sdk = Sdk()) sdk->PlayerClicksBanner();
    });
  ad_ = BuildAd(canvas, countdown_, reward_line_);
  consent_ = BuildConsent(canvas);
}

void AdOverlays::LateUpdate() {
  ads::SimulatedAdSdk* sdk = Sdk();
  if (!sdk || !banner_) return;
  using Ad = ads::SimulatedAdSdk::Presentation::Ad;
  // One copy serves the whole frame, so the panels and lines agree with each other even if the SDK
  // moves on meanwhile.
  const ads::SimulatedAdSdk::Presentation p = sdk->presentation();
  Show(banner_, p.banner);
  Show(consent_, p.consent_form);
  Show(ad_, p.ad != Ad::kNone);
  if (p.ad == Ad::kNone) {
    // No countdown value is negative, so −1 makes the next video write its first number even when
    // it equals the last one written.
    shown_seconds_ = -1;
    return;
  }
  const bool rewarded = p.ad == Ad::kRewardedVideo;
  Show(reward_line_, rewarded && p.reward_earned);
  Show(countdown_, rewarded && !p.reward_earned);
  if (!rewarded || p.reward_earned) return;
  // Unscaled time keeps the countdown running while the game's time is slowed or stopped.
  const double left = ads::SimulatedAdSdk::kVideoLength - (engine::GameTime().unscaledTime - p.ad_started);
  // Rounded up: 4.2 seconds left read as 5, and 0 appears only when the time is over. The lower
  // bound holds it at 0 if the reward is reported late.
  const int seconds = std::max(0, static_cast<int>(std::ceil(left)));
  if (seconds == shown_seconds_) return;
  shown_seconds_ = seconds;
  if (auto* text = countdown_->GetComponent<engine::Text>()) {
    // Without the language table the bare number is shown: "{0}" becomes "5".
    const LocalizationManager* texts = LocalizationManager::instance();
    const std::string form = texts ? texts->GetLocalizedValue("ad_countdown") : std::string("{0}");
    text->SetText(FillPlaceholders(form, {FormatInt(seconds)}));
  }
}

}  // namespace game
