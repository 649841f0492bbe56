// The shop panel's two lists. Each sits on its scroll content ("Content_Shop_Moto",
// "Content_Shop_Equipment"), makes one entry per Item from its entry template and scrolls to
// where the player is in the catalogue. Opening a list shows the banner and moves the guide's
// dialogue out of the way; closing the shop saves the game, lets the guide introduce the
// last-bought button the first time, and shows an interstitial when one is due.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "shop/item.h"

namespace game {

struct GameState;

class ShopScrollList : public engine::Component {
 public:
  const char* TypeName() const override { return "ShopScrollList"; }

  engine::Ref<engine::GameObject> panel_shop;    // "Panel_Shop"
  std::vector<Item> itemList;                    // one entry each, in catalogue order
  engine::Ref<engine::GameObject> contentPanel;  // parents the entries (this list's own object)
  std::string buttonObject;                      // resource path of the entry template
  engine::Ref<engine::GameObject> canvas_dialogue;  // the guide's "Canvas_DIALOGUE" (looked up when unset)
  bool dialogue_active = false;  // this list hid the dialogue canvas and shows it again on close

  /// Destroys every entry.
  void RemoveButtons();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  ShopScrollList() = default;
  ShopScrollList(const ShopScrollList&) = default;
  GameState* Game();
  /// One entry per item, named "buy_" + its name, under `contentPanel`; `setup` fills each.
  template <class Entry>
  void MakeEntries();
  engine::GameObject* DialogueCanvas();
  /// Whether this list or the shop's other list hid the dialogue canvas; clears both.
  bool TakeDialogueFlags();
};

class ShopScrollListMoto final : public ShopScrollList {
  TW_COMPONENT(ShopScrollListMoto)
 public:
  static constexpr int button_height = 325;  // canvas units per entry row

  /// Rebuilds every entry and scrolls so that the last moto of the leading run of motos for
  /// money stands at the top.
  void Refresh();
  void AddButtons();

  void Start() override { Refresh(); }
};

class ShopScrollListEquipment final : public ShopScrollList {
  TW_COMPONENT(ShopScrollListEquipment)
 public:
  static constexpr int button_height = 325;

  /// Builds the entries (once, when the list starts) and scrolls to the first level not owned.
  void Refresh();
  void AddButtons();

  void Start() override { Refresh(); }
};

}  // namespace game
