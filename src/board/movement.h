// Movement: a running copy lapping the track "RoadLine2". It drives from path point to path
// point in steps of 0.03 of the lap, pays a lap each time it comes back to the finishing line
// ("end_line"; the first touch after it was made only arms the line), stores where it is once
// a second so that a restart puts it back, and crawls inside the weather zones of a weather
// event. On every moto template, enabled only on running copies.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/path_component.h"
#include "engine/physics/physics2d.h"

namespace game {

struct GameState;
class Inventory;
class ManagementMoto;

class Movement final : public engine::Component {
  TW_COMPONENT(Movement)
 public:
  float speed = 1;                   // base speed, world units per second (per model)
  float percentagePosition = 0;      // path parameter (0..1) of the current target point
  engine::Vec3 targetPosition;       // the path point the copy is heading for
  bool on_start = false;             // a restored copy: resume from the stored track entries
  int next_set_position = 0;         // game seconds after which the track entries are stored again
  int in_line_up = -1;               // finishing line: -1 not yet seen, 1 touching, 0 away
  engine::Ref<engine::GameObject> pointer_hand;  // a hand following the copy (sprint lesson)
  engine::Ref<engine::GameObject> end_line;
  engine::Ref<engine::Collider2D> end_line_collider;
  engine::Ref<engine::Collider2D> moto_collider;
  std::vector<engine::Ref<engine::Collider2D>> list_meteorology;  // the weather zones
  engine::Ref<engine::Collider2D> stay_meteorology_collider;      // the zone the copy is in
  engine::Ref<engine::PathCreator> roadLinePath2;
  engine::Ref<Inventory> inventory;

  /// The speed of this frame: 0.5 inside a weather zone, else speed × turbo × speed factor.
  float CurrentSpeed() const;

  void Start() override;
  void Update() override;

 private:
  /// Turns the copy's nose along the track: on the straights along its way to the target, on the
  /// bends (`bend`) along the track's own direction where it is, so it leans round smoothly.
  void Orient(bool bend);
  void PayLap();
  void Weather(const GameState* game);
  float SpeedIn(const GameState* game) const;
  /// The copy's moto script, found once and kept.
  ManagementMoto* Moto() const;
  mutable engine::Ref<ManagementMoto> moto_;
};

}  // namespace game
