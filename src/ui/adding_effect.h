// AddingEffect: the receiver at the counters. When a particle of a reward effect reaches it, the
// counter it belongs to answers: screws count up one step at a time, the money counter pulses
// and shows the new balance (once per money effect: the effect goes at its first arrival), the
// level number swells. Every wait is in real seconds, so the counters also move while the game
// time is frozen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/fx/particle_collision.h"
#include "engine/ui/ui.h"

namespace game {

class AddingEffect final : public engine::Component, public engine::ParticleCollisionListener {
  TW_COMPONENT(AddingEffect)
 public:
  engine::Ref<engine::GameObject> display_screws, display_money, display_level;
  int screws_font_size = 0;  ///< font sizes of the counters when the scene starts
  int level_font_size = 0;
  bool isAlive = false;      ///< a screws count is running

  void Start() override;
  void OnDisable() override;
  void OnParticleCollision(engine::GameObject& effect) override;

  /// The size a label is drawn at by its own setting (the largest size of a best-fit label).
  static int FontSize(const engine::Text& text);
  static void SetFontSize(engine::Text& text, int size);

 private:
  engine::Routine CountScrews(int amount, int less_amount);
  engine::Routine PulseMoney();
  engine::Routine SwellLevel();
  engine::Text* Label(const engine::Ref<engine::GameObject>& counter) const;
  void FindCounters();
};

}  // namespace game
