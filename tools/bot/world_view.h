// What the bot sees of the game: the objects on the screen as a player would read them (boxes,
// motos on their slots and on the track, the counters' texts, which panels and buttons are up),
// gathered from the running process's scenes. Reading only: the bot acts through the screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace bot {

/// A moto standing on a slot.
struct BoardMoto {
  int model = 0;             // 7 for "Moto7"
  engine::Vec2 at;           // its world point
  bool running = false;      // see-through: its copy is on the track
};

/// A thing on the screen to tap at a world point.
struct Spot {
  std::string name;
  engine::Vec2 at;
};

class WorldView {
 public:
  explicit WorldView(engine::Runtime& process);

  std::vector<BoardMoto> BoardMotos() const;
  /// The running copies on the track (a tap makes one sprint).
  std::vector<Spot> RunningCopies() const;
  /// Boxes resting on the board (falling ones are left until they land).
  std::vector<Spot> Boxes() const;
  /// Things on the screen that pay when tapped: insects, weather items, pickups.
  std::vector<Spot> Tappables() const;
  /// The world point a moto is dropped on to run, and the bin's.
  std::optional<engine::Vec2> StartLine() const;
  std::optional<engine::Vec2> Bin() const;
  /// "--- 2/3 ---": copies running and lines unlocked.
  std::optional<std::pair<int, int>> Lines() const;

  /// The text an active label of this name shows, or "".
  std::string Text(const std::string& label) const;
  /// An active object of this name.
  bool Active(const std::string& name) const;
  /// An active, enabled button of this name.
  bool Usable(const std::string& button) const;
  /// The first active panel of `names`, or "".
  std::string FirstActive(const std::vector<std::string>& names) const;
  /// Active buttons below an active object `parent` (every depth), in hierarchy order.
  std::vector<std::string> UsableButtonsBelow(const std::string& parent) const;
  /// Active objects whose names start with `prefix`.
  std::vector<std::string> ActiveNamesStartingWith(const std::string& prefix) const;

 private:
  engine::Runtime& process_;
};

}  // namespace bot
