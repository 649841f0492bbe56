// What the shop offers the layers below it: the price rise after a purchase with money, the
// last-bought button's refresh and the moto list's rebuild after a discovery.
#pragma once

#include "core/subsystem_hooks.h"

namespace game {

/// The price rise of `moto_name` after a purchase with money in `letter` (its letter at the time):
/// the stored price grows by the band of the discounted price, moves to the next letter from 1000
/// on, and the shop entry "buy_" + moto shows the new discounted price.
void IncrementMotoMoney(GameState& game, const std::string& moto_name, const std::string& letter);

class ShopListsHooks final : public ShopHooks {
 public:
  void IncrementMotoMoney(GameState& game, const std::string& moto_name, const std::string& letter) override;
  void RefreshLastBuyed() override;
  void RefreshMotoShop() override;
};

}  // namespace game
