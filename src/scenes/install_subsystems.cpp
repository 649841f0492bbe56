/*
 * Connects the lower layers' hook interfaces to the folders that implement them. Two stateless
 * adapters forward panel and event calls, arguments unchanged, to free functions of the same
 * names. The install function hands these adapters and the other folders' hook objects to the hook
 * registry held by the given runtime.
 */
#include "scenes/install_subsystems.h"

#include <memory>

#include "board/animated_init.h"
#include "board/board_hooks.h"
#include "core/subsystem_hooks.h"
#include "engine/core/runtime.h"
#include "events/bonification.h"
#include "events/turbo.h"
#include "events/rewards/reward_alerts.h"
#include "events/timed_events.h"
#include "guide/guide_hooks.h"
#include "services/ads_mediation.h"
#include "services/services_script.h"
#include "services/video_rewarded.h"
#include "shop/shop_hooks.h"

namespace game {

namespace {

/// The panels the game opens with something to hand over first, each answered by the folder that
/// owns it.
class GamePanels final : public PanelHooks {
 public:
  // The `game::` qualifier is needed: inside the class the bare name finds this member first, so
  // the call would recurse without end instead of reaching the free function.
  void PrepareMoneyBoxOffer(engine::GameObject& panel, float amount, const std::string& letter) override {
    game::PrepareMoneyBoxOffer(panel, amount, letter);
  }
  void PrepareVideoOffer(engine::GameObject& panel, const std::string& reward, float amount,
                         const std::string& letter) override {
    game::PrepareVideoOffer(panel, reward, amount, letter);
  }
  void SetBonificationMinutes(engine::GameObject& panel, int minutes) override {
    game::SetBonificationMinutes(panel, minutes);
  }
  void AttachAnimatedInit(engine::GameObject& manager_object) override { game::AttachAnimatedInit(manager_object); }
};

/// The timed events of the main screen and the reward buttons' badges and glows, each answered
/// by the folder that owns it.
class GameEvents final : public EventHooks {
 public:
  // The parameter `game` does not get in the way of `game::`, because name lookup before `::`
  // ignores variables.
  void StartInsects(GameState& game, const std::string& insect_name) override { game::StartInsects(game, insect_name); }
  void StartMeteorology(GameState& game) override { game::StartMeteorology(game); }
  void StopMeteorology(GameState& game) override { game::StopMeteorology(game); }
  void SetFidelityAlert(GameState& game) override { game::SetFidelityAlert(game); }
  void SetFlagAlert(GameState& game) override { game::SetFlagAlert(game); }
  void SetRouletteAlert(GameState& game) override { game::SetRouletteAlert(game); }
};

}  // namespace

void InstallSubsystems(engine::Runtime& runtime) {
  // Bound by reference so that the installs land in the runtime's own registry.
  SubsystemHooks& hooks = runtime.Statics<SubsystemHooks>();
  // Each hook object is built before its call, even when an earlier one is kept, so hook
  // constructors should have no side effects.
  hooks.InstallUnlessSet(std::make_unique<InventoryHooks>());
  hooks.InstallUnlessSet(std::make_unique<ShopListsHooks>());
  hooks.InstallUnlessSet(std::make_unique<DialogueHooks>());
  hooks.InstallUnlessSet(std::make_unique<AdsMediationHooks>());
  hooks.InstallUnlessSet(std::make_unique<GamesServicesHooks>());
  hooks.InstallUnlessSet(std::make_unique<GamePanels>());
  hooks.InstallUnlessSet(std::make_unique<TurboButtonHooks>());
  hooks.InstallUnlessSet(std::make_unique<GameEvents>());
}

}  // namespace game
