// The price rise after a purchase with money: the board's Allocate calls it once the money is
// taken.
#include "core/management_app.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "shop/shop_button.h"
#include "shop/shop_calls.h"
#include "shop/shop_texts.h"

namespace game {

void ManagementApp::IncrementMotoMoney(const std::string& moto_name, const std::string& letter) {
  auto price = moto_price.find(moto_name + "Price");
  if (price == moto_price.end()) {
    engine::Log("IncrementMotoMoney: no price for " + moto_name);
    return;
  }
  const StoredPrice raised = RaisedPrice(price->second, letter, discount_factor, statics().final_letters);
  if (raised.letter != letter) moto_letter[moto_name + "Letter"] = raised.letter;
  price->second = raised.price;

  if (engine::GameObject* entry = shop::FindSceneObject("buy_" + moto_name))
    if (auto* shop_entry = entry->GetComponent<ShopButtonMoto>(); shop_entry && shop_entry->currencyText)
      shop_entry->currencyText->SetText(ShownPriceText(raised.price * discount_factor, raised.letter, statics().final_letters));
}

}  // namespace game
