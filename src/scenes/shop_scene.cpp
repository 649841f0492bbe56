/*
 * Builds the shop panel with its two lists, the wheels exchange and the loading overlay, and
 * registers the templates for the list rows and the "+1" effect. RegisterShopTemplates has to run
 * before BuildShopScene, because the equipment list copies its items from the loaded data while
 * the panel is built. The layout code here only creates objects and hands them to the scripts
 * (ShopButtonMoto, Wheel, LastBuyed and others) through their fields; the lists get their rows by
 * template name. Both panels start hidden, and the main screen's buttons that open them are looked
 * up by name, so that screen must exist first.
 */
#include "scenes/shop_scene.h"

#include <memory>
#include <string>

#include "board/moto_data.h"
#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation.h"
#include "localisation/localized_text.h"
#include "ui/ui_builder.h"
#include "shop/last_buyed.h"
#include "shop/plus_moto_effect.h"
#include "shop/rewards_data.h"
#include "shop/shop_button.h"
#include "shop/shop_scroll_list.h"
#include "shop/wheel.h"

namespace game {

using namespace engine;
using ui::Place;

namespace {

// ---- look ------------------------------------------------------------------------------------------

const Color kInk = Color::Hex(0x1f2d4a);        // text on the cream panels
const Color kSoftInk = Color::Hex(0x5a6782);    // captions
const Color kEarnings = Color::Hex(0x1f8a3a);   // money per second
const Color kDiscount = Color::Hex(0xe0661b);   // the discount badge
const Color kDim{0.03f, 0.05f, 0.12f, 0.72f};   // behind a panel
const Color kCover{0.10f, 0.13f, 0.22f, 0.58f};  // over a locked entry
const Vec2 kCentre{0.5f, 0.5f};

/// The row every list entry takes (the lists scroll by whole rows of this height).
constexpr float kRowHeight = ShopScrollListMoto::button_height;
// The shop card is 1010 wide and its lists are inset 40 on each side, which leaves 930 units: a
// row of 920 fits with 10 to spare.
constexpr float kEntryWidth = 920;

Text* DarkLabel(const std::string& name, GameObject* parent, const Place& place, const std::string& text, int size,
                TextAlign align = TextAlign::Center, Color color = kInk) {
  return ui::Label(name, parent, place, text, size, align, color, false);
}

/// A stretched element inset from its parent's edges (left, top, right, bottom).
RectTransform* Inset(GameObject* g, float left, float top, float right, float bottom) {
  auto* rt = g->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0.5f, 0.5f});
  // With the anchors on the parent's corners the size delta is added to the parent's size, so
  // margins go in negated. Margins of 40, 300, 40 and 44 give (-80, -344); negative margins make
  // the element larger than its parent.
  rt->SetSizeDelta({-(left + right), -(top + bottom)});
  // Unequal margins move the centre by half their difference: 300 at the top and 44 at the bottom
  // give (44 - 300) / 2 = -128, that is, 128 units down.
  rt->SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
  return rt;
}

/// A button that shows a grey picture of its own while it is disabled (a tint alone would only
/// darken its colour).
class DisabledPicture final : public Component {
  // The state is polled in LateUpdate, so code that enables or disables the button need not
  // announce it. In return this component owns the picture's sprite: a sprite set on the button
  // from elsewhere is overwritten at the next LateUpdate.
  TW_COMPONENT(DisabledPicture)
 public:
  Ref<Button> button;
  // Sprite names. GreyWhenDisabled copies the enabled one from the button when it is called, so
  // the button must have its normal picture by then.
  std::string enabled_sprite, disabled_sprite;

  void LateUpdate() override {
    Button* b = button.get();
    // A button that is gone, or one without an Image on its own object, leaves nothing to update
    // and is passed over.
    auto* image = b ? b->gameObject()->GetComponent<Image>() : nullptr;
    if (image) image->sprite = b->IsInteractable() ? enabled_sprite : disabled_sprite;
  }
};

/// The buy buttons: a disabled one turns grey rather than see-through.
void GreyWhenDisabled(Button* button) {
  // The tint multiplies the picture, so white leaves the grey sprite's own colours as they are; a
  // darker or see-through tint would be applied on top of it.
  button->colors.disabledColor = Color::White();
  auto* look = button->gameObject()->AddComponent<DisabledPicture>();
  look->button = button;
  // Read without a null check: the button's own object must already carry an Image.
  look->enabled_sprite = button->gameObject()->GetComponent<Image>()->sprite;
  look->disabled_sprite = "UI/button_disabled";
}

/// A full-screen panel: the dim behind it (it takes the taps meant for the board) and the
/// framed card with its title ribbon and close button ("Button_" + close_name + "_Cerrar"). A
/// card height of 0 or less stretches the card over the screen's height less that much.
struct PanelParts {
  // The root, which holds the dim and the frame: showing or hiding it takes the whole panel along.
  GameObject* panel = nullptr;
  GameObject* frame = nullptr;
  // Comes without a listener; each builder adds the one that hides its own panel.
  Button* close = nullptr;
};
// The dim is created before the frame and so lies under it, while the ribbon and the close button
// are children of the frame and follow its size. The object names come from `close_name`: "Shop"
// gives "Image_Shop_Dim", "Image_Shop_Frame" and "Button_Shop_Cerrar".
PanelParts FramedPanel(const std::string& name, GameObject* canvas, Vec2 frame_size, float frame_y,
                       const std::string& title_name, const std::string& title_key, const std::string& close_name) {
  PanelParts parts;
  parts.panel = ui::Stretch(name, canvas);
  Image* dim = ui::Picture("Image_" + close_name + "_Dim", parts.panel, {}, "");
  // The negative margins add 800 units to the width and 1200 to the height.
  Inset(dim->gameObject(), -400, -600, -400, -600);  // beyond any screen shape
  dim->color = kDim;
  dim->preserveAspect = false;
  parts.frame = ui::Picture("Image_" + close_name + "_Frame", parts.panel, {kCentre, {0, frame_y}, frame_size}, "UI/panel", true)
                    ->gameObject();
  if (frame_size.y <= 0) {
    // As tall as the screen allows: -frame_size.y units of margin in all, the centre at frame_y.
    auto* rt = parts.frame->GetComponent<RectTransform>();
    // Once the anchors span the parent's height, the negative height already in the size delta
    // counts as a margin. For the shop's {1010, -260} at y -36, a screen 1920 units high gives a
    // card of 1660, with 130 + 36 = 166 units above it and 130 - 36 = 94 below.
    rt->SetAnchors({0.5f, 0}, {0.5f, 1});
    rt->SetAnchoredPosition({0, frame_y});
  }
  // Anchored to the frame's top edge, so the ribbon stays there when the card stretches with the
  // screen.
  Image* ribbon = ui::Picture("Image_" + close_name + "_Ribbon", parts.frame, {{0.5f, 1}, {0, 6}, {760, 150}}, "UI/panel_title", true);
  ribbon->raycastTarget = false;
  ribbon->preserveAspect = false;
  Localize(ui::Label(title_name, ribbon->gameObject(), {kCentre, {0, 14}, {520, 84}}, "", 60), title_key);
  parts.close = ui::ImageButton("Button_" + close_name + "_Cerrar", parts.frame, {{1, 1}, {-18, -18}, {130, 130}}, "UI/button_close");
  return parts;
}

/// The spinning loading indicator.
Image* Spinner(const std::string& name, GameObject* parent, const Place& place) {
  Image* spinner = ui::Picture(name, parent, place, "Icons/loading");
  spinner->raycastTarget = false;
  auto* spin = spinner->gameObject()->AddComponent<Animation>();
  // One full turn every 1.2 seconds; the loop mode set on the clip keeps it turning for as long as
  // the object is active.
  auto clip = std::make_shared<AnimationClip>(AnimationClip::Rotate(-360, 1.2f));
  clip->wrapMode = WrapMode::Loop;
  spin->AddClip(clip, "spin");
  // Unscaled time keeps the indicator turning even when the game's time is stopped or slowed.
  spin->updateMode = AnimatorUpdateMode::UnscaledTime;
  return spinner;
}

// ---- entry templates -------------------------------------------------------------------------------

void SetIcons(ShopButton& entry) {
  entry.iconMoney = {"Icons/money"};
  entry.iconAd = {"Icons/video"};
  entry.iconScrews = {"Icons/screw"};
  entry.iconPadlock = {"Icons/padlock"};
}

/// The entry's rectangle: one row of the list, the card inset a little.
Image* EntryCard(GameObject& root) {
  // Has to come first in an entry's builder: it gives the root the RectTransform that the other
  // parts are placed against, and as the first child the card is drawn beneath them.
  auto* rt = root.AddComponent<RectTransform>();
  rt->SetSizeDelta({kEntryWidth, kRowHeight});
  Image* card = ui::Picture("Image_Card", &root, {}, "UI/list_card", true);
  // The margins make the card 908 units wide and 18 lower than the row, so the gap between two
  // cards is part of the rows themselves and the row height stays exact for scrolling.
  Inset(card->gameObject(), 6, 9, 6, 9);
  card->preserveAspect = false;
  card->raycastTarget = false;
  return card;
}

/// The buy button at the right of an entry, with the places of its icon and label.
Button* BuyButton(GameObject& root) {
  // The pivot is on the right edge, so the button covers the stretch from 336 to 36 units left of
  // the row's right edge.
  Button* buy = ui::ImageButton("Button_Buy", &root, {{1, 0.5f}, {-36, 0}, {300, 140}, {1, 0.5f}}, "UI/button_primary", true);
  GreyWhenDisabled(buy);
  return buy;
}
// Both places are measured from the row's right edge, not from the button, because the icon and
// the label are children of the row. The label runs from 240 to 50 units left of that edge, inside
// the button, and the icon is centred at 276, to the left of the label.
const Place kBuyIcon{{1, 0.5f}, {-276, 4}, {76, 76}};
const Place kBuyLabel{{1, 0.5f}, {-50, 4}, {190, 80}, {1, 0.5f}};

// Parts are created from the bottom up, and that order decides what covers what: card, picture and
// texts, buy button, cover, then price, video label, spinner and hand. Parts for special states
// (cover, video label, spinner) start inactive and are handed to the entry script through its
// fields.
void BuildMotoEntry(GameObject& root) {
  EntryCard(root);
  auto* entry = root.AddComponent<ShopButtonMoto>();
  SetIcons(*entry);

  Image* picture = ui::Picture("Image_Moto", &root, {{0, 0.5f}, {118, 0}, {124, 248}}, "Motos/variants/Moto1");
  picture->raycastTarget = false;
  entry->iconImage = picture;
  entry->nameLabel = DarkLabel("Text_Name", &root, {{0, 1}, {226, -34}, {330, 62}, {0, 1}}, "Moto1", 48, TextAlign::Left);

  // The caption is a fixed localised text and is not handed to the entry; only the value label
  // below it is.
  Localize(DarkLabel("Text_Earnings_Caption", &root, {{0, 0.5f}, {226, 14}, {330, 40}, {0, 0.5f}}, "", 30, TextAlign::Left, kSoftInk),
           "shop_earnings");
  entry->earningsText = DarkLabel("Text_Earnings", &root, {{0, 0.5f}, {226, -30}, {330, 50}, {0, 0.5f}}, "", 40, TextAlign::Left, kEarnings);

  Image* tag = ui::Picture("Image_Discount_Icon", &root, {{0, 0}, {250, 64}, {48, 48}}, "Icons/discount");
  tag->raycastTarget = false;
  Localize(DarkLabel("Text_Discount_Caption", &root, {{0, 0}, {284, 64}, {170, 40}, {0, 0.5f}}, "", 30, TextAlign::Left, kSoftInk),
           "shop_discount");
  // The number ends at x = 530 and the percent sign begins there, so the two stay together whether
  // the number has one digit or two.
  entry->discountText = DarkLabel("Text_Discount", &root, {{0, 0}, {530, 64}, {76, 44}, {1, 0.5f}}, "0", 36, TextAlign::Right, kDiscount);
  DarkLabel("Text_Discount_Percent", &root, {{0, 0}, {530, 64}, {40, 44}, {0, 0.5f}}, "%", 36, TextAlign::Left, kDiscount);

  entry->buttonComponent = BuyButton(root);

  // The cover of a motos that is not for sale: over the card and the button; the padlock and
  // the caption come above it.
  Image* cover = ui::Picture("Image_Block", &root, {}, "UI/list_card", true);
  // Same margins as the card, so the cover matches its outline. Being created after the buy button
  // it lies over it, and its raycast target is not switched off as the plain pictures' are.
  Inset(cover->gameObject(), 6, 9, 6, 9);
  cover->preserveAspect = false;
  cover->color = kCover;
  Localize(ui::Label("Text_Locked", cover->gameObject(), {{1, 0.5f}, {-44, 4}, {190, 70}, {1, 0.5f}}, "", 36), "shop_locked");
  cover->gameObject()->SetActive(false);
  entry->blockImage = cover;

  Image* currency = ui::Picture("Image_Currency", &root, kBuyIcon, "Icons/money");
  currency->raycastTarget = false;
  entry->currencyImage = currency;
  entry->currencyText = ui::Label("Text_Price", &root, kBuyLabel, "300 ", 48);
  // Takes the same place as the price, so only one of the two should be active at a time; this one
  // starts hidden. Its smaller font and the wrapping let a translated phrase fit the 190 units.
  Text* video = ui::Label("Text_Video", &root, kBuyLabel, "", 32);
  Localize(video, "button_watch_video");
  video->wrap = true;
  video->gameObject()->SetActive(false);
  entry->videoText = video;
  // Centred at -144, practically the middle of the label's place (-50 - 190 / 2 = -145), so it
  // turns where the price or the video text stands.
  Image* loading = Spinner("Image_Loading", &root, {{1, 0.5f}, {-144, 4}, {76, 76}});
  loading->gameObject()->SetActive(false);
  entry->loadingImage = loading;
  entry->pointerHand = ui::PointerHand("UIPointerHand_Buy", &root, {370, -30}, 0.9f);
}

// Has the same card, buy button and price places as the moto row, with a title and a description
// in words, plus an owned pill. The pill is created before the cover, so an active cover would be
// drawn over it.
void BuildEquipmentEntry(GameObject& root) {
  EntryCard(root);
  auto* entry = root.AddComponent<ShopButtonEquipment>();
  SetIcons(*entry);

  Image* badge = ui::Picture("Image_Icon_Back", &root, {{0, 0.5f}, {118, 0}, {180, 180}}, "UI/button_round");
  badge->raycastTarget = false;
  Image* icon = ui::Picture("Image_Icon", &root, {{0, 0.5f}, {118, 4}, {124, 124}}, "Icons/speed");
  icon->raycastTarget = false;
  entry->iconImage = icon;
  // The level's name ("Speed3") is read by the entry, not shown: the title says it in words.
  Text* name = DarkLabel("Text_Name", &root, {{0, 1}, {226, -30}, {300, 40}, {0, 1}}, "", 24, TextAlign::Left);
  // Only the text component is switched off: nothing is drawn, while the object and its string
  // remain for the entry to read.
  name->set_enabled(false);
  entry->nameLabel = name;
  entry->titleLabel = DarkLabel("Text_Title", &root, {{0, 1}, {226, -36}, {330, 64}, {0, 1}}, "", 48, TextAlign::Left);
  Text* description = DarkLabel("Text_Description", &root, {{0, 0.5f}, {226, -40}, {330, 130}, {0, 0.5f}}, "", 32,
                                TextAlign::TopLeft, kSoftInk);
  description->wrap = true;
  entry->descriptionText = description;

  entry->buttonComponent = BuyButton(root);

  // An owned level: a pill with a check over the (disabled) button.
  Image* owned = ui::Picture("Image_Owned", &root, {{1, 0.5f}, {-36, 0}, {300, 140}, {1, 0.5f}}, "UI/button_gold", true);
  // The pill has the place, size and pivot of the buy button and so hides it exactly; a change to
  // BuyButton's rectangle has to be repeated here.
  owned->preserveAspect = false;
  ui::Picture("Image_Owned_Check", owned->gameObject(), {{0, 0.5f}, {60, 6}, {80, 80}}, "Icons/check")->raycastTarget = false;
  Localize(ui::Label("Text_Owned", owned->gameObject(), {{1, 0.5f}, {-14, 6}, {170, 70}, {1, 0.5f}}, "", 40), "shop_owned");
  owned->gameObject()->SetActive(false);
  entry->ownedImage = owned;

  Image* cover = ui::Picture("Image_Block", &root, {}, "UI/list_card", true);
  Inset(cover->gameObject(), 6, 9, 6, 9);
  cover->preserveAspect = false;
  cover->color = kCover;
  // The padlock and the caption are children of the cover, so switching the cover on or off takes
  // them along.
  Image* padlock = ui::Picture("Image_Block_Padlock", cover->gameObject(), {{1, 0.5f}, {-276, 4}, {70, 70}}, "Icons/padlock");
  padlock->raycastTarget = false;
  Localize(ui::Label("Text_Locked", cover->gameObject(), {{1, 0.5f}, {-44, 4}, {190, 70}, {1, 0.5f}}, "", 36), "shop_locked");
  cover->gameObject()->SetActive(false);
  entry->blockImage = cover;

  Image* wheel = ui::Picture("Image_Currency", &root, kBuyIcon, "Icons/wheel");
  wheel->raycastTarget = false;
  entry->currencyImage = wheel;
  entry->currencyText = ui::Label("Text_Price", &root, kBuyLabel, "0", 48);
}

/// "+1" and the moto's picture (child 1), popping up in the middle of the entry, rising a little
/// (it stays inside its row, which the list clips) and fading.
void BuildPlusMoto(GameObject& root) {
  auto* rt = root.AddComponent<RectTransform>();
  rt->SetSizeDelta({260, 200});
  rt->SetAnchoredPosition({-20, -20});
  root.AddComponent<AudioSource>();
  // Created before the picture, which makes the label child 0 and the picture child 1; keep this
  // order.
  ui::Label("Text_Plus", &root, {kCentre, {56, 0}, {140, 100}}, "+1", 80, TextAlign::Center, Color::Hex(0xffe14a));
  Image* picture = ui::Picture("Image_Moto", &root, {kCentre, {-60, 0}, {80, 160}}, "Motos/variants/Moto1");
  picture->raycastTarget = false;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "plus_one";
  clip->length = 1.0f;
  // Pops from 0.6 to 1.2 of its size in the first 0.2 seconds, then settles at 1 by 0.35.
  clip->AddTrack("", TrackProperty::Scale, {{0, {0.6f, 0.6f, 1}, Ease::OutQuad}, {0.2f, {1.2f, 1.2f, 1}}, {0.35f, {1, 1, 1}}});
  clip->AddTrack("", TrackProperty::Position, {{0, {0, 0, 0}}, {1.0f, {0, 70, 0}, Ease::OutQuad}});
  // Fully visible until 0.55 seconds, then fades out by the end of the clip. The root has no
  // picture or text of its own, so without includeChildren the label and the picture would not
  // fade.
  clip->AddTrack("", TrackProperty::Alpha, {{0, {1, 0, 0}}, {0.55f, {1, 0, 0}}, {1.0f, {0, 0, 0}}}).includeChildren = true;
  auto* animation = root.AddComponent<Animation>();
  animation->AddClip(clip);
  animation->updateMode = AnimatorUpdateMode::UnscaledTime;
  root.AddComponent<PlusMotoEffect>();
}

// ---- the lists' items --------------------------------------------------------------------------------

std::vector<Item> MotoItems() {
  std::vector<Item> items;
  // Models count from 1, and the name doubles as the file name: n = 3 gives "Moto3" and the
  // picture "Motos/variants/Moto3". Price, title and description are not filled in here.
  for (int n = 1; n <= kMotoModels; ++n) {
    Item item;
    item.itemName = "Moto" + FormatInt(n);
    item.itemImage = {"Motos/variants/" + item.itemName};
    // The same picture path as above with the second member set, so a model has no separate file
    // for its black look.
    item.itemImageBlack = {"Motos/variants/" + item.itemName, true};
    item.itemBlockImage = {"UI/list_card"};
    items.push_back(std::move(item));
  }
  return items;
}

// One item per loaded equipment entry, in the order of the data. The numbers are turned into text
// here, once, so a later change to the data does not reach items already made; with no data loaded
// the list is simply empty.
std::vector<Item> EquipmentItems() {
  std::vector<Item> items;
  for (const EquipmentData& d : EquipmentDataStatics::Current().items) {
    Item item;
    item.itemName = d.name;
    item.itemTitle = d.title;
    item.itemDescription = d.description;
    item.itemPrice = FormatInt(d.price);
    item.itemReward = FormatFloat(d.reward);
    item.itemImage = {d.icon};
    item.itemBlockImage = {"UI/list_card"};
    items.push_back(std::move(item));
  }
  return items;
}

// ---- the shop panel ----------------------------------------------------------------------------------

/// A scroll view of the shop under `frame`, its content carrying the list script `List`.
template <class List>
List* ShopList(const std::string& scroll_name, const std::string& content_name, GameObject* frame, GameObject* panel,
               std::vector<Item> items, const std::string& entry_template) {
  // The nesting is view (ScrollRect), viewport (mask), content (layout and list script).
  // BuildShopPanel climbs from the returned list to the view by two parents, so a level added
  // between them would break that.
  GameObject* view = ui::Element(scroll_name, frame, {});
  auto* view_rt = Inset(view, 40, 300, 40, 44);
  // Moving the pivot to the top edge changes what the position means, so it is set again: the
  // view's top lies 300 units below the frame's top, under the tabs, which end at 200 + 112 / 2 =
  // 256. The size from Inset stays.
  view_rt->SetPivot({0.5f, 1});
  view_rt->SetAnchoredPosition({0, -300});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* viewport = ui::Stretch("Viewport", view);
  viewport->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  // Clips the rows to the viewport while the content scrolls behind it.
  viewport->AddComponent<RectMask2D>();
  // Taps between entries still scroll the list.
  Image* catcher = viewport->AddComponent<Image>();
  catcher->color = Color::Clear();
  GameObject* content = CreateUiObject(content_name, viewport);
  auto* content_rt = content->GetComponent<RectTransform>();
  // The content hangs from the viewport's top edge at full width. Its height starts at 0 and the
  // size fitter sets it from the rows; with the pivot at the top it grows downwards.
  content_rt->SetAnchors({0, 1}, {1, 1});
  content_rt->SetPivot({0.5f, 1});
  content_rt->SetSizeDelta({0, 0});
  content_rt->SetAnchoredPosition({0, 0});
  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  layout->childAlignment = TextAlign::Top;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->viewport = viewport->GetComponent<RectTransform>();
  scroll->content = content_rt;

  auto* list = content->AddComponent<List>();
  // `List` can be any component with these four fields. The content panel is the very object that
  // carries the list, and the rows are named by template, which must be registered under that
  // name.
  list->panel_shop = panel;
  list->itemList = std::move(items);
  list->contentPanel = content;
  list->buttonObject = entry_template;
  return list;
}

/// The two tabs: the chosen one lit, its list shown, the other list hidden.
void ChooseTab(bool motos) {
  auto set = [](const char* tab, const char* scroll, bool chosen) {
    // One of the two lists is hidden at any time, and the whole panel may be too, so the lookup
    // has to include inactive objects. A name that is not found is skipped.
    if (GameObject* t = GameObject::FindIncludingInactive(tab))
      if (auto* image = t->GetComponent<Image>()) image->sprite = chosen ? "UI/tab_on" : "UI/tab_off";
    if (GameObject* s = GameObject::FindIncludingInactive(scroll)) {
      // Only switches off; the chosen list is switched on at the end of ChooseTab.
      if (!chosen) s->SetActive(false);
    }
  };
  set("Button_Shop_Tab_Motos", "Scroll_Shop_Moto", motos);
  set("Button_Shop_Tab_Equipment", "Scroll_Shop_Equipment", !motos);
  // The chosen list comes on after the other went off, so the shop never looks closed between.
  if (GameObject* s = GameObject::FindIncludingInactive(motos ? "Scroll_Shop_Moto" : "Scroll_Shop_Equipment"))
    s->SetActive(true);
}

void BuildShopPanel(GameObject* canvas) {
  // The shop's card keeps 166 units above it (the counters) and 94 below, whatever the height.
  PanelParts parts = FramedPanel("Panel_Shop", canvas, {1010, -260}, -36, "Text_Shop_Title", "shop_title", "Shop");
  GameObject* frame = parts.frame;
  ui::PointerHand("Image_Shop_Cerrar_PointerHand", parts.close->gameObject(), {10, -30}, 0.9f);
  // The button can be tapped only while the panel is active, so the plain Find is enough to reach
  // it.
  parts.close->onClick.AddListener([] {
    if (GameObject* panel = GameObject::Find("Panel_Shop")) panel->SetActive(false);
  });

  // The tabs are centred at -232 and 232 and are 440 wide, which leaves 24 units between them. The
  // starting sprites agree with the lists below: motos lit and shown, equipment unlit and hidden.
  for (bool motos : {true, false}) {
    const std::string name = motos ? "Button_Shop_Tab_Motos" : "Button_Shop_Tab_Equipment";
    Button* tab = ui::ImageButton(name, frame, {{0.5f, 1}, {motos ? -232.f : 232.f, -200}, {440, 112}},
                                  motos ? "UI/tab_on" : "UI/tab_off", true);
    tab->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    Image* tab_icon = ui::Picture("Image_" + name + "_Icon", tab->gameObject(), {{0, 0.5f}, {70, 0}, {70, 70}},
                                  motos ? "Icons/moto" : "Icons/speed");
    tab_icon->raycastTarget = false;
    Localize(DarkLabel("Text_" + name, tab->gameObject(), {{0, 0.5f}, {120, -2}, {290, 64}, {0, 0.5f}}, "", 44, TextAlign::Left),
             motos ? "shop_tab_motos" : "shop_tab_equipment");
    // `motos` is captured by value, since the loop variable is gone by the time of a tap.
    tab->onClick.AddListener([motos] { ChooseTab(motos); });
  }

  ShopList<ShopScrollListMoto>("Scroll_Shop_Moto", "Content_Shop_Moto", frame, parts.panel, MotoItems(),
                               "Shop/ShopButtonMoto");
  // From the content up through the viewport to the scroll view, which is the object ChooseTab
  // switches.
  ShopList<ShopScrollListEquipment>("Scroll_Shop_Equipment", "Content_Shop_Equipment", frame, parts.panel,
                                    EquipmentItems(), "Shop/ShopButtonEquipment")
      ->gameObject()->parent()->parent()->SetActive(false);
  parts.panel->SetActive(false);

  // The main screen's shop button opens the shop on its moto list.
  if (GameObject* shop = GameObject::Find("Button_Shop"))
    if (auto* button = shop->GetComponent<Button>())
      button->onClick.AddListener([] {
        GameObject* panel = GameObject::FindIncludingInactive("Panel_Shop");
        // An open shop is left alone, so a second tap does not throw the player back to the moto
        // tab.
        if (!panel || panel->activeSelf()) return;
        // Chosen while the panel is still hidden: the lists' own active flags change first, and
        // the panel then appears with the right one.
        ChooseTab(true);
        panel->SetActive(true);
      });
}

// ---- the wheels exchange -----------------------------------------------------------------------------

Button* TextButton(const std::string& name, GameObject* parent, const Place& place, const std::string& sprite,
                   const std::string& key, int font_size) {
  Button* button = ui::ImageButton(name, parent, place, sprite, true);
  GreyWhenDisabled(button);
  // Dropping the first 7 characters, "Button_", turns "Button_Wheels_Min" into "Text_Wheels_Min",
  // so `name` must begin with that prefix; a name shorter than 7 makes substr throw. The label
  // keeps margins inside the button: 200 by 120 gives 160 by 90.
  Localize(ui::Label("Text_" + name.substr(7), button->gameObject(), {kCentre, {0, 4}, {place.size.x - 40, place.size.y - 30}}, "",
                     font_size),
           key);
  return button;
}

// The Wheel script sits on the panel's root and receives the controls through its fields as they
// are created. Only the close button gets a listener here; minimum, maximum and confirm are just
// handed over.
void BuildWheelsPanel(GameObject* canvas) {
  PanelParts parts = FramedPanel("Panel_Wheels", canvas, {920, 1180}, 0, "Text_Wheels_Title", "wheels_title", "Wheels");
  GameObject* frame = parts.frame;
  auto* wheel = parts.panel->AddComponent<Wheel>();
  wheel->buttonClose = parts.close;
  parts.close->onClick.AddListener([] {
    if (GameObject* panel = GameObject::Find("Panel_Wheels")) panel->SetActive(false);
  });

  Image* glow = ui::Picture("Image_Wheels_Bright", frame, {{0.5f, 1}, {0, -250}, {300, 300}}, "UI/bright");
  glow->raycastTarget = false;
  ui::Picture("Image_Wheels_Icon", frame, {{0.5f, 1}, {0, -250}, {190, 190}}, "Icons/wheel")->raycastTarget = false;
  Text* text = DarkLabel("Text_Wheels_Text", frame, {{0.5f, 1}, {0, -420}, {760, 110}}, "", 36);
  text->wrap = true;
  Localize(text, "wheels_text");
  Localize(DarkLabel("Text_Wheels_Amount", frame, {{0.5f, 1}, {0, -528}, {760, 56}}, "", 38, TextAlign::Center, kSoftInk),
           "wheels_amount");

  // Minimum, the number of wheels, maximum.
  wheel->buttonMin = TextButton("Button_Wheels_Min", frame, {{0.5f, 1}, {-300, -640}, {200, 120}}, "UI/button_secondary", "wheels_min", 44);
  wheel->buttonMax = TextButton("Button_Wheels_Max", frame, {{0.5f, 1}, {300, -640}, {200, 120}}, "UI/button_secondary", "wheels_max", 44);
  // The field is 360 wide between two buttons of 200 centred at -300 and 300, leaving 20 units on
  // each side.
  Image* field_frame = ui::Picture("InputField_Wheels", frame, {{0.5f, 1}, {0, -640}, {360, 120}}, "UI/input_field", true);
  field_frame->preserveAspect = false;
  auto* field = field_frame->gameObject()->AddComponent<InputField>();
  field->targetGraphic = field_frame;
  Text* typed = DarkLabel("Text_Wheels_Input", field_frame->gameObject(), {kCentre, {0, 2}, {320, 90}}, "0", 60);
  // Keeps the digits at size 60 instead of letting the font size follow the length of the text.
  typed->bestFit = false;
  field->textComponent = typed;
  field->caretColor = kInk;
  wheel->inputField = field;

  // The cost.
  Localize(DarkLabel("Text_Wheels_Cost_Caption", frame, {{0.5f, 1}, {-150, -790}, {220, 56}, {1, 0.5f}}, "", 40,
                     TextAlign::Right, kSoftInk),
           "wheels_cost");
  ui::Picture("Image_Wheels_Coin", frame, {{0.5f, 1}, {-90, -790}, {80, 80}}, "Icons/money")->raycastTarget = false;
  // Aligned left from a fixed point beside the coin, so a longer amount grows to the right and the
  // coin and caption stay where they are.
  wheel->displayMoney = DarkLabel("Text_Wheels_Cost", frame, {{0.5f, 1}, {-36, -790}, {380, 80}, {0, 0.5f}}, "0", 60,
                                  TextAlign::Left);

  wheel->buttonConfirm = TextButton("Button_Wheels_Confirm", frame, {{0.5f, 0}, {0, 130}, {460, 150}}, "UI/button_primary",
                                    "button_confirm", 54);
  parts.panel->SetActive(false);

  // The wheels counter of the main screen opens the exchange.
  if (GameObject* box = GameObject::Find("Box_wheels"))
    if (auto* button = box->GetComponent<Button>())
      button->onClick.AddListener([] {
        // The panel is inactive while closed, so it can be found only by a search that includes
        // inactive objects.
        if (GameObject* panel = GameObject::FindIncludingInactive("Panel_Wheels")) panel->SetActive(true);
      });
}

/// The overlay that blocks every control while the wheels exchange takes the money: its picture
/// is enabled only then.
void BuildLoadingOverlay() {
  // A root canvas of its own, with a sorting order that puts it above canvases of a lower order,
  // whichever panel is open there.
  GameObject* canvas = CreateUiObject("Canvas_Loading", nullptr);
  canvas->AddComponent<Canvas>()->sortingOrder = 40;
  GameObject* overlay = ui::Stretch("Panel_Loading", canvas);
  auto* image = overlay->AddComponent<Image>();
  image->color = {0, 0, 0, 0.25f};
  // Only the picture is off; its object stays active, so enabling this one component is enough to
  // bring up the overlay.
  image->set_enabled(false);
}

}  // namespace

// May be called again for the same runtime: data already loaded is not read a second time, and
// template names already registered are skipped. The data comes first, so a file that fails to
// load leaves no shop template registered by this call.
void RegisterShopTemplates(Runtime& runtime) {
  EquipmentDataStatics& data = runtime.Statics<EquipmentDataStatics>();
  if (data.items.empty()) data.items = LoadEquipmentData(runtime.device().assets_dir);
  Resources& resources = runtime.resources();
  if (!resources.HasTemplate("Shop/ShopButtonMoto")) resources.RegisterTemplate("Shop/ShopButtonMoto", BuildMotoEntry);
  if (!resources.HasTemplate("Shop/ShopButtonEquipment"))
    resources.RegisterTemplate("Shop/ShopButtonEquipment", BuildEquipmentEntry);
  if (!resources.HasTemplate("Shop/PlusMoto")) resources.RegisterTemplate("Shop/PlusMoto", BuildPlusMoto);
}

// Needs the main screen's "Button_Shop", "Box_wheels" and "Button_LastBuyed" to exist already,
// since each is looked up once, here; one that is not found is left without its wiring.
void BuildShopScene(GameObject* canvas) {
  BuildShopPanel(canvas);
  BuildWheelsPanel(canvas);
  BuildLoadingOverlay();

  // The last-bought button's script; the game manager enables it once the saved game is read.
  if (GameObject* button = GameObject::FindIncludingInactive("Button_LastBuyed")) {
    auto* last = button->AddComponent<LastBuyed>();
    // The children are used without a null check: the button must have both, under these names and
    // with an Image and a Text on them.
    last->Image_LastBuyed_Moto = button->FindChild("Image_LastBuyed_Moto")->GetComponent<Image>();
    last->Text_LastBuyed = button->FindChild("Text_LastBuyed")->GetComponent<Text>();
    button->AddComponent<AudioSource>()->clip = "buy";
    last->set_enabled(false);
  }
}

}  // namespace game
