// What the board offers the layers below it: the registry's motos for the income, the board
// set-up at scene start, the restart's clearing and Allocate.
#pragma once

#include "core/subsystem_hooks.h"

namespace game {

class InventoryHooks final : public BoardHooks {
 public:
  std::vector<BoardMotoEarning> BoardMotos() const override;
  void SetUpBoard(GameState& game) override;
  void ClearBoard() override;
  bool Allocate(const std::string& moto_name, const std::string& box_name, const std::string& letter, float price,
                bool queue, bool priority) override;
  bool CheckNoPossibleMovement() override;
};

}  // namespace game
