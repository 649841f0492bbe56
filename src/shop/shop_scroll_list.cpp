// The shop's two lists: building the entries, the scroll position, and what opening and closing
// the shop does around them (banner, the guide's dialogues, saving, interstitial).
#include "shop/shop_scroll_list.h"

#include <utility>

#include "core/saved_game.h"
#include "core/state/game_state.h"
#include "guide/dialogues.h"
#include "guide/lessons.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "shop/shop_button.h"
#include "shop/shop_calls.h"

namespace game {

GameState* ShopScrollList::Game() { return RunningGame(); }

engine::GameObject* ShopScrollList::DialogueCanvas() {
  if (!canvas_dialogue) canvas_dialogue = engine::GameObject::FindIncludingInactive("Canvas_DIALOGUE");
  return canvas_dialogue.get();
}

void ShopScrollList::RemoveButtons() {
  engine::GameObject* content = contentPanel.get();
  if (!content) return;
  for (std::size_t i = 0; i < content->childCount(); ++i) engine::Destroy(content->GetChild(i));
}

template <class Entry>
void ShopScrollList::MakeEntries() {
  engine::GameObject* content = contentPanel.get();
  if (!content) return;
  for (const Item& item : itemList) {
    engine::GameObject* g = engine::Instantiate(buttonObject, content);
    if (!g) return;  // no entry template: logged by Instantiate
    g->set_name("buy_" + item.itemName);
    if (auto* entry = g->GetComponent<Entry>()) entry->Setup(item);
  }
}

// ---- opening and closing --------------------------------------------------------------------------

void ShopScrollList::OnEnable() {
  GameState* game = Game();
  shop::ShowBanner();
  engine::GameObject* dialogue = DialogueCanvas();
  if (engine::GameObject* store = engine::GameObject::Find("Panel_Dialogue_Store")) {
    SetActiveWithParent(store, false);
  } else if (dialogue && dialogue->activeInHierarchy()) {
    dialogue->SetActive(false);
    dialogue_active = true;
  }
  // The first opening of the equipment list introduces the wheels.
  engine::GameObject* content = contentPanel.get();
  const std::string& name = content ? content->name() : gameObject()->name();
  const bool equipment = name.size() >= 10 && name.compare(name.size() - 10, 10, "_Equipment") == 0;
  if (game && game->guide_flags.Flag("GuideWheels") == 0 && equipment) {
    if (dialogue && dialogue->activeInHierarchy()) {
      dialogue->SetActive(false);
      dialogue_active = true;
    }
    SetActiveWithParent(engine::GameObject::FindIncludingInactive("Panel_Guide_Wheels"), true);
  }
}

void ShopScrollList::OnDisable() {
  // Only the other tab was chosen: the shop stays open.
  if (panel_shop && panel_shop->activeInHierarchy()) return;
  // The scene is going away, not the shop closing.
  if (gameObject()->destroyPending()) return;
  GameState* game = Game();
  if (!game) return;
  if (!ShopClosedLesson(game->guide_flags) && TakeDialogueFlags()) {
    if (engine::GameObject* dialogue = DialogueCanvas()) dialogue->SetActive(true);
  }
  SetPlayerPrefData(*game);
  if (game->timers.show_interstitial) shop::ShowInterstitial();
}

bool ShopScrollList::TakeDialogueFlags() {
  // The list that hid the dialogue may be the other tab: the player switched lists before
  // closing the shop. Whichever hid it, the shop shows it again once.
  bool hidden = std::exchange(dialogue_active, false);
  if (panel_shop)
    for (ShopScrollList* list : panel_shop->GetComponentsInChildren<ShopScrollList>(/*include_inactive=*/true))
      hidden = std::exchange(list->dialogue_active, false) || hidden;
  return hidden;
}

// ---- the moto list --------------------------------------------------------------------------------

void ShopScrollListMoto::AddButtons() { MakeEntries<ShopButtonMoto>(); }

void ShopScrollListMoto::Refresh() {
  RemoveButtons();
  AddButtons();
  GameState* game = Game();
  if (!game) return;
  // The list opens with the last moto of the leading run of motos for money at the top.
  for (std::size_t k = 1; k < game->catalogue.list_motos.size(); ++k) {
    auto it = game->catalogue.moto_status.find(game->catalogue.list_motos[k] + "Status");
    if (it != game->catalogue.moto_status.end() && it->second == 2) continue;
    gameObject()->SetLocalPosition({0, static_cast<float>(button_height) * static_cast<float>(k - 1), 0});
    break;
  }
}

// ---- the equipment list ---------------------------------------------------------------------------

void ShopScrollListEquipment::AddButtons() { MakeEntries<ShopButtonEquipment>(); }

void ShopScrollListEquipment::Refresh() {
  RemoveButtons();
  AddButtons();
  GameState* game = Game();
  if (!game) return;
  // The first level not owned, in shop order, stands at the top.
  for (std::size_t i = 0; i < game->catalogue.list_equipment.size(); ++i) {
    auto it = game->economy.equipment.find("Equipment" + game->catalogue.list_equipment[i]);
    if (it != game->economy.equipment.end() && it->second != 0) continue;
    gameObject()->SetLocalPosition({0, static_cast<float>(button_height) * static_cast<float>(i), 0});
    break;
  }
}

}  // namespace game
