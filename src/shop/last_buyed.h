// LastBuyed: the button "Button_LastBuyed" on the main screen that buys one more of the moto
// last bought with money, straight onto a free slot, without opening the shop. It shows that
// moto and its price, black with a yellow price while the player can pay it, grey with a red
// price while not (checked every 3 game seconds).
#pragma once

#include <string_view>

#include "core/threaded_job.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class Inventory;
struct GameState;

class LastBuyed final : public engine::Component {
  TW_COMPONENT(LastBuyed)
 public:
  int next_update = 0;  // game second of the next affordability check
  int next_update_secs = 3;
  engine::Ref<engine::Image> Image_LastBuyed_Moto;  // the moto's picture
  engine::Ref<engine::Text> Text_LastBuyed;         // the price
  engine::Ref<engine::GameObject> panel_dialogue_lastbuyed;  // the guide's introduction of the button

  /// Picture and price of `last_buyed` (only while the button is active).
  void Refresh();
  /// Whether the player can pay the discounted price; tints the button and enables it.
  bool CheckPrice();
  /// The tap: buys one more of `last_buyed` when the guide has shown the button and the player
  /// can pay; the first tap also closes the guide's introduction.
  void Buy(Inventory* inventory);
  /// Runs one money job on its worker thread and returns its answer once it is done.
  bool ExecuteJob(std::string_view action, JobParameters parameters);

  void OnEnable() override;
  void Update() override;

 private:
  GameState* Game();
  bool bound_ = false;
};

}  // namespace game
