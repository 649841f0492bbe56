#include "scenes/hud.h"

#include "localisation/localized_text.h"
#include "ui/ui_builder.h"

namespace game {

using namespace engine;
using ui::Place;

namespace {

const Color kYellow = Color::Hex(0xffe14a);
const Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f};

/// A counter pill: a picture at its left and a number beside it. Children, in this order:
/// 0 the icon, 1 the number; the guide's pointer hand, when it has one, comes next.
GameObject* CounterPill(const std::string& name, GameObject* parent, const Place& place, const std::string& icon,
                        const std::string& number_name, bool button) {
  GameObject* box = button ? ui::ImageButton(name, parent, place, "UI/hud_pill", true)->gameObject()
                           : ui::Picture(name, parent, place, "UI/hud_pill", true)->gameObject();
  float h = place.size.y;
  ui::Picture("Image_" + name + "_Icon", box, {{0, 0.5f}, {h * 0.55f, 0}, {h * 1.05f, h * 1.05f}}, icon)->raycastTarget = false;
  ui::Label(number_name, box, {{0, 0.5f}, {h * 1.1f, 0}, {place.size.x - h * 1.3f, h * 0.8f}, {0, 0.5f}}, "0",
            static_cast<int>(h * 0.52f), TextAlign::Left);
  return box;
}

/// A round button of the main screen with its glow behind it ("Bright_" + name). With `hand_first`
/// the guide's hand of that name is its child 0, before the icon (the dialogue points at that child).
GameObject* RoundButton(const std::string& name, const std::string& bright, GameObject* parent, Vec2 anchor,
                        Vec2 offset, const std::string& icon, const std::string& hand_first = "") {
  if (!bright.empty()) {
    Image* glow = ui::Picture(bright, parent, {anchor, offset, {230, 230}}, "UI/bright");
    glow->raycastTarget = false;
  }
  Button* button = ui::ImageButton(name, parent, {anchor, offset, {136, 136}}, "UI/button_round");
  if (!hand_first.empty()) ui::PointerHand(hand_first, button->gameObject(), {30, -30});
  ui::Picture("Image_" + name + "_Icon", button->gameObject(), {kCentre, {0, 4}, {88, 88}}, icon)->raycastTarget = false;
  return button->gameObject();
}

}  // namespace

GameObject* BuildHud() {
  GameObject* canvas = CreateUiObject("Canvas_UI_PINNED", nullptr);
  canvas->AddComponent<Canvas>()->sortingOrder = 0;

  // ---- top left: level, screws, wheels --------------------------------------------------------
  // Box_level's children: 0 star, 1 level number, 2 progress trough (holding "progress_level"),
  // 3 the guide's hand.
  // The column stays above the road's top-left bend: the wheels pill ends where the kerb begins.
  Button* level = ui::ImageButton("Box_level", canvas, {kTopLeft, {136, -72}, {228, 108}}, "UI/hud_pill", true);
  GameObject* box_level = level->gameObject();
  ui::Picture("Image_Level_Star", box_level, {{0, 0.5f}, {58, 2}, {112, 112}}, "Icons/star")->raycastTarget = false;
  Text* level_number = ui::Label("display_level", box_level, {{0, 0.5f}, {58, -2}, {80, 56}}, "0", 40, TextAlign::Center,
                                 Color::Hex(0x7a4a00), false);
  level_number->bestFit = true;
  Image* trough = ui::Picture("progress_level_frame", box_level, {{0, 0.5f}, {120, -22}, {94, 28}, {0, 0.5f}},
                              "UI/progress_frame", true);
  trough->raycastTarget = false;
  Image* fill = ui::Picture("progress_level", trough->gameObject(), {{0, 0.5f}, {0, 0}, {94, 28}, {0, 0.5f}},
                            "UI/progress_fill_gold", true);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(0);
  fill->raycastTarget = false;
  ui::PointerHand("UIPointerHand_Level", box_level, {20, -30});
  Localize(ui::Label("Text_Level_Caption", box_level, {{0, 0.5f}, {120, 22}, {96, 40}, {0, 0.5f}}, "", 28, TextAlign::Left), "hud_level");

  CounterPill("Box_screws", canvas, {kTopLeft, {126, -164}, {208, 66}}, "Icons/screw", "display_screws", true);
  ui::PointerHand("UIPointerHand_Screws", GameObject::Find("Box_screws"), {40, -20}, 0.8f);
  CounterPill("Box_wheels", canvas, {kTopLeft, {126, -236}, {208, 66}}, "Icons/wheel", "display_wheels", true);
  ui::PointerHand("UIPointerHand_Wheels", GameObject::Find("Box_wheels"), {40, -20}, 0.8f);

  // ---- money (placed over the world point (0.25, 2.7) when the scene starts) -----------------
  Image* money = ui::Picture("Box_money", canvas, {kCentre, {75, 810}, {430, 150}}, "UI/hud_pill", true);
  GameObject* box_money = money->gameObject();
  ui::Picture("Image_Money_Icon", box_money, {{0, 0.5f}, {62, 0}, {130, 130}}, "Icons/money")->raycastTarget = false;
  ui::Label("display_money", box_money, {{0, 0.5f}, {130, 20}, {280, 78}, {0, 0.5f}}, "0", 58, TextAlign::Left);
  ui::Label("display_money_persec", box_money, {{0, 0.5f}, {132, -40}, {280, 46}, {0, 0.5f}}, "0 /sec", 32,
            TextAlign::Left, kYellow);

  // ---- progress to the next model (placed over (0, 2.175)) ------------------------------------
  GameObject* bar = ui::Element("Box_progressbar", canvas, {kCentre, {0, 652}, {590, 100}});
  ui::Picture("progressbar_frame", bar, {kCentre, {0, 0}, {400, 52}}, "UI/progress_frame", true)->raycastTarget = false;
  Image* progress = ui::Picture("progressbar", bar, {kCentre, {0, 0}, {400, 52}}, "UI/progress_fill", true);
  progress->type = ImageType::Filled;
  progress->fillMethod = FillMethod::Horizontal;
  progress->SetFillAmount(0);
  progress->raycastTarget = false;
  ui::Label("progressbar_text", progress->gameObject(), {kCentre, {0, 0}, {300, 48}}, "0%", 32);
  for (const char* side : {"progress_moto1", "progress_moto2"}) {
    bool left = std::string(side) == "progress_moto1";
    ui::Picture(std::string(side) + "_frame", bar, {kCentre, {left ? -244.f : 244.f, 0}, {100, 100}}, "UI/button_round")
        ->raycastTarget = false;
    Image* picture = ui::Picture(side, bar, {kCentre, {left ? -244.f : 244.f, 0}, {58, 90}}, "Motos/variants/Moto1");
    picture->raycastTarget = false;
    picture->silhouette = !left;
  }

  // ---- bottom: turbo, last bought, shop (placed over (∓x, −2.9) and (0, −2.9)) ----------------
  GameObject* turbo = RoundButton("Button_Turbo", "", canvas, kCentre, {-470, -870}, "Icons/turbo");
  turbo->GetComponent<RectTransform>()->SetSizeDelta({170, 170});
  Localize(ui::Label("Text_Turbo_Button", turbo, {{0.5f, 0}, {0, 6}, {170, 44}, {0.5f, 0}}, "", 30), "hud_turbo");
  ui::PointerHand("UIPointerHand_Turbo", turbo, {30, -30});

  // Button_LastBuyed's children: 0 the moto's picture, 1 the price, 2 the coin, 3 the caption,
  // 4 the guide's hand.
  Button* last = ui::ImageButton("Button_LastBuyed", canvas, {kCentre, {0, -870}, {380, 160}}, "UI/button_primary", true);
  GameObject* last_object = last->gameObject();
  ui::Picture("Image_LastBuyed_Moto", last_object, {{0, 0.5f}, {70, 4}, {74, 140}}, "Motos/variants/Moto1")->raycastTarget = false;
  // The price keeps inside the button: long amounts ("141.552 M") shrink to fit.
  ui::Label("Text_LastBuyed", last_object, {{0, 0.5f}, {184, -18}, {180, 58}, {0, 0.5f}}, "300", 42, TextAlign::Left, kYellow);
  ui::Picture("Image_LastBuyed_Coin", last_object, {{0, 0.5f}, {150, -18}, {52, 52}}, "Icons/money")->raycastTarget = false;
  Localize(ui::Label("Text_LastBuyed_Caption", last_object, {{0, 0.5f}, {128, 34}, {228, 40}, {0, 0.5f}}, "", 30), "hud_buy");
  ui::PointerHand("UIPointerHand_LastBuyed", last_object, {40, -40});

  GameObject* shop = RoundButton("Button_Shop", "", canvas, kCentre, {470, -870}, "Icons/cart");
  shop->GetComponent<RectTransform>()->SetSizeDelta({170, 170});
  Localize(ui::Label("Text_Shop_Button", shop, {{0.5f, 0}, {0, 6}, {170, 44}, {0.5f, 0}}, "", 30), "hud_shop");
  ui::PointerHand("UIPointerHand_Shop", shop, {30, -30});

  // ---- round buttons at the sides: daily rewards, prize wheel, missions ------------------------
  // The flag stays above the start line's counter, which reads up the right straight.
  RoundButton("Button_Fidelity", "Bright_Fidelity", canvas, kTopLeft, {76, -500}, "Icons/calendar");
  // Button_Roulette's children: 0 the icon, 1 the guide's hand.
  GameObject* roulette = RoundButton("Button_Roulette", "Bright_Roulette", canvas, kTopLeft, {76, -660}, "Icons/roulette");
  ui::PointerHand("UIPointerHand_Roulette", roulette, {30, -30});
  // Button_Flag's children: 0 the guide's hand, 1 the icon, 2 the alert.
  GameObject* flag =
      RoundButton("Button_Flag", "Bright_Flag", canvas, kTopRight, {-76, -500}, "Icons/flag", "UIPointerHand_Mission");
  Image* alert = ui::Picture("SpriteFlagAlert", flag, {{1, 1}, {-20, -20}, {52, 52}}, "Icons/alert_dot");
  alert->raycastTarget = false;
  alert->gameObject()->SetActive(false);
  return canvas;
}

}  // namespace game
