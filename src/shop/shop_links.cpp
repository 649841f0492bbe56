/*
 * Fills the app's link table with functions that reach the shop, so that the app can trigger price
 * rises and refreshes through it. Each function looks up its target when called, and does nothing
 * if the target is absent at that moment.
 */
#include "shop/shop_links.h"

#include "core/management_app.h"
#include "engine/core/game_object.h"
#include "shop/last_buyed.h"
#include "shop/shop_calls.h"
#include "shop/shop_scroll_list.h"

namespace game {

void InstallShopLinks(ManagementLinks& links) {
  // A link that is already set is kept, so installing again changes nothing.
  if (!links.increment_moto_money)
    links.increment_moto_money = [](const std::string& moto_name, const std::string& letter) {
      if (ManagementApp* m = ManagementApp::Find()) m->IncrementMotoMoney(moto_name, letter);
    };
  if (!links.refresh_last_buyed) links.refresh_last_buyed = [] {
    if (engine::GameObject* button = engine::GameObject::Find("Button_LastBuyed"))
      if (auto* last = button->GetComponent<LastBuyed>()) last->Refresh();
  };
  if (!links.refresh_moto_shop) links.refresh_moto_shop = [] {
    if (engine::GameObject* content = shop::FindSceneObject("Content_Shop_Moto"))
      if (auto* list = content->GetComponent<ShopScrollListMoto>()) list->Refresh();
  };
}

}  // namespace game
