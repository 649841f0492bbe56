// One equipment level of the shop's second list: owned, buyable or locked, bought with wheels.
// A purchase sets its line's factor, unlocks the next level at once and shows the new prices
// and earnings in the moto list and on the last-bought button.
#include <cctype>

#include "core/currencies.h"
#include "core/money.h"
#include "core/screen_fit.h"
#include "core/state/game_state.h"
#include "core/number_text.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "localisation/localization_manager.h"
#include "localisation/right_to_left_fixer.h"
#include "shop/last_buyed.h"
#include "shop/shop_button.h"
#include "shop/shop_calls.h"
#include "shop/shop_scroll_list.h"
#include "shop/shop_texts.h"

namespace game {

namespace {

/// Every occurrence of `key` in `text` replaced by `value`.
std::string ReplaceAll(std::string text, std::string_view key, const std::string& value) {
  // An empty key is found at every position, so without this return the loop below would go on
  // inserting `value` and never end.
  if (key.empty()) return text;
  // The search resumes behind the inserted value, so a value that itself contains the key is not
  // replaced again.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

/// The first of `keys` that `text` begins with; the last key when none does.
std::string_view KeyOf(std::string_view text, std::initializer_list<std::string_view> keys) {
  std::string_view chosen;
  for (std::string_view key : keys) {
    // Set before the test, so that the last key is what remains when the loop runs out without a
    // match.
    chosen = key;
    if (text.substr(0, key.size()) == key) break;
  }
  return chosen;
}

/// "^([a-zA-Z]+)([0-9]+)": the line word and the level of an upgrade name.
bool SplitName(std::string_view name, std::string& type, int& num) {
  std::size_t letters = 0;
  while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters]))) ++letters;
  std::size_t digits = letters;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
  // "Speed3" gives letters = 5 and digits = 6, hence "Speed" and 3. A name with no leading
  // letters, or with no digit right after them, fails; anything behind the digits is ignored.
  // `type` and `num` are written only on success.
  if (letters == 0 || digits == letters) return false;
  auto level = ParseInt(name.substr(letters, digits - letters));
  if (!level) return false;
  type = std::string(name.substr(0, letters));
  num = *level;
  return true;
}

// Replaces the key inside the text with its localised value and keeps whatever surrounds it. The
// right-to-left step takes the label itself, so it has to come after SetText.
void LocalisedLabel(engine::Text* label, const std::string& text, std::string_view key) {
  if (!label) return;
  label->SetText(ReplaceAll(text, key, LocalizedValue(key)));
  if (DeviceReadsRightToLeft()) FixRightToLeft(label);
}

}  // namespace

// Only the label gets the grouped price. `item.itemPrice` keeps its plain digits, which
// CheckWheels and ChoiceWheels parse later.
void ShopButtonEquipment::Setup(const Item& entry) {
  item = entry;
  if (nameLabel) nameLabel->SetText(item.itemName);
  SetPicture(iconImage.get(), item.itemImage);
  if (currencyText) currencyText->SetText(GroupedDigits(item.itemPrice));
  LocalisedLabel(titleLabel.get(), item.itemTitle, KeyOf(item.itemTitle, {"velocidad", "ingresos", "descuento"}));
  LocalisedLabel(descriptionText.get(), item.itemDescription,
                 KeyOf(item.itemDescription, {"incrementa_velocidad", "incrementa_ingresos", "incrementa_descuento"}));
}

// Derives the level's state from the equipment table. Its own entry is looked at first, so an
// owned level shows as owned whatever the level before it says.
void ShopButtonEquipment::Start() {
  GameState* game = Game();
  if (!game) return;
  shop::FitToCanvasWidth(*gameObject());
  const std::string& label = nameLabel ? nameLabel->text : item.itemName;
  if (!SplitName(label, type, num)) {
    engine::Log("equipment entry \"" + label + "\" is not a line and a level");
    // A name without a line and a level has no key in the equipment table, so the entry stays
    // visible but cannot be bought.
    ShowLocked();
    return;
  }
  const std::string own = "Equipment" + type + FormatInt(num);
  // For level 1 this looks up level 0, for example "EquipmentSpeed0". A missing predecessor counts
  // as fulfilled below, which is how the first level of a line becomes buyable without a purchase
  // before it.
  const auto previous = game->economy.equipment.find("Equipment" + type + FormatInt(num - 1));
  if (auto it = game->economy.equipment.find(own); it != game->economy.equipment.end() && it->second == 1) {
    ShowOwned();
  } else if (previous == game->economy.equipment.end() || previous->second == 1) {
    Unlock();
  } else {
    ShowLocked();
  }
}

// ShowOwned and ShowLocked hide the price, so a visible price marks a buyable level. Without that
// test, CheckWheels would make the button of an owned or locked level interactable again as soon
// as the player had enough wheels.
void ShopButtonEquipment::OnEnable() {
  if (!item.itemName.empty() && currencyText && currencyText->gameObject()->activeSelf()) CheckWheels();
}

bool ShopButtonEquipment::CheckWheels() {
  GameState* game = Game();
  const int price = ParseInt(item.itemPrice).value_or(0);
  const bool ok = game && game->economy.wheels_save >= price;
  if (buttonComponent) buttonComponent->interactable = ok;
  return ok;
}

void ShopButtonEquipment::Unlock() {
  shop::Show(currencyText.get(), true);
  shop::Show(currencyImage.get(), true);
  shop::Show(blockImage.get(), false);
  shop::Show(ownedImage.get(), false);
  // Unlock can be reached from the entry's own Start and from the purchase of the level before it.
  // The flag keeps the listener single; with two of them one tap would buy twice.
  if (buttonComponent && !bound_) {
    bound_ = true;
    buttonComponent->onClick.AddListener([self = engine::Ref<ShopButtonEquipment>(this)] {
      if (ShopButtonEquipment* entry = self.get()) entry->ChoiceWheels();
    });
  }
  // Unlocked does not mean affordable, so the button's state is decided last, from the wheels the
  // player has now.
  CheckWheels();
}

// Hiding the price does more than change the look: it also keeps OnEnable from checking the wheels
// of an owned level.
void ShopButtonEquipment::ShowOwned() {
  shop::Show(currencyText.get(), false);
  shop::Show(currencyImage.get(), false);
  shop::Show(blockImage.get(), false);
  shop::Show(ownedImage.get(), true);
  if (buttonComponent) buttonComponent->interactable = false;
}

void ShopButtonEquipment::ShowLocked() {
  shop::Show(currencyText.get(), false);
  shop::Show(currencyImage.get(), false);
  shop::Show(ownedImage.get(), false);
  shop::Show(blockImage.get(), true);
  if (buttonComponent) buttonComponent->interactable = false;
}

// The order matters: the wheels are taken and the new factor is stored before the other entries
// are checked and the lists refreshed, because those steps read the changed economy.
void ShopButtonEquipment::ChoiceWheels() {
  GameState* game = Game();
  if (!game) return;
  const int price = ParseInt(item.itemPrice).value_or(0);
  RemoveWheels(game->economy, price);
  // The key must be the same text that Start composes from line and level, such as
  // "EquipmentSpeed3", or the level would not be recognised as owned the next time.
  game->economy.equipment["Equipment" + item.itemName] = 1;
  // The reward replaces the line's factor instead of multiplying it, so levels do not add up. A
  // reward that does not parse gives the neutral factor 1.
  const float factor = ParseFloat(item.itemReward).value_or(1.f);
  if (type == "Speed") {
    game->economy.velocity_factor = factor;
    DisplaySpeed(game->economy);
    SetMoneyPerSec(game->economy);
  } else if (type == "Earning") {
    game->economy.earning_factor = factor;
    DisplayEarning(game->economy);
    SetMoneyPerSec(game->economy);
  } else if (type == "Discount") {
    game->economy.discount_factor = factor;
    DisplayDiscount(game->economy);
  }
  ShowOwned();

  // The next level of the line can be bought now; every other buyable level sees the wheels
  // that are left.
  const std::string next_name = "buy_" + type + FormatInt(num + 1);
  // Stays null behind the last level of a line, where no entry has the next name; then there is
  // nothing to unlock.
  ShopButtonEquipment* next = nullptr;
  if (engine::GameObject* g = shop::FindSceneObject(next_name)) next = g->GetComponent<ShopButtonEquipment>();
  if (next) next->Unlock();
  if (engine::GameObject* content = contentOf()) {
    for (std::size_t i = 0; i < content->childCount(); ++i) {
      engine::GameObject* g = content->GetChild(i);
      auto* other = g->GetComponent<ShopButtonEquipment>();
      // `next` has just checked its wheels in Unlock and this entry is owned now, so both are
      // passed over, as are entries about to be destroyed.
      if (!other || other == this || other == next || g->destroyPending()) continue;
      const std::string& name = g->name();
      const bool upgrade = name.rfind("buy_Speed", 0) == 0 || name.rfind("buy_Earning", 0) == 0 ||
                           name.rfind("buy_Discount", 0) == 0;
      // The purchase only lowered the wheels, so just the interactable buttons can change. With 5
      // wheels left, a level for 8 is switched off and one for 3 stays on. Owned and locked levels
      // are not interactable and so keep their state.
      if (upgrade && other->buttonComponent && other->buttonComponent->interactable) other->CheckWheels();
    }
  }

  // The moto list and the last-bought button show prices and earnings with the new factors.
  if (engine::GameObject* motos = shop::FindSceneObject("Content_Shop_Moto"))
    if (auto* list = motos->GetComponent<ShopScrollListMoto>()) list->Refresh();
  if (engine::GameObject* button = engine::GameObject::Find("Button_LastBuyed"))
    if (auto* last = button->GetComponent<LastBuyed>()) last->Refresh();
}

engine::GameObject* ShopButtonEquipment::contentOf() const { return gameObject()->parent(); }

}  // namespace game
