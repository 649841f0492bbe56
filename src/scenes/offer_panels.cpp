/*
 * Builds the two offer panels, hidden, each with a VideoRewarded script that holds its labels,
 * pictures and reward flights. Both share one kind of video button, which leads to Confirm, while
 * their close buttons lead to Close; no listener hides a panel by itself, so the script sees every
 * way out. The panels are switched off before the script is added, so it can't wake while its
 * references are still empty. The flights are built beside the panels because they have to outlive
 * the panel's closing.
 */
#include "scenes/offer_panels.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/fx/particle_system.h"
#include "localisation/localized_text.h"
#include "scenes/effect_templates.h"
#include "services/video_rewarded.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;
using ui::Place;

namespace {

const Vec2 kCentre{0.5f, 0.5f};
const Color kYellow = Color::Hex(0xffe14a);

/// The watch-video button: its video picture, or its loading picture while no video is ready.
Button* VideoButton(const std::string& name, GameObject* parent, Vec2 at, VideoRewarded& offer) {
  // Both pictures sit at the same place and are both left visible here. The script receives them
  // as objects and has to show one at a time.
  Button* button = ui::ImageButton(name, parent, {kCentre, at, {520, 150}}, "UI/button_accent", true);
  GameObject* b = button->gameObject();
  Image* video = ui::Picture(name + "_Icon", b, {{0, 0.5f}, {80, 4}, {90, 90}}, "Icons/video");
  video->raycastTarget = false;
  Image* loading = ui::Picture(name + "_Loading", b, {{0, 0.5f}, {80, 4}, {86, 86}}, "Icons/loading");
  loading->raycastTarget = false;
  // A full turn ends at the angle where it began, so the loop shows no jump.
  ui::Animate(loading->gameObject(), ui::Shared(AnimationClip::Rotate(-360, 1.2f), WrapMode::Loop));
  Localize(ui::Label("Text_" + name, b, {{0, 0.5f}, {140, 6}, {340, 90}, {0, 0.5f}}, "", 46, TextAlign::Left),
           "button_watch_video");
  // Overwrites the script's three references, so an offer can have just one such button.
  offer.buttonVideo = button;
  offer.imageVideo = video->gameObject();
  offer.imageLoadingVideo = loading->gameObject();
  Ref<VideoRewarded> script = &offer;
  button->onClick.AddListener([script] {
    if (VideoRewarded* s = script.get()) s->Confirm();
  });
  return button;
}

/// The money box: its sum is paid on any close, doubled by a watched video.
void BuildMoneyBoxPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_MoneyBox", canvas);
  panel->SetActive(false);
  auto* offer = panel->AddComponent<VideoRewarded>();
  // Set for this panel only: it is what lets the sum be paid when the player closes without a
  // video. The other panel keeps the script's default.
  offer->reward_without_video = true;
  ui::Veil(panel, "Image_MoneyBox_Veil");
  ui::Card(panel, "MoneyBox", {0, 0}, {880, 1000}, "moneybox_title");
  Image* box = ui::Picture("Image_MoneyBox", panel, {kCentre, {0, 250}, {300, 300}}, "Boxes/Box6");
  box->raycastTarget = false;
  ui::Animate(box->gameObject(), ui::Shared(AnimationClip::ScalePulse(1.4f, 1.05f), WrapMode::Loop));
  // Left empty: the amount is known only once a box is opened, and the script writes it through
  // `revenueText`.
  Text* sum = ui::Label("Text_Revenue_MoneyBox", panel, {kCentre, {0, 40}, {700, 110}}, "", 84, TextAlign::Center, kYellow);
  offer->revenueText = sum;
  Localize(ui::FaceText("Text_MoneyBox_Text", panel, {kCentre, {0, -80}, {720, 110}}, 42), "moneybox_text");
  VideoButton("Button_MoneyBox_Video", panel, {0, -230}, *offer);
  Button* close = ui::ImageButton("Button_MoneyBox_Cerrar", panel, {kCentre, {0, -400}, {440, 140}}, "UI/button_primary", true);
  Localize(ui::Label("Text_MoneyBox_Cerrar", close->gameObject(), {kCentre, {0, 6}, {380, 90}}, "", 52), "button_collect");
  Ref<VideoRewarded> script = offer;
  // Must go through the script and not simply hide the panel, since closing is also what pays the
  // sum.
  close->onClick.AddListener([script] {
    if (VideoRewarded* s = script.get()) s->Close();
  });
  // The coins fly from the panel to the money counter after it has closed: beside it, not in it.
  GameObject* coins = AddRewardFlight("money", canvas, {0, 40});
  // The flight switches itself off when it has finished, so activating it again later can start a
  // new one.
  coins->GetComponent<ParticleSystem>()->stopAction = StopAction::Disable;
  coins->SetActive(false);
  offer->particle_money = coins;
}

/// The boss insect's offer: money, boxes or screws, only for a watched video.
void BuildVideoPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Video", canvas);
  panel->SetActive(false);
  auto* offer = panel->AddComponent<VideoRewarded>();
  ui::Veil(panel, "Image_Video_Veil");
  GameObject* card = ui::Card(panel, "Video", {0, 0}, {880, 1000}, "video_offer_title");
  Image* picture = ui::Picture("Image_Video_Reward", panel, {kCentre, {0, 250}, {280, 280}}, "Icons/money");
  picture->raycastTarget = false;
  ui::Animate(picture->gameObject(), ui::Shared(AnimationClip::ScalePulse(1.4f, 1.05f), WrapMode::Loop));
  // The money picture is only the starting sprite; the script gets the image and the quantity
  // label because the kind of reward varies.
  offer->image = picture;
  offer->quantity = ui::Label("Text_Video_Quantity", panel, {kCentre, {0, 40}, {700, 110}}, "", 84, TextAlign::Center, kYellow);
  Localize(ui::FaceText("Text_Video_Text", panel, {kCentre, {0, -80}, {720, 110}}, 42), "video_offer_text");
  VideoButton("Button_Video_Confirm", panel, {0, -260}, *offer);
  Button* close = ui::ImageButton("Button_Video_Cerrar", card, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
  ui::PointerHand("Image_Video_Cerrar_PointerHand", close->gameObject(), {40, -40});
  Ref<VideoRewarded> script = offer;
  close->onClick.AddListener([script] {
    if (VideoRewarded* s = script.get()) s->Close();
  });
  // Money and screws each have a flight, as their particles differ. Both start hidden and, like
  // the money box's coins, go back to hidden by themselves.
  GameObject* coins = AddRewardFlight("money", canvas, {0, 40});
  coins->GetComponent<ParticleSystem>()->stopAction = StopAction::Disable;
  coins->SetActive(false);
  offer->particle_money = coins;
  GameObject* screws = AddRewardFlight("screws", canvas, {0, 40});
  screws->GetComponent<ParticleSystem>()->stopAction = StopAction::Disable;
  screws->SetActive(false);
  offer->particle_screws = screws;
}

}  // namespace

// Later siblings are drawn on top, so the video offer and its flights lie above the money box.
void BuildOfferPanels(GameObject* canvas) {
  BuildMoneyBoxPanel(canvas);
  BuildVideoPanel(canvas);
}

}  // namespace game
