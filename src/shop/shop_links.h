// What the shop gives the game manager's links: the price rise after a purchase with money, the
// last-bought button's refresh and the moto list's rebuild.
#pragma once

#include "core/subsystem_links.h"

namespace game {

/// Fills the shop's entries of `links` (entries already filled, by a test, are kept).
void InstallShopLinks(ManagementLinks& links);

}  // namespace game
