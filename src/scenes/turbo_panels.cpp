/*
 * Builds the turbo panel, the offline earnings panel and the turbo pickup as object trees in code,
 * then hands the labels, buttons and hands to the scripts that drive them. The Turbo script sits
 * on the main screen's button and the Bonification script on its own panel, so the first outlives
 * a closed panel while the second first starts with its panel. Button listeners hold Ref handles
 * and resolve them at each press, so a press does nothing once its target is gone. The main
 * screen's button has to exist before the turbo panel is built.
 */
#include "scenes/turbo_panels.h"

#include <memory>
#include <string>

#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "events/bonification.h"
#include "events/turbo.h"
#include "localisation/localized_text.h"
#include "scenes/board_templates.h"
#include "scenes/effect_templates.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;
using ui::Place;

namespace {

const Vec2 kCentre{0.5f, 0.5f};
const Color kInk = ui::kCardInk;
const Color kSoftInk = Color::Hex(0x7a6048);  // captions on the cream card
const Color kYellow = Color::Hex(0xffe14a);
const Color kTurboBlue = Color::Hex(0x6fd3ff);

/// A control that looks switched off while its button is not interactable: its frame takes the
/// grey button picture (when it has one) and its icons and labels fade.
class OffLook final : public Component {
  TW_COMPONENT(OffLook)
 public:
  Ref<Button> button;
  std::string on_sprite, off_sprite;  // "" off_sprite: the frame keeps its picture, only dimmer
  // Filled by the caller after LookOff returns. The handles may go empty, and LateUpdate then
  // skips them.
  std::vector<Ref<Graphic>> marks;    // icons and labels on the button

  // The button's state is polled here instead of being reported, so code that switches a button on
  // or off needs to know nothing about its look.
  void LateUpdate() override {
    Button* b = button.get();
    if (!b) return;
    const bool on = b->IsInteractable();
    // The frame changes in one way only. With a grey picture its colour is left alone; without one
    // the picture is left alone and the colour is dimmed. Switching back on writes plain white, so
    // another tint given to such a frame does not last.
    if (auto* frame = b->gameObject()->GetComponent<Image>()) {
      if (!off_sprite.empty()) frame->sprite = on ? on_sprite : off_sprite;
      else frame->color = on ? Color::White() : Color{0.62f, 0.62f, 0.62f, 0.8f};
    }
    // Only the alpha is written, so a yellow or white label keeps its colour. An alpha set
    // elsewhere is overwritten at the next LateUpdate.
    for (const auto& mark : marks)
      if (Graphic* g = mark.get()) g->color.a = on ? 1.0f : 0.45f;
  }
};

// The button must already have its Image with the normal picture set, because that picture is
// remembered here as the one to go back to. The returned component has no marks yet; the caller
// adds the icons and labels that should fade.
OffLook* LookOff(Button* button, const std::string& off_sprite) {
  button->colors.disabledColor = Color::White();  // the look below, not a see-through tint
  auto* look = button->gameObject()->AddComponent<OffLook>();
  look->button = button;
  look->on_sprite = button->gameObject()->GetComponent<Image>()->sprite;
  look->off_sprite = off_sprite;
  return look;
}

// The label starts empty: the caller either localizes it or sets its text, and passes on the
// returned pointer when a script is to change it later.
Text* InkLabel(const std::string& name, GameObject* parent, const Place& place, int size, Color color = kInk,
               TextAlign align = TextAlign::Center) {
  return ui::Label(name, parent, place, "", size, align, color, false);
}

/// A card text that shrinks (down to 28) when a language's words need more lines than its box holds.
void FitLongTexts(Text* text, int size) {
  text->bestFit = true;
  text->minSize = 28;
  text->maxSize = size;
}

/// Rays turning slowly behind a picture, with a glow.
void Shine(GameObject* panel, const std::string& prefix, Vec2 at, float size, Color tint) {
  // Call this before making the picture it backs, so that rays and glow come earlier among the
  // panel's children. Neither takes touches, so they cannot swallow a press meant for a control.
  // The glow is 0.6 of the given size: 520 gives rays of 520 and a glow of 312.
  Image* rays = ui::Picture("Image_" + prefix + "_Rays", panel, {kCentre, at, {size, size}}, "UI/rays");
  rays->raycastTarget = false;
  rays->color = tint;
  ui::Animate(rays->gameObject(), ui::Shared(AnimationClip::Rotate(360, 24), WrapMode::Loop));
  Image* glow = ui::Picture("Image_" + prefix + "_Bright", panel, {kCentre, at, {size * 0.6f, size * 0.6f}}, "UI/bright");
  glow->raycastTarget = false;
}

/// A round button with an icon (the panel's plus and minus).
Button* RoundIconButton(const std::string& name, GameObject* parent, Vec2 at, const std::string& icon) {
  Button* button = ui::ImageButton(name, parent, {kCentre, at, {150, 150}}, "UI/button_round");
  Image* picture = ui::Picture("Image_" + name + "_Icon", button->gameObject(), {kCentre, {0, 4}, {84, 84}}, icon);
  picture->raycastTarget = false;
  // No grey picture is passed for the round frame, so when switched off it is dimmed by colour
  // while the icon fades.
  LookOff(button, "")->marks.push_back(picture);
  return button;
}

// ---- the turbo panel -----------------------------------------------------------------------------

void BuildTurboPanelObjects(GameObject* canvas, Turbo& turbo) {
  // Works in three steps: build the view, give the script its parts, wire the presses. The panel
  // is hidden only at the end, when the script already holds each part it needs.
  GameObject* panel = ui::Stretch("Panel_Turbo", canvas);
  ui::Veil(panel, "Image_Turbo_Veil");
  GameObject* card = ui::Card(panel, "Turbo", {0, -20}, {880, 1060}, "turbo_title");
  Button* close = ui::ImageButton("Button_Turbo_Cerrar", card, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
  // This button has no separate icon or label, so there is nothing to add to the marks and only
  // the frame dims.
  LookOff(close, "");

  Shine(panel, "Turbo", {0, 320}, 520, Color{0.55f, 0.88f, 1, 0.5f});
  Image* bolt = ui::Picture("Image_Turbo_Icon", panel, {kCentre, {0, 320}, {210, 210}}, "Icons/turbo");
  bolt->raycastTarget = false;
  ui::Animate(bolt->gameObject(), ui::Shared(AnimationClip::ScalePulse(0.9f, 1.08f), WrapMode::Loop));
  Text* text = ui::FaceText("Text_Turbo_Text", panel, {kCentre, {0, 158}, {740, 130}}, 40);
  FitLongTexts(text, 40);
  Localize(text, "turbo_text");

  // The time chosen between minus and plus.
  Localize(InkLabel("Text_Turbo_Time_Caption", panel, {kCentre, {0, 28}, {600, 56}}, 38, kSoftInk), "turbo_time");
  // Minus and plus mirror each other around the time field. Measured from the centres, the field
  // ends at 180 and a button begins at 290 - 75 = 215, which leaves a gap of 35 on both sides.
  Button* minus = RoundIconButton("Button_Turbo_Remove", panel, {-290, -85}, "Icons/minus");
  Button* plus = RoundIconButton("Button_Turbo_Add", panel, {290, -85}, "Icons/plus");
  Image* field = ui::Picture("Image_Turbo_Time_Field", panel, {kCentre, {0, -85}, {360, 140}}, "UI/input_field", true);
  // The frame has to fill its 360 by 140 box whatever the proportions of its picture.
  field->preserveAspect = false;
  field->raycastTarget = false;
  Text* time = InkLabel("Text_Turbo_Time", field->gameObject(), {kCentre, {0, 2}, {320, 110}}, 76);
  time->SetText("0:00");

  // What it costs.
  Localize(InkLabel("Text_Turbo_Screws_Caption", panel, {kCentre, {-30, -228}, {420, 60}, {1, 0.5f}}, 40, kSoftInk,
                    TextAlign::Right),
           "turbo_screws");
  ui::Picture("Image_Turbo_Screw", panel, {kCentre, {30, -228}, {76, 76}}, "Icons/screw")->raycastTarget = false;
  // The caption is anchored by its right edge at -30 and this number by its left edge at 80, with
  // the screw between them from -8 to 68. Longer words grow to the left and longer numbers to the
  // right, so neither runs into the picture.
  Text* screws = InkLabel("Text_Turbo_Screws", panel, {kCentre, {80, -228}, {200, 76}, {0, 0.5f}}, 62, kInk, TextAlign::Left);
  screws->SetText("0");

  Text* hint = InkLabel("Text_Turbo_NeedScrews", panel, {kCentre, {0, -298}, {740, 48}}, 32, Color::Hex(0xc0392b));
  Localize(hint, "turbo_need_screws");
  // Hidden from the start; the script gets the object itself, not the text, so that it can switch
  // the whole hint.
  hint->gameObject()->SetActive(false);
  turbo.hint_screws = hint->gameObject();

  Button* confirm = ui::ImageButton("Button_Turbo_Confirm", panel, {kCentre, {0, -400}, {500, 150}}, "UI/button_primary", true);
  Text* start = ui::Label("Text_Turbo_Confirm", confirm->gameObject(), {kCentre, {0, 6}, {440, 90}}, "", 52);
  Localize(start, "turbo_start");
  // Here a grey picture is given, so the frame swaps pictures and keeps its colour; only the label
  // fades.
  LookOff(confirm, "UI/button_disabled")->marks.push_back(start);

  // The hands are children of the buttons they point at, so they move and disappear with them.
  GameObject* hand_add = ui::PointerHand("Image_Turbo_Add_PointerHand", plus->gameObject(), {30, -40});
  GameObject* hand_confirm = ui::PointerHand("Image_Turbo_Confirm_PointerHand", confirm->gameObject(), {170, -30});

  // From here on the script can reach the view. A control added above that the script should drive
  // must be handed over here too.
  turbo.displayTimePanel = time;
  turbo.displayScrewAmount = screws;
  turbo.buttonAddScrews = plus;
  turbo.buttonRemoveScrews = minus;
  turbo.buttonConfirm = confirm;
  turbo.buttonClose = close;
  turbo.pointerHandAdd = hand_add;
  turbo.pointerHandConfirm = hand_confirm;
  turbo.panel = panel;

  // The script lives on the main screen's button and the panel under the canvas, so either can be
  // destroyed without the other. The listeners therefore capture handles and not the raw pointers.
  Ref<Turbo> script = &turbo;
  Ref<GameObject> target = panel;
  plus->onClick.AddListener([script] {
    if (Turbo* t = script.get()) t->AddTime();
  });
  minus->onClick.AddListener([script] {
    if (Turbo* t = script.get()) t->RemoveTime();
  });
  // Confirming starts the turbo and closes the panel, so a choice is paid for only once.
  confirm->onClick.AddListener([script, target] {
    Turbo* t = script.get();
    if (!t) return;
    // Whether the turbo started is read from the countdown after the call. If it is not running,
    // the panel stays open and the player can choose again.
    t->ApplyTurboTime(0);
    if (t->CountingDown())
      if (GameObject* p = target.get()) p->SetActive(false);
  });
  close->onClick.AddListener([target] {
    if (GameObject* p = target.get()) p->SetActive(false);
  });
  // The panel gets a component of its own with a pointer back to the Turbo on the button, since
  // the two sit on different objects.
  panel->AddComponent<TurboPanel>()->turbo = &turbo;
  panel->SetActive(false);
}

// ---- the offline earnings panel ------------------------------------------------------------------

void BuildBonificationObjects(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Bonification", canvas);
  panel->SetActive(false);  // its script starts when the game manager first opens it
  // Added to an inactive object on purpose: the fields set further down are all in place before
  // the script starts.
  auto* bonification = panel->AddComponent<Bonification>();
  ui::Veil(panel, "Image_Bonification_Veil");
  ui::Card(panel, "Bonification", {0, -20}, {880, 1080}, "bonification_title");

  Shine(panel, "Bonification", {0, 338}, 520, Color{1, 0.93f, 0.6f, 0.55f});
  Image* coin = ui::Picture("Image_Bonification_Coin", panel, {kCentre, {0, 338}, {190, 190}}, "Icons/money");
  coin->raycastTarget = false;
  ui::Animate(coin->gameObject(), ui::Shared(AnimationClip::ScalePulse(1.4f, 1.06f), WrapMode::Loop));
  Text* text = ui::FaceText("Text_Bonification_Text", panel, {kCentre, {0, 178}, {740, 120}}, 42);
  FitLongTexts(text, 42);
  Localize(text, "bonification_text");
  // The sum can have many digits, so it may shrink from 90 down to 48 to stay inside its 740 wide
  // box.
  Text* sum = ui::Label("Text_Bonification_Money", panel, {kCentre, {0, 44}, {740, 104}}, "0", 90, TextAlign::Center, kYellow);
  sum->bestFit = true;
  sum->minSize = 48;
  sum->maxSize = 90;
  bonification->displayMoney = sum;
  Text* away = InkLabel("Text_Bonification_Minutes", panel, {kCentre, {0, -40}, {600, 50}}, 36, kSoftInk);
  // The phrase is localized with a number in it and begins at 0; the script gets the label for the
  // real count.
  Localize(away, "count_minutes", std::string(LocalizedText::kNumber), 0);
  bonification->displayMinutes = away;

  // The screws multiplier: "×3" for 5 screws.
  Button* screws = ui::ImageButton("Button_Bonification_Screws", panel, {kCentre, {-200, -205}, {384, 190}},
                                   "UI/button_secondary", true);
  GameObject* s = screws->gameObject();
  Text* screws_caption = ui::Label("Text_Bonification_Screws", s, {kCentre, {0, 44}, {350, 50}}, "", 30);
  screws_caption->bestFit = true;
  screws_caption->minSize = 20;
  screws_caption->maxSize = 30;
  Localize(screws_caption, "bonification_screws");
  // The factor and the price shown are read from the script's own values, so the button cannot
  // promise something other than what those hold when the panel is built.
  Text* times = ui::Label("Text_Bonification_Screws_Factor", s, {kCentre, {-70, -22}, {150, 80}}, "x" + FormatInt(bonification->screws_factor),
                          62, TextAlign::Center, kYellow);
  Image* screw = ui::Picture("Image_Bonification_Screw", s, {kCentre, {40, -22}, {64, 64}}, "Icons/screw");
  screw->raycastTarget = false;
  Text* price = ui::Label("Text_Bonification_Screws_Price", s, {kCentre, {110, -22}, {90, 70}},
                          FormatInt(Bonification::screws_amount), 50);
  OffLook* screws_look = LookOff(screws, "UI/button_disabled");
  // All four parts fade together while the frame takes the grey picture. A part added to the
  // button later needs an entry here, or it stays bright on a grey button.
  screws_look->marks = {screws_caption, times, screw, price};
  bonification->buttonScrews = screws;

  // The video: "×2" for a watched video, its loading picture until one is ready.
  Button* video = ui::ImageButton("Button_Bonification_Video", panel, {kCentre, {200, -205}, {384, 190}},
                                  "UI/button_accent", true);
  GameObject* v = video->gameObject();
  Text* video_caption = ui::Label("Text_Bonification_Video", v, {kCentre, {0, 44}, {350, 50}}, "", 30);
  video_caption->bestFit = true;
  video_caption->minSize = 20;
  video_caption->maxSize = 30;
  Localize(video_caption, "bonification_video");
  Image* film = ui::Picture("Image_Bonification_Video", v, {kCentre, {-50, -22}, {76, 76}}, "Icons/video");
  film->raycastTarget = false;
  // Lies exactly where the film icon lies, at (-50, -22), so the two are meant to take turns. Both
  // are left switched on here, and the script receives both objects to choose between them.
  Image* loading = ui::Picture("Image_Bonification_Loading", v, {kCentre, {-50, -22}, {72, 72}}, "Icons/loading");
  loading->raycastTarget = false;
  ui::Animate(loading->gameObject(), ui::Shared(AnimationClip::Rotate(-360, 1.2f), WrapMode::Loop));
  Text* doubled = ui::Label("Text_Bonification_Video_Factor", v, {kCentre, {50, -22}, {130, 80}},
                            "x" + FormatInt(Bonification::video_factor), 62, TextAlign::Center, kYellow);
  // The loading picture is among the marks as well, so it is faded whenever the button cannot be
  // pressed.
  OffLook* video_look = LookOff(video, "UI/button_disabled");
  video_look->marks = {video_caption, film, loading, doubled};
  bonification->buttonVideo = video;
  bonification->imageVideo = film->gameObject();
  bonification->imageLoadingVideo = loading->gameObject();

  Button* collect = ui::ImageButton("Button_Bonification_Collect", panel, {kCentre, {0, -420}, {460, 150}},
                                    "UI/button_primary", true);
  Localize(ui::Label("Text_Bonification_Collect", collect->gameObject(), {kCentre, {0, 6}, {400, 90}}, "", 54),
           "button_collect");
  bonification->buttonCollect = collect;

  // The coins fly to the money counter after the panel has closed: beside it, not in it.
  GameObject* coins = AddRewardFlight("money", canvas, {0, 40});
  // When the flight has run out the object switches itself off, which leaves it ready to be
  // switched on for another one.
  coins->GetComponent<ParticleSystem>()->stopAction = StopAction::Disable;
  coins->SetActive(false);
  bonification->particle_money = coins;

  Ref<Bonification> script = bonification;
  // Copied while building, like the label above it: a later change of screws_factor would reach
  // neither the label nor the press.
  const int factor = bonification->screws_factor;
  // Both multiplier buttons end in the same method and differ only in the factor they pass.
  screws->onClick.AddListener([script, factor] {
    if (Bonification* b = script.get()) b->MultipleMoney(factor);
  });
  video->onClick.AddListener([script] {
    if (Bonification* b = script.get()) b->MultipleMoney(Bonification::video_factor);
  });
  collect->onClick.AddListener([script] {
    if (Bonification* b = script.get()) b->Close();
  });
}

// ---- the pickup ----------------------------------------------------------------------------------

/// A turbo pickup on the play area: the bolt in its glow, bobbing, and its hint (child 0), a hand
/// that taps it.
void BuildTurboPickup(GameObject& root) {
  // Fills an empty root object each time the template is used. The collider and the TurboUp script
  // share the root with the picture, while the hint has its own branch that can be switched on
  // separately.
  auto* picture = root.AddComponent<SpriteRenderer>();
  picture->sprite = "Icons/Turbo2Up";
  picture->sortingOrder = board_order::kBox + 5;  // over the board and the running copies
  root.AddComponent<CircleCollider2D>()->radius = 0.25f;
  auto* bob = root.AddComponent<Animation>();
  // Unscaled time keeps the bolt pulsing when the game's own time is slowed or stopped.
  bob->updateMode = AnimatorUpdateMode::UnscaledTime;
  bob->AddClip(std::make_shared<AnimationClip>(AnimationClip::ScalePulse(0.8f, 1.12f)), "pulse");
  root.AddComponent<TurboUp>();

  // Must stay the first child made under the root, because the hint is found as child 0.
  GameObject* hint = GameObject::Create("hint", &root);
  hint->SetLocalPosition({0.08f, -0.06f, 0});
  // The hand is an object of its own because the tap clip below moves the child called "hand"; the
  // hint keeps its offset from the bolt. Renaming the child would leave the clip without its
  // target.
  GameObject* hand = GameObject::Create("hand", hint);
  auto* hand_picture = hand->AddComponent<SpriteRenderer>();
  hand_picture->sprite = "Icons/PointerHand";
  hand_picture->sortingOrder = board_order::kHand;
  auto* tap = hint->AddComponent<Animation>();
  tap->updateMode = AnimatorUpdateMode::UnscaledTime;
  tap->AddClip(std::make_shared<AnimationClip>(AnimationClip::Bob(0.8f, {-0.045f, 0.06f}, "hand")), "tap");
  // Hidden by default, so a pickup shows its hint only when it is asked for.
  hint->SetActive(false);
}

}  // namespace

// Looks among inactive objects too, so a button that is still hidden is found. Without the button
// nothing is built, and there is no Panel_Turbo either. Call it once per main screen: each call
// adds another script, music source and listener to the button.
void BuildTurboPanel(GameObject* canvas) {
  GameObject* button = GameObject::FindIncludingInactive("Button_Turbo");
  if (!button) return;
  auto* turbo = button->AddComponent<Turbo>();
  // The label is optional; without it the script's displayTimeButton is simply not set here.
  if (GameObject* label = button->FindChild("Text_Turbo_Button")) turbo->displayTimeButton = label->GetComponent<Text>();
  // Only prepared here, on the same object as the Turbo script; nothing in this function starts
  // the music.
  auto* music = button->AddComponent<AudioSource>();
  music->clip = "music_turbo";
  music->loop = true;
  music->set_volume(0.6f);
  if (auto* b = button->GetComponent<Button>()) {
    // Greyed by the turbo itself while it runs: no see-through tint on top.
    b->colors.disabledColor = Color::White();
    // The panel is looked up by name at the press because it does not exist yet when this listener
    // is added. A press while the panel is already open changes nothing.
    b->onClick.AddListener([] {
      GameObject* panel = GameObject::FindIncludingInactive("Panel_Turbo");
      if (panel && !panel->activeSelf()) panel->SetActive(true);
    });
  }
  BuildTurboPanelObjects(canvas, *turbo);
}

void BuildBonificationPanel(GameObject* canvas) { BuildBonificationObjects(canvas); }

void RegisterTurboTemplates(Resources& resources) {
  // The check makes a repeated call do nothing, so the first registration under this name stays.
  if (!resources.HasTemplate("Icons/Turbo2Up")) resources.RegisterTemplate("Icons/Turbo2Up", BuildTurboPickup);
}

}  // namespace game
