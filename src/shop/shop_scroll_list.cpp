// The shop's two lists: building the entries, the scroll position, and what opening and closing
// the shop does around them (banner, the guide's dialogues, saving, interstitial).
#include "shop/shop_scroll_list.h"

#include <utility>

#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "shop/shop_button.h"
#include "shop/shop_calls.h"

namespace game {

ManagementApp* ShopScrollList::Manager() {
  if (!managementApp) managementApp = ManagementApp::Find();
  return managementApp.get();
}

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
  ManagementApp* m = Manager();
  shop::ShowBanner();
  engine::GameObject* dialogue = DialogueCanvas();
  if (engine::GameObject* store = engine::GameObject::Find("Panel_Dialogue_Store")) {
    shop::SetActiveWithParent(store, false);
  } else if (dialogue && dialogue->activeInHierarchy()) {
    dialogue->SetActive(false);
    dialogue_active = true;
  }
  // The first opening of the equipment list introduces the wheels.
  engine::GameObject* content = contentPanel.get();
  const std::string& name = content ? content->name() : gameObject()->name();
  const bool equipment = name.size() >= 10 && name.compare(name.size() - 10, 10, "_Equipment") == 0;
  if (m && m->GuideFlag("GuideWheels") == 0 && equipment) {
    if (dialogue && dialogue->activeInHierarchy()) {
      dialogue->SetActive(false);
      dialogue_active = true;
    }
    shop::SetActiveWithParent(engine::GameObject::FindIncludingInactive("Panel_Guide_Wheels"), true);
  }
}

void ShopScrollList::OnDisable() {
  // Only the other tab was chosen: the shop stays open.
  if (panel_shop && panel_shop->activeInHierarchy()) return;
  // The scene is going away, not the shop closing.
  if (gameObject()->destroyPending()) return;
  ManagementApp* m = Manager();
  if (!m) return;
  if (m->GuideFlag("GuideLastBuyed") == 0) {
    m->guide["GuideStore2"] = 1;
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Dialogue_LastBuyed")) {
      shop::SetActiveWithParent(panel, true);
      if (engine::GameObject* canvas = panel->parent())
        if (const auto& viewed = ManagementApp::links().guide_viewed) viewed(*canvas, "LastBuyed");
    }
  } else if (TakeDialogueFlags()) {
    if (engine::GameObject* dialogue = DialogueCanvas()) dialogue->SetActive(true);
  }
  m->SetPlayerPrefData();
  if (m->show_interstitial) shop::ShowInterstitial();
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
  ManagementApp* m = Manager();
  if (!m) return;
  // The list opens with the last moto of the leading run of motos for money at the top.
  for (std::size_t k = 1; k < m->list_motos.size(); ++k) {
    auto it = m->moto_status.find(m->list_motos[k] + "Status");
    if (it != m->moto_status.end() && it->second == 2) continue;
    gameObject()->SetLocalPosition({0, static_cast<float>(button_height) * static_cast<float>(k - 1), 0});
    break;
  }
}

// ---- the equipment list ---------------------------------------------------------------------------

void ShopScrollListEquipment::AddButtons() { MakeEntries<ShopButtonEquipment>(); }

void ShopScrollListEquipment::Refresh() {
  RemoveButtons();
  AddButtons();
  ManagementApp* m = Manager();
  if (!m) return;
  // The first level not owned, in shop order, stands at the top.
  for (std::size_t i = 0; i < m->list_equipment.size(); ++i) {
    auto it = m->equipment.find("Equipment" + m->list_equipment[i]);
    if (it != m->equipment.end() && it->second != 0) continue;
    gameObject()->SetLocalPosition({0, static_cast<float>(button_height) * static_cast<float>(i), 0});
    break;
  }
}

}  // namespace game
