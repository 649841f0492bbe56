// Insect waves: every so often ten small insects of one kind ("Abeja", "Avispa", "Mosquito")
// leave the right edge of the screen one after another, half a second apart, flutter along the
// path "RoadLine_Insects" over the board, turn at its far end and fly back out. A tap smashes one.
// When the whole wave is smashed with none escaped, the big glowing insect of the same kind comes
// out at four times the speed; smashing it leaves a turbo pickup and gets the video offer ready
// with the insect's reward. Every smash counts for the smash mission, the statistics, the
// achievements and the smashed-insects leaderboard.
//
// MovementInsects is the script of every insect (small or big, templates "Insects/" + kind); the
// wave's two routines run on TimedEvents beside the game manager on "pista2".
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/path_component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

struct GameState;

/// The insect kinds of a wave, in the event roll's order.
inline constexpr const char* kInsectKinds[] = {"Avispa", "Abeja", "Mosquito"};
/// Minions are drawn at their template's size divided by this; the boss at full size.
inline constexpr float kMinionShrink = 1.5f;
/// The boss flies this many times as fast as its minions.
inline constexpr float kBossSpeedFactor = 4;

/// The material that gives the boss of `insect_name` its glow ("Materials/abeja_glow_material"),
/// "" for a name that is no insect.
std::string GlowMaterialOf(const std::string& insect_name);

/// What the video offer pays for a smashed boss: `reward` "money" (twice the stored price of the
/// money-box model, from 1000 on in thousands to three decimals with the next letter), or "box" /
/// "screw" with the insect's own amount.
struct InsectOffer {
  std::string reward;
  float amount = 0;
  std::string letter;
};
InsectOffer BossOffer(const GameState& game, const std::string& reward, float amount);

class MovementInsects final : public engine::Component {
  TW_COMPONENT(MovementInsects)
 public:
  // ---- template values ----
  float speed = 1;               // world units per second (game time)
  std::string reward = "money";  // the boss's video offer: "money", "box" or "screw"
  float amount = 0;              // boxes or screws of that offer

  // ---- flight ----
  engine::Ref<engine::GameObject> pointer_hand;      // a guide hand following the insect
  engine::Ref<engine::PathCreator> roadLineInsects;  // the path of "RoadLine_Insects"
  engine::Vec3 targetPosition;
  int target_point = 1;   // index of the path point flown to
  int final_point = 6;    // the turning point
  bool move_left = true;  // out (true) or back (false)

  /// The picture of the insect (on its child "Body"), or nullptr.
  engine::SpriteRenderer* Body() const;
  /// Makes this insect the wave's boss: four times as fast, with the glow material of its kind
  /// and the glowing wing frames.
  void BecomeBoss(const std::string& insect_name);
  bool boss() const { return boss_; }

  /// Placed at the path's start, heading for point 1, buzzing (muted while sounds are off).
  void Start() override;
  /// Flies point to point: out to `final_point`, turns, back to point 0 where it escapes.
  void Update() override;
  /// The tap: the insect is smashed, unless the touch began over the interface.
  void OnPointerUp() override;
  void OnDestroy() override;

 private:
  /// The position of path point `index` (a child of "RoadLine_Insects").
  engine::Vec3 PathPoint(int index) const;
  /// Out of the screen at point 0: no boss for this wave.
  void Escape();
  void Smash();
  void DropPointerHand();
  bool boss_ = false;
  bool gone_ = false;  // smashed or escaped this frame
};

}  // namespace game
