// The shop's entries. ShopButton is what every entry has: the game manager, the four currency
// pictures and its Item. ShopButtonMoto is one moto of the moto list: its buy button follows the
// moto's status (money, rewarded video, screws, or locked); a purchase drops a box with the moto
// onto the board. ShopButtonEquipment is one equipment level bought with wheels.
//
// Entries are made by their list (ShopScrollList) from an entry template, named "buy_" + the
// item's name; the list calls Setup right after making one, and the entry's Start binds its buy
// button. An entry runs its per-frame checks only while the shop is open.
#pragma once

#include <string>
#include <string_view>

#include "core/threaded_job.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "shop/item.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class Inventory;
struct GameState;

class ShopButton : public engine::Component {
 public:
  const char* TypeName() const override { return "ShopButton"; }

  ItemPicture iconMoney, iconAd, iconScrews, iconPadlock;
  Item item;

 protected:
  ShopButton() = default;
  ShopButton(const ShopButton&) = default;
  /// The game manager, looked up on "pista2" when not known yet (nullptr outside the game scene).
  GameState* Game();
};

class ShopButtonMoto final : public ShopButton {
  TW_COMPONENT(ShopButtonMoto)
 public:
  // ---- scene references (parts of the entry template) ----
  engine::Ref<engine::Button> buttonComponent;  // the buy button "Button_Buy"
  engine::Ref<engine::Text> nameLabel, discountText, earningsText, currencyText, videoText;
  engine::Ref<engine::Image> iconImage, currencyImage, blockImage, loadingImage;
  engine::Ref<engine::GameObject> pointerHand;  // the guide's hand: an image and an animator
  std::string PlusMoto = "Shop/PlusMoto";       // template of the plus-one effect
  std::string audioClip_BuyWow = "reward";      // a moto for screws or a video
  std::string audioClip_BuyMoto = "buy";        // a moto for money

  // ---- own state ----
  engine::Ref<Inventory> inventory;  // the board of "pista2"
  int status = 0;                    // the moto's status, read once when the entry starts
  int next_check_loadrewarded = -1;  // whole game second of the next "is a video ready?"; -1 off
  int next_check_showrewarded = -1;  // whole game second of the next "how did the video end?"; -1 off
  int next_update = 3;               // game second of the next affordability check
  int next_update_secs = 3;

  /// Fills the entry from its item: name, picture, earnings, discount, and the buy button's
  /// look for the moto's status.
  void Setup(const Item& entry);
  /// A money entry: whether the player can pay the discounted price (the "CheckPrice" job); the
  /// buy button follows the answer. False at once for any other status.
  bool CheckPrice();
  /// A screws entry: whether the player has the screws; the buy button follows.
  bool CheckScrews();
  void ChoiceMoney();
  void ChoiceScrews();
  void ChoiceVideo();
  /// A video entry while no video is ready (`active`): the loading indicator instead of the video
  /// label, and the buy button disabled.
  void ViewLoadingVideo(bool active);
  /// Runs one money job on its worker thread, waits until it is done and returns its answer.
  bool ExecuteJob(std::string_view action, JobParameters parameters);

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  /// The plus-one effect over the entry, with `clip` when sound effects are on.
  void PlayPlusMoto(const std::string& clip, bool fit_to_screen);
  /// The entry of "Moto1" or "Moto2" shows the guide's hand in the cases the guide asks for.
  bool GuideHandWanted(const GameState& game) const;
  void BindTap(void (ShopButtonMoto::*handler)());
};

class ShopButtonEquipment final : public ShopButton {
  TW_COMPONENT(ShopButtonEquipment)
 public:
  // ---- scene references ----
  engine::Ref<engine::Button> buttonComponent;
  engine::Ref<engine::Text> nameLabel, titleLabel, descriptionText, currencyText;
  engine::Ref<engine::Image> iconImage, currencyImage, ownedImage, blockImage;

  // ---- own state ----
  std::string type;  // the line: "Speed", "Earning" or "Discount"
  int num = 0;       // the level, 1..9

  /// Fills the entry: name, icon, the price grouped by thousands ("5 000"), title and
  /// description in the device's language.
  void Setup(const Item& entry);
  /// Whether the player has the wheels for this level; the buy button follows.
  bool CheckWheels();
  /// Buys the level: takes the wheels, sets the line's factor, unlocks the next level and shows
  /// the new prices in the moto list and on the last-bought button.
  void ChoiceWheels();
  /// The level can be bought: price and wheel shown, cover hidden, the tap bound.
  void Unlock();

  void Start() override;
  void OnEnable() override;

 private:
  void ShowOwned();
  void ShowLocked();
  /// The list content the entry stands in.
  engine::GameObject* contentOf() const;
  bool bound_ = false;
};

}  // namespace game
