// The board's resource templates: the slot pad and its merge highlight, the 42 motos, the six
// boxes and the pointer hand. Registering them also loads the motos' values (motos.json) and
// connects the board to the game manager.
#pragma once

namespace engine {
class Runtime;
}

namespace game {

/// Drawing order of the board and track, lowest first.
namespace board_order {
inline constexpr int kBackground = -100, kRoad = -90, kFinishLine = -80, kStartZone = -70, kArrows = -60;
inline constexpr int kSlot = -50, kHighlight = -45, kFlame = 9, kMoto = 10, kBox = 20, kGarbage = 30, kHand = 100;
}  // namespace board_order

/// Loads assets/data/motos.json into the process (throws MotoDataError when it is missing or
/// malformed), registers "Slots/Slot_GrisOscuro", "Slots/resaltar_slot", "Motos/Moto1".."Motos/Moto42",
/// "Boxes/Box1".."Boxes/Box6" and "Icons/PointerHand" (once), and fills the board's links.
void RegisterBoardTemplates(engine::Runtime& runtime);

}  // namespace game
