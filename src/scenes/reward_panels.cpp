#include "scenes/reward_panels.h"

#include <array>
#include <cmath>
#include <string>

#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics2d.h"
#include "events/rewards/fidelity.h"
#include "events/rewards/mission.h"
#include "events/rewards/reward_amounts.h"
#include "events/rewards/roulette.h"
#include "localisation/localized_text.h"
#include "scenes/effect_templates.h"
#include "ui/panel_kit.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;
using ui::Place;

namespace {

// ---- look ------------------------------------------------------------------------------------------

const Vec2 kCentre{0.5f, 0.5f};
const Color kInk = ui::kCardInk;
const Color kSoftInk = Color::Hex(0x7a6552);
const Color kYellow = Color::Hex(0xffe14a);
const Color kGreen = Color::Hex(0x1f8a3a);
constexpr int kLayerIgnoredByPresses = 2;  // the wheel's colliders never take a press

/// A button that shows a picture of its own while it is disabled (a tint alone would only darken
/// its colour): grey for the buy buttons, the plain card for a calendar day not claimable.
/// With `beat`, a usable button also swells gently in real time, to be noticed (a day to claim).
class DisabledLook final : public Component {
  TW_COMPONENT(DisabledLook)
 public:
  Ref<Button> button;
  std::string enabled_sprite, disabled_sprite;
  bool beat = false;

  void LateUpdate() override {
    Button* b = button.get();
    auto* image = b ? b->gameObject()->GetComponent<Image>() : nullptr;
    if (!image) return;
    const bool usable = b->IsInteractable();
    image->sprite = usable ? enabled_sprite : disabled_sprite;
    if (!beat) return;
    const float t = static_cast<float>(GameTime().unscaledTime);
    const float s = usable ? 1 + 0.035f * std::sin(t * 5.0f) : 1;
    b->gameObject()->SetLocalScale({s, s, 1});
  }
};

DisabledLook* LookWhenDisabled(Button* button, const std::string& disabled_sprite) {
  button->colors.disabledColor = Color::White();
  auto* look = button->gameObject()->AddComponent<DisabledLook>();
  look->button = button;
  look->enabled_sprite = button->gameObject()->GetComponent<Image>()->sprite;
  look->disabled_sprite = disabled_sprite;
  return look;
}

Text* InkLabel(const std::string& name, GameObject* parent, const Place& place, const std::string& text, int size,
               TextAlign align = TextAlign::Center, Color color = kInk) {
  return ui::Label(name, parent, place, text, size, align, color, false);
}

Image* Decoration(const std::string& name, GameObject* parent, const Place& place, const std::string& sprite) {
  Image* image = ui::Picture(name, parent, place, sprite);
  image->raycastTarget = false;
  return image;
}

/// The round badge with a picture, as the other panels show what a row is about.
void RoundIcon(const std::string& name, GameObject* parent, const Place& place, const std::string& icon) {
  Image* badge = Decoration(name, parent, place, "UI/button_round");
  const float inner = place.size.x * 0.64f;
  Decoration(name + "_Icon", badge->gameObject(), {kCentre, {0, 3}, {inner, inner}}, icon);
}

/// A wide button with an icon at its left and a caption beside it.
Button* CaptionButton(const std::string& name, GameObject* parent, const Place& place, const std::string& sprite,
                      const std::string& icon, const std::string& key, int font_size) {
  Button* button = ui::ImageButton(name, parent, place, sprite, true);
  LookWhenDisabled(button, "UI/button_disabled");
  GameObject* b = button->gameObject();
  if (!icon.empty()) Decoration(name + "_Icon", b, {{0, 0.5f}, {76, 4}, {84, 84}}, icon);
  const float left = icon.empty() ? 30.f : 128.f;
  Localize(ui::Label("Text_" + name, b, {{0, 0.5f}, {left, 6}, {place.size.x - left - 30, place.size.y - 44}, {0, 0.5f}},
                     "", font_size, icon.empty() ? TextAlign::Center : TextAlign::Left),
           key);
  return button;
}

/// The X at the card's top right corner.
Button* CornerClose(const std::string& name, GameObject* frame) {
  return ui::ImageButton(name, frame, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
}

/// The glow behind a reward button of the main screen breathes while it shows.
void Breathe(std::string_view bright) {
  GameObject* glow = GameObject::FindIncludingInactive(bright);
  if (!glow) return;
  ui::Animate(glow, ui::Shared(AnimationClip::ScalePulse(1.8f, 1.1f), WrapMode::Loop));
  glow->SetActive(false);  // the alert refreshes show it when there is something to claim
}

/// The badge in the corner of a reward button of the main screen, hidden until its alert shows it.
void CornerBadge(std::string_view button, const std::string& name) {
  GameObject* b = GameObject::FindIncludingInactive(button);
  if (!b) return;
  Image* badge = Decoration(name, b, {{1, 1}, {-22, -22}, {56, 56}}, "Icons/alert_dot");
  ui::Animate(badge->gameObject(), ui::Shared(AnimationClip::ScalePulse(1.2f, 1.12f), WrapMode::Loop));
  badge->gameObject()->SetActive(false);
}

/// A main-screen button opens `panel` (found among all objects) unless it is open already.
void Opens(std::string_view button_name, std::string panel_name) {
  GameObject* g = GameObject::FindIncludingInactive(button_name);
  auto* button = g ? g->GetComponent<Button>() : nullptr;
  if (!button) return;
  button->onClick.AddListener([panel_name] {
    GameObject* panel = GameObject::FindIncludingInactive(panel_name);
    if (panel && !panel->activeSelf()) panel->SetActive(true);
  });
}

/// A reward flight that waits hidden beside a panel and hides itself again when it has landed.
GameObject* Flight(const char* kind, GameObject* canvas, Vec2 at) {
  GameObject* flight = AddRewardFlight(kind, canvas, at);
  flight->GetComponent<ParticleSystem>()->stopAction = StopAction::Disable;
  flight->SetActive(false);
  return flight;
}

// ---- the prize wheel ---------------------------------------------------------------------------------

// The wheel picture's layout, in its own pixels (800 × 800, centre at the middle, y up): the sectors'
// angles clockwise from 12 o'clock, the pins between them on a circle of 330 and the needle's tip
// at 334 from the centre.
constexpr float kWheelScale = 0.7f;  // on the panel
constexpr float kPinRadius = 330, kPinSize = 14;
constexpr float kNeedleTip = 334;
constexpr float kNeedleMount = kNeedleTip + 124;  // the needle picture's mount lies 124 above its tip
struct SectorShape {
  const char* collider;
  float from, to;  // degrees clockwise from 12 o'clock
};
// In the order of kRouletteSectors: Moto, 20Screws, Turbo, 5Screws, Money.
constexpr SectorShape kSectorShapes[] = {
    {"collider_Moto", 260, 340}, {"collider_20Screws", -20, 20}, {"collider_Turbo", 20, 100},
    {"collider_5Screws", 100, 180}, {"collider_Money", 180, 260},
};
// A sector's collider: a band across the sector just inside the pins, narrow enough that the
// needle touches it only over the sector itself.
constexpr float kSectorInner = 285, kSectorOuter = 340;

Vec2 OnWheel(float clockwise_degrees, float radius) {
  const float a = clockwise_degrees * 3.14159265f / 180;
  return {radius * std::sin(a), radius * std::cos(a)};
}

GameObject* ColliderObject(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
  GameObject* g = ui::Element(name, parent, {kCentre, at, size});
  g->set_layer(kLayerIgnoredByPresses);
  return g;
}

void BuildWheel(GameObject* panel, Roulette& roulette) {
  // Child 3 of the panel: the wheel, its needle and its cap, in the wheel picture's pixels.
  GameObject* stand = ui::Element("Roulette_Wheel", panel, {kCentre, {0, 240}, {800, 800}});
  stand->SetLocalScale({kWheelScale, kWheelScale, 1});
  Decoration("Image_Roulette_Bright", stand, {kCentre, {0, 0}, {1160, 1160}}, "UI/bright")->color = Color{1, 0.95f, 0.75f, 0.8f};

  Image* wheel = Decoration("ImageRoulette", stand, {kCentre, {0, 0}, {800, 800}}, "Roulette/wheel");
  GameObject* w = wheel->gameObject();
  roulette.ImageRoulette = w;
  for (std::size_t k = 0; k < std::size(kSectorShapes); ++k) {
    const SectorShape& s = kSectorShapes[k];
    const float half = (s.to - s.from) / 2, centre = (s.from + s.to) / 2;
    // Across the band: the sector's width at the inner edge, less the needle's half width and
    // room for a degree and a half, so the needle reads a sector only well inside its edges.
    const float width = 2 * (kSectorInner * std::tan(half * 3.14159265f / 180) - 16);
    GameObject* g = ColliderObject(s.collider, w, OnWheel(centre, (kSectorInner + kSectorOuter) / 2),
                                   {width, kSectorOuter - kSectorInner});
    g->SetLocalRotation(-centre);
    auto* box = g->AddComponent<BoxCollider2D>();
    box->size = {width, kSectorOuter - kSectorInner};
    box->isTrigger = true;
    roulette.sectors[k] = box;
  }
  for (int k = 0; k < 5; ++k) {
    const float angle = kSectorShapes[(k + 1) % 5].from;  // each sector's first edge
    GameObject* g = ColliderObject("collider_pilar_" + FormatInt(k + 1), w, OnWheel(angle, kPinRadius),
                                   {2 * kPinSize, 2 * kPinSize});
    auto* pin = g->AddComponent<CircleCollider2D>();
    pin->radius = kPinSize;
    pin->isTrigger = true;
    roulette.collider_pilar[static_cast<std::size_t>(k)] = pin;
  }

  Decoration("Image_Roulette_Cap", stand, {kCentre, {0, 0}, {180, 180}}, "Roulette/cap");
  // The needle reads the wheel with a thin stroke from its tip down over the pins; its picture,
  // hung from the same mount, flicks aside as the pins pass and does not move the reading.
  GameObject* n = ColliderObject("collider_aguja", stand, {0, kNeedleMount}, {8, 8});
  auto* reading = n->AddComponent<CapsuleCollider2D>();
  reading->size = {8, 50};
  reading->offset = {0, (kNeedleTip - 20) - kNeedleMount};
  reading->isTrigger = true;
  roulette.collider_aguja = reading;
  Image* needle = Decoration("Image_Roulette_Needle", stand, {kCentre, {0, kNeedleMount}, {120, 170}, {0.5f, 0.7647f}},
                             "Roulette/needle");
  roulette.needle_picture = needle->gameObject();
  auto* tick = n->AddComponent<AudioSource>();
  tick->clip = "needle_tick";
  tick->set_volume(0.7f);
}

/// Child 4 of the panel: what the two prizes that change with the game are worth now.
void BuildPrizeStrip(GameObject* panel, Roulette& roulette) {
  Image* strip = ui::Picture("Box_Roulette_Prizes", panel, {kCentre, {0, -110}, {760, 130}}, "UI/list_card", true);
  strip->preserveAspect = false;
  strip->raycastTarget = false;
  GameObject* s = strip->gameObject();
  Image* moto = Decoration("Image_Roulette_Moto", s, {{0, 0.5f}, {84, 0}, {56, 112}}, "Motos/variants/Moto1");
  roulette.ImageMoto = moto;
  Localize(InkLabel("Text_Roulette_Moto_Caption", s, {{0, 0.5f}, {124, 2}, {220, 70}, {0, 0.5f}}, "", 40, TextAlign::Left),
           "roulette_prize_moto");
  Decoration("Image_Roulette_Coin", s, {{0, 0.5f}, {400, 0}, {80, 80}}, "Icons/money");
  roulette.TextMoney =
      InkLabel("Text_Roulette_Money", s, {{0, 0.5f}, {452, 2}, {280, 80}, {0, 0.5f}}, "", 52, TextAlign::Left, kGreen);
}

void BuildRoulettePanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Roulette", canvas);
  panel->SetActive(false);
  auto* roulette = panel->AddComponent<Roulette>();
  // Children in this order: the ad controller shows the free spin by position (5 and 6 off,
  // 7 and 8 on).
  ui::Veil(panel, "Image_Roulette_Veil");                                                    // 0
  GameObject* frame = ui::Card(panel, "Roulette", {0, -20}, {940, 1380}, "roulette_title");  // 1 and 2
  BuildWheel(panel, *roulette);                                                              // 3
  BuildPrizeStrip(panel, *roulette);                                                         // 4

  Ref<Roulette> script = roulette;
  Button* video = CaptionButton("Button_Roulette_Video", panel, {kCentre, {0, -290}, {600, 150}}, "UI/button_accent",
                                "Icons/video", "roulette_spin_video", 44);  // 5
  GameObject* v = video->gameObject();
  GameObject* video_icon = v->FindChild("Button_Roulette_Video_Icon");
  Image* loading = Decoration("Button_Roulette_Video_Loading", v, {{0, 0.5f}, {76, 4}, {84, 84}}, "Icons/loading");
  ui::Animate(loading->gameObject(), ui::Shared(AnimationClip::Rotate(-360, 1.2f), WrapMode::Loop));
  roulette->ButtonVideo = video;
  roulette->ImageVideo = video_icon;
  roulette->ImageLoadingVideo = loading->gameObject();
  video->onClick.AddListener([script] {
    if (Roulette* r = script.get()) r->ShowRewardedVideo();
  });

  Button* screws = CaptionButton("Button_Roulette_Screws", panel, {kCentre, {0, -530}, {600, 150}}, "UI/button_gold",
                                 "Icons/screw", "roulette_spin_screws", 44);  // 6
  roulette->ButtonScrews = screws;
  screws->onClick.AddListener([script] {
    if (Roulette* r = script.get()) r->SpinRoulette(2);
  });

  Text* thanks = ui::FaceText("Text_Roulette_Thanks", panel, {kCentre, {0, -300}, {780, 170}}, 44);  // 7
  thanks->bestFit = true;
  thanks->maxSize = 44;
  thanks->minSize = 26;
  Localize(thanks, "roulette_thanks");
  thanks->gameObject()->SetActive(false);
  roulette->TextThanks = thanks->gameObject();

  Button* free = CaptionButton("Button_Roulette_Free", panel, {kCentre, {0, -530}, {600, 150}}, "UI/button_primary",
                               "Icons/gift", "roulette_spin_free", 48);  // 8
  free->gameObject()->SetActive(false);
  roulette->ButtonFree = free;
  free->onClick.AddListener([script] {
    if (Roulette* r = script.get()) r->SpinRoulette(0);
  });

  // Video spins left today: the number in a bubble and what it counts.
  GameObject* left = ui::Element("Box_Roulette_PendingVideos", panel, {kCentre, {0, -405}, {600, 64}});
  Image* bubble = Decoration("Image_Roulette_PendingVideos", left, {{0, 0.5f}, {40, 0}, {64, 64}}, "UI/button_round");
  roulette->TextPendingVideos =
      ui::Label("Text_Roulette_PendingVideos", bubble->gameObject(), {kCentre, {0, 2}, {56, 50}}, "3", 38);
  Localize(InkLabel("Text_Roulette_PendingVideos_Caption", left, {{0, 0.5f}, {88, 0}, {500, 56}, {0, 0.5f}}, "", 34,
                    TextAlign::Left, kSoftInk),
           "roulette_videos_left");

  Button* close = CornerClose("Button_Roulette_Cerrar", frame);
  close->colors.disabledColor = {0.85f, 0.85f, 0.85f, 0.6f};
  roulette->ButtonClose = close;
  Ref<GameObject> target = panel;
  close->onClick.AddListener([target] {
    if (GameObject* p = target.get()) p->SetActive(false);
  });

  roulette->particle_screws = Flight("screws", canvas, {0, 240});
  roulette->particle_money = Flight("money", canvas, {0, 240});
}

// ---- the missions -----------------------------------------------------------------------------------

struct MissionLook {
  const char* name;      // "unlock"
  const char* object;    // "Unlock"
  const char* icon;
  int reward;
};
constexpr MissionLook kMissionLooks[] = {
    {"unlock", "Unlock", "Icons/padlock_open", 5},
    {"merge", "Merge", "Icons/merge", 3},
    {"smash", "Smash", "Icons/smash", 3},
    {"watch", "Watch", "Icons/video", 3},
};

struct ExchangeLook {
  const char* name;    // "line1"
  const char* object;  // "Line1"
  const char* icon;
  const char* key;
};
constexpr ExchangeLook kExchangeLooks[] = {
    {"line1", "Line1", "Icons/line", "exchange_line"}, {"line2", "Line2", "Icons/line", "exchange_line"},
    {"slot1", "Slot1", "Icons/slot", "exchange_slot"}, {"slot2", "Slot2", "Icons/slot", "exchange_slot"},
    {"slot3", "Slot3", "Icons/slot", "exchange_slot"}, {"ads", "Ads", "Icons/no_ads", "exchange_ads"},
};

/// One mission: its picture, what it asks, the bar with its count, the reward and the claim button.
Mission::MissionRow MissionRowOf(GameObject* parent, const MissionLook& m, float y, Ref<Mission> script) {
  const std::string tag = m.object;
  Image* card = ui::Picture("Box_Mission_" + tag, parent, {kCentre, {0, y}, {880, 156}}, "UI/list_card", true);
  card->preserveAspect = false;
  card->raycastTarget = false;
  GameObject* row = card->gameObject();
  RoundIcon("Image_Mission_" + tag, row, {{0, 0.5f}, {84, 0}, {118, 118}}, m.icon);
  Localize(InkLabel("Text_Mission_" + tag + "_Title", row, {{0, 0.5f}, {162, 30}, {430, 56}, {0, 0.5f}}, "", 38,
                    TextAlign::Left),
           std::string("mission_") + m.name);

  Mission::MissionRow out;
  out.name = m.name;
  Image* trough = ui::Picture("Image_Mission_" + tag + "_Frame", row, {{0, 0.5f}, {162, -30}, {420, 48}, {0, 0.5f}},
                              "UI/progress_frame", true);
  trough->raycastTarget = false;
  Image* fill = ui::Picture("Image_Mission_" + tag + "_Progress", trough->gameObject(), {{0, 0.5f}, {0, 0}, {420, 48}, {0, 0.5f}},
                            "UI/progress_fill", true);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(0);
  fill->raycastTarget = false;
  out.progress = fill;
  out.text = ui::Label("Text_Mission_" + tag, trough->gameObject(), {kCentre, {0, 1}, {400, 42}}, "0 / 1", 32);

  // The reward over the claim button.
  Decoration("Image_Mission_" + tag + "_Screw", row, {{1, 0.5f}, {-180, 42}, {48, 48}}, "Icons/screw");
  ui::Label("Text_Mission_" + tag + "_Reward", row, {{1, 0.5f}, {-150, 40}, {90, 50}, {0, 0.5f}}, "+" + FormatInt(m.reward),
            38, TextAlign::Left, kYellow);
  Button* claim = ui::ImageButton("Button_Mission_" + tag, row, {{1, 0.5f}, {-30, -30}, {220, 84}, {1, 0.5f}},
                                  "UI/button_primary", true);
  LookWhenDisabled(claim, "UI/button_disabled");
  Localize(ui::Label("Text_Button_Mission_" + tag, claim->gameObject(), {kCentre, {0, 4}, {172, 60}}, "", 38),
           "button_claim");
  claim->interactable = false;
  out.button = claim;
  const std::string name = m.name;
  claim->onClick.AddListener([script, name] {
    if (Mission* s = script.get()) s->GetReward(name);
  });
  return out;
}

/// One purchase: its picture, what it adds, and the gold button with its price, covered by the
/// "bought" mark once it has been bought.
Mission::ExchangeTile ExchangeTileOf(GameObject* parent, const ExchangeLook& e, Vec2 at, int price, Ref<Mission> script) {
  const std::string tag = e.object;
  Image* card = ui::Picture("Box_Exchange_" + tag, parent, {kCentre, at, {286, 340}}, "UI/list_card", true);
  card->preserveAspect = false;
  card->raycastTarget = false;
  GameObject* tile = card->gameObject();
  RoundIcon("Image_Exchange_" + tag, tile, {{0.5f, 1}, {0, -70}, {100, 100}}, e.icon);
  // Up to three lines: long translations ("Extra-Feld auf dem Brett") shrink to fit.
  Text* caption = InkLabel("Text_Exchange_" + tag + "_Caption", tile, {kCentre, {0, 2}, {256, 106}}, "", 29);
  caption->wrap = true;
  caption->minSize = 18;
  Localize(caption, e.key);

  Mission::ExchangeTile out;
  out.name = e.name;
  Button* buy = ui::ImageButton("Button_Exchange_" + tag, tile, {{0.5f, 0}, {0, 62}, {236, 92}}, "UI/button_gold", true);
  LookWhenDisabled(buy, "UI/button_disabled");
  buy->interactable = false;
  out.button = buy;
  Image* screw = Decoration("Image_Exchange_" + tag + "_Screw", buy->gameObject(), {{0, 0.5f}, {50, 4}, {60, 60}}, "Icons/screw");
  out.icon = screw->gameObject();
  out.price = ui::Label("Text_Exchange_" + tag, buy->gameObject(), {{0, 0.5f}, {90, 4}, {130, 66}, {0, 0.5f}},
                        FormatInt(price), 44, TextAlign::Center);
  // Bought: a gold pill with a check over the (disabled) button.
  Image* bought = ui::Picture("Image_Exchange_" + tag + "_Check", tile, {{0.5f, 0}, {0, 62}, {236, 92}}, "UI/button_gold", true);
  bought->preserveAspect = false;
  bought->raycastTarget = false;
  Decoration("Image_Exchange_" + tag + "_Check_Icon", bought->gameObject(), {{0, 0.5f}, {44, 6}, {62, 62}}, "Icons/check");
  Localize(ui::Label("Text_Exchange_" + tag + "_Bought", bought->gameObject(), {{1, 0.5f}, {-14, 6}, {150, 60}, {1, 0.5f}}, "",
                     34),
           "exchange_bought");
  bought->gameObject()->SetActive(false);
  out.check = bought->gameObject();
  const std::string name = e.name;
  buy->onClick.AddListener([script, name] {
    if (Mission* s = script.get()) s->BuyWithScrews(name);
  });
  return out;
}

void BuildMissionsPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Missions", canvas);
  panel->SetActive(false);
  auto* mission = panel->AddComponent<Mission>();
  Ref<Mission> script = mission;
  ui::Veil(panel, "Image_Missions_Veil");
  GameObject* frame = ui::Card(panel, "Missions", {0, -30}, {960, 1620}, "missions_title");

  for (std::size_t i = 0; i < std::size(kMissionLooks); ++i)
    mission->missions[i] = MissionRowOf(panel, kMissionLooks[i], 570 - 172.f * static_cast<float>(i), script);

  Localize(InkLabel("Text_Missions_Purchases", panel, {kCentre, {0, -80}, {800, 64}}, "", 44), "missions_purchases");
  const RewardAmounts& amounts = RewardAmountsStatics::Current().amounts;
  for (std::size_t i = 0; i < std::size(kExchangeLooks); ++i) {
    const Vec2 at{-298.f + 298.f * static_cast<float>(i % 3), i < 3 ? -285.f : -640.f};
    mission->exchanges[i] = ExchangeTileOf(panel, kExchangeLooks[i], at, amounts.PriceOf(kExchangeLooks[i].name), script);
  }

  Button* close = CornerClose("Button_Missions_Cerrar", frame);
  Ref<GameObject> target = panel;
  close->onClick.AddListener([target] {
    if (GameObject* p = target.get()) p->SetActive(false);
  });
  mission->particle_screws = Flight("screws", canvas, {220, 300});
}

// ---- the daily rewards ------------------------------------------------------------------------------

/// The box of day `n`: the card is its button; child 0 the reward still to claim, child 1 the
/// claimed mark, then the day's name over both.
void BuildDayBox(GameObject* parent, int n, Vec2 at, Vec2 size, int screws, Ref<Fidelity> script) {
  const std::string day = "Box_Day" + FormatInt(n);
  Button* box = ui::ImageButton(day + "_RewardClaim", parent, {kCentre, at, size}, "UI/day_card_ready", true);
  LookWhenDisabled(box, "UI/day_card")->beat = true;
  box->interactable = false;
  GameObject* b = box->gameObject();
  const bool big = n == 7;

  GameObject* unclaimed = ui::Element(day + "_Unclaimed", b, {kCentre, {0, -22}, {size.x, size.y - 60}});  // child 0
  if (big) {
    Decoration(day + "_Gift", unclaimed, {kCentre, {-100, 0}, {140, 140}}, "Icons/gift");
    Decoration(day + "_Screw", unclaimed, {kCentre, {30, 0}, {86, 86}}, "Icons/screw");
    ui::Label(day + "_RewardNumber", unclaimed, {kCentre, {120, -2}, {110, 80}}, FormatInt(screws), 62, TextAlign::Center,
              kYellow);
  } else {
    Decoration(day + "_Screw", unclaimed, {kCentre, {0, 24}, {86, 86}}, "Icons/screw");
    ui::Label(day + "_RewardNumber", unclaimed, {kCentre, {0, -50}, {size.x - 30, 62}}, FormatInt(screws), 52,
              TextAlign::Center, kYellow);
  }

  Image* claimed = ui::Picture(day + "_Claimed", b, {}, "UI/day_card_claimed", true);  // child 1
  auto* rt = claimed->gameObject()->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  claimed->preserveAspect = false;
  claimed->raycastTarget = false;
  Decoration(day + "_Check", claimed->gameObject(), {kCentre, {0, -18}, {110, 110}}, "Icons/check");
  Localize(ui::Label(day + "_Claimed_Text", claimed->gameObject(), {{0.5f, 0}, {0, 40}, {size.x - 30, 40}}, "", 28),
           "fidelity_claimed");
  claimed->gameObject()->SetActive(false);

  Localize(ui::Label(day + "_Title", b, {{0.5f, 1}, {0, -36}, {size.x - 30, 52}}, "", 34), "fidelity_day" + FormatInt(n));
  box->onClick.AddListener([script, n] {
    if (Fidelity* f = script.get()) f->Claim(n);
  });
}

void BuildFidelityPanel(GameObject* canvas) {
  GameObject* panel = ui::Stretch("Panel_Fidelity", canvas);
  panel->SetActive(false);
  auto* fidelity = panel->AddComponent<Fidelity>();
  Ref<Fidelity> script = fidelity;
  ui::Veil(panel, "Image_Fidelity_Veil");
  ui::Card(panel, "Fidelity", {0, -20}, {940, 1240}, "fidelity_title");
  Decoration("Image_Fidelity_Calendar", panel, {kCentre, {0, 450}, {150, 150}}, "Icons/calendar");
  Text* text = ui::FaceText("Text_Fidelity_Text", panel, {kCentre, {0, 318}, {780, 100}}, 40);
  text->bestFit = true;
  text->maxSize = 40;
  text->minSize = 24;
  Localize(text, "fidelity_text");

  const RewardAmounts& amounts = RewardAmountsStatics::Current().amounts;
  const Vec2 small{200, 250};
  for (int n = 1; n <= 4; ++n)
    BuildDayBox(panel, n, {-330.f + 220.f * static_cast<float>(n - 1), 110}, small, amounts.DayScrews(n), script);
  BuildDayBox(panel, 5, {-330, -170}, small, amounts.DayScrews(5), script);
  BuildDayBox(panel, 6, {-110, -170}, small, amounts.DayScrews(6), script);
  BuildDayBox(panel, 7, {220, -170}, {420, 250}, amounts.DayScrews(7), script);

  Button* close = ui::ImageButton("Button_Fidelity_Cerrar", panel, {kCentre, {0, -470}, {440, 150}}, "UI/button_primary", true);
  Localize(ui::Label("Text_Button_Fidelity_Cerrar", close->gameObject(), {kCentre, {0, 6}, {380, 90}}, "", 54), "button_close");
  close->onClick.AddListener([script] {
    if (Fidelity* f = script.get()) f->Close();
  });
  fidelity->particle_screws = Flight("screws", canvas, {0, 0});
}

}  // namespace

void RegisterRewardPanels(Runtime& runtime) {
  RewardAmountsStatics& data = runtime.Statics<RewardAmountsStatics>();
  if (data.loaded) return;
  data.amounts = LoadRewardAmounts(runtime.device().assets_dir);
  data.loaded = true;
}

void BuildRewardPanels(GameObject* canvas) {
  BuildRoulettePanel(canvas);
  BuildMissionsPanel(canvas);
  BuildFidelityPanel(canvas);

  // The main screen's three reward buttons.
  CornerBadge("Button_Roulette", "Image_Roulette_Badge");
  CornerBadge("Button_Fidelity", "Image_Fidelity_Badge");
  for (const char* bright : {"Bright_Roulette", "Bright_Flag", "Bright_Fidelity"}) Breathe(bright);
  Opens("Button_Roulette", "Panel_Roulette");
  Opens("Button_Flag", "Panel_Missions");
  Opens("Button_Fidelity", "Panel_Fidelity");
}

}  // namespace game
