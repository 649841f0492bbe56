// The shop's part of the game scene: the shop panel "Panel_Shop" with its moto and equipment
// lists, the wheels exchange "Panel_Wheels", the blocking overlay "Panel_Loading", the
// last-bought button's script, and the templates the lists make their entries from
// ("Shop/ShopButtonMoto", "Shop/ShopButtonEquipment") and the plus-one effect ("Shop/PlusMoto").
#pragma once

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace game {

/// Registers the shop's templates and links and loads the equipment levels of rewards.json
/// (a damaged file stops the start here). Once per process.
void RegisterShopTemplates(engine::Runtime& runtime);

/// Builds the shop and wheels panels under `canvas` (hidden), the loading overlay above them, and
/// wires "Button_Shop", "Box_wheels" and "Button_LastBuyed" of the main screen to them.
void BuildShopScene(engine::GameObject* canvas);

}  // namespace game
