// StartLine: the start line on "start_line". It lets as many motos run as it has unlocked
// lines, shows one arrow per unlocked line (full ones for the lines in use, from line 1 up) and
// the counter "--- running/lines ---", and pulses for attention while nothing runs.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animation;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

class StartLine final : public engine::Component {
  TW_COMPONENT(StartLine)
 public:
  int total_arrows = 0;               // unlocked lines
  int running_motos = 0;              // running copies counted on the line
  std::string arrow_full;             // picture of a line in use
  std::string arrow_void;             // picture of a free line
  engine::Ref<engine::Text> text;     // the counter

  /// One more moto runs.
  void Put();
  /// One moto fewer runs.
  void Take();
  /// A line is free.
  bool Check() const { return running_motos < total_arrows; }
  /// Unlocks the next `amount` lines.
  void NewLine(int amount);
  /// "--- running/lines ---".
  void UpdateText();

  /// Set-up each time the script is enabled: places the counter, shows the unlocked lines'
  /// arrows and counts the running motos of the slot tables.
  void OnEnable() override;

 private:
  engine::SpriteRenderer* Arrow(int n) const;
  engine::Animation* Attention() const;
};

}  // namespace game
