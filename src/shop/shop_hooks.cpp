/*
 * Carries changes from the game's lower layers into the shop: a purchase raises the stored price
 * of a moto and updates its label, and the two refresh calls redraw the last-bought button and the
 * moto list. The catalogue is changed first and the display follows, so a price rise holds even if
 * no entry is found.
 */
#include "shop/shop_hooks.h"

#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "shop/last_buyed.h"
#include "shop/shop_button.h"
#include "shop/shop_calls.h"
#include "shop/shop_scroll_list.h"
#include "shop/shop_texts.h"

namespace game {

void IncrementMotoMoney(GameState& game, const std::string& moto_name, const std::string& letter) {
  CatalogueTables& c = game.catalogue;
  const float discount = game.economy.discount_factor;
  const LetterSequence& letters = AppStatics().final_letters;
  auto price = c.moto_price.find(moto_name + "Price");
  if (price == c.moto_price.end()) {
    engine::Log("IncrementMotoMoney: no price for " + moto_name);
    return;
  }
  const StoredPrice raised = RaisedPrice(price->second, letter, discount, letters);
  // Written only when the price moved to another letter. Price and letter belong together, so both
  // must be stored before anyone reads them again.
  if (raised.letter != letter) c.moto_letter[moto_name + "Letter"] = raised.letter;
  // Stored without the discount, which is applied only for display: a raised price of 110 with a
  // factor of 0.9 is shown from 99.
  price->second = raised.price;

  if (engine::GameObject* entry = shop::FindSceneObject("buy_" + moto_name))
    if (auto* shop_entry = entry->GetComponent<ShopButtonMoto>(); shop_entry && shop_entry->currencyText)
      shop_entry->currencyText->SetText(ShownPriceText(raised.price * discount, raised.letter, letters));
}

void ShopListsHooks::IncrementMotoMoney(GameState& game, const std::string& moto_name, const std::string& letter) {
  game::IncrementMotoMoney(game, moto_name, letter);
}

void ShopListsHooks::RefreshLastBuyed() {
  if (engine::GameObject* button = engine::GameObject::Find("Button_LastBuyed"))
    if (auto* last = button->GetComponent<LastBuyed>()) last->Refresh();
}

void ShopListsHooks::RefreshMotoShop() {
  if (engine::GameObject* content = shop::FindSceneObject("Content_Shop_Moto"))
    if (auto* list = content->GetComponent<ShopScrollListMoto>()) list->Refresh();
}

}  // namespace game
