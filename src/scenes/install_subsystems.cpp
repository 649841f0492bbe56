#include "scenes/install_subsystems.h"

#include <memory>

#include "board/board_hooks.h"
#include "core/subsystem_hooks.h"
#include "engine/core/runtime.h"
#include "guide/guide_hooks.h"
#include "shop/shop_hooks.h"

namespace game {

void InstallSubsystems(engine::Runtime& runtime) {
  SubsystemHooks& hooks = runtime.Statics<SubsystemHooks>();
  hooks.InstallUnlessSet(std::make_unique<InventoryHooks>());
  hooks.InstallUnlessSet(std::make_unique<ShopListsHooks>());
  hooks.InstallUnlessSet(std::make_unique<DialogueHooks>());
}

}  // namespace game
