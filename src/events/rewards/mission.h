// Mission: the script of the missions panel "Panel_Missions", opened from the flag on the main
// screen. Four repeatable missions (unlock a new moto, 100 merges, 50 insects, 5 videos) fill their
// bars; a complete one can be claimed for screws (5 for "unlock", 3 for the others), which sets its
// counter back to 0. Beside them six one-time purchases for screws: two more lines for the start
// line, three more slots for the board and the end of the advertising; a bought one shows its
// check mark and stays bought.
//
// The flag's alert goes up as soon as a mission is complete (SetFlagAlert) and comes down only
// when the panel closes with nothing left to claim.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui.h"
#include "events/rewards/dialogue_aside.h"

namespace game {

struct GameState;

class Mission final : public engine::Component {
  TW_COMPONENT(Mission)
 public:
  /// One mission's row.
  struct MissionRow {
    std::string name;                   // "unlock", "merge", "smash", "watch"
    engine::Ref<engine::Image> progress;  // filled by counter / goal
    engine::Ref<engine::Button> button;   // claim
    engine::Ref<engine::Text> text;       // "min(counter, goal) / goal"
  };
  /// One purchase's tile.
  struct ExchangeTile {
    std::string name;                     // "line1", "line2", "slot1", "slot2", "slot3", "ads"
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> check;  // the check mark, shown once bought
    engine::Ref<engine::GameObject> icon;   // the screw beside the price
    engine::Ref<engine::Text> price;        // the price in screws
  };

  std::array<MissionRow, 4> missions;    // unlock, merge, smash, watch
  std::array<ExchangeTile, 6> exchanges;  // line1, line2, slot1, slot2, slot3, ads
  engine::Ref<engine::GameObject> particle_screws;  // the screws' flight to their counter
  engine::Ref<engine::GameObject> panel_dialogue_missions;  // found by name when not set
  DialogueAside dialogue_aside;
  int next_update = 3;       // game second of the next CheckScrews
  int next_update_secs = 3;

  /// A claim button: pays the mission's screws and sets its counter back to 0.
  void GetReward(const std::string& mission_name);
  /// A purchase button: buys `exchange_name` when the player holds its price.
  void BuyWithScrews(const std::string& exchange_name);
  /// Each purchase still for sale is usable exactly while the player holds its price.
  void CheckScrews();

  /// The price in screws of `exchange_name`, read from its price text; nullopt when unreadable.
  std::optional<int> PriceOf(const std::string& exchange_name) const;
  /// Whether `exchange_name` is still for sale.
  static bool ForSale(const GameState& game, const std::string& exchange_name);

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  MissionRow* Row(const std::string& mission_name);
  const ExchangeTile* Tile(const std::string& exchange_name) const;
  void ShowBought(const ExchangeTile& tile);
  void ShowMission(GameState& game, MissionRow& row);
};

/// The counter and goal of `mission_name` in `game` (counter nullptr for an unknown name).
struct MissionCounter {
  int* counter = nullptr;
  int goal = 0;
};
MissionCounter CounterOf(GameState& game, const std::string& mission_name);

}  // namespace game
