#include "scenes/install_subsystems.h"

#include <memory>

#include "board/animated_init.h"
#include "board/board_hooks.h"
#include "core/subsystem_hooks.h"
#include "engine/core/runtime.h"
#include "guide/guide_hooks.h"
#include "services/ads_mediation.h"
#include "services/video_rewarded.h"
#include "shop/shop_hooks.h"

namespace game {

namespace {

/// The panels the game opens with something to hand over first, each answered by the folder that
/// owns it.
class GamePanels final : public PanelHooks {
 public:
  void PrepareMoneyBoxOffer(engine::GameObject& panel, float amount, const std::string& letter) override {
    game::PrepareMoneyBoxOffer(panel, amount, letter);
  }
  void PrepareVideoOffer(engine::GameObject& panel, const std::string& reward, float amount,
                         const std::string& letter) override {
    game::PrepareVideoOffer(panel, reward, amount, letter);
  }
  void AttachAnimatedInit(engine::GameObject& manager_object) override { game::AttachAnimatedInit(manager_object); }
};

}  // namespace

void InstallSubsystems(engine::Runtime& runtime) {
  SubsystemHooks& hooks = runtime.Statics<SubsystemHooks>();
  hooks.InstallUnlessSet(std::make_unique<InventoryHooks>());
  hooks.InstallUnlessSet(std::make_unique<ShopListsHooks>());
  hooks.InstallUnlessSet(std::make_unique<DialogueHooks>());
  hooks.InstallUnlessSet(std::make_unique<AdsMediationHooks>());
  hooks.InstallUnlessSet(std::make_unique<GamePanels>());
}

}  // namespace game
