// AnimatedInit: the animated introduction of a new player's very first start. For about forty
// seconds the game plays itself on the real board with the real operations: the board grows to
// twelve slots and eight lines, twelve boxes of high-end models fall and open, the identical motos
// glide together and merge, motos glide to the start line until every line runs, an insect wave is
// smashed, turbo and snow are shown, and the overlay "Animated_Init" plays its show and its closing
// screen. Then everything the demonstration made goes: the board is a new game's again (3 slots,
// 3 lines, no motos), money, level and screws are a new game's, the guide begins ("GuideWelcome"
// 1) and two "Moto1" boxes fall for the merge lesson. The script removes itself at the end.
//
// The game manager attaches it to "pista2" when a first run starts. Nine stage routines start
// together; each waits its own delay, then for the stage before it, so the stages always come in
// order even when one takes longer than planned. Every wait is in real time. Nothing is saved
// while "GuideWelcome" is 0, so an introduction cut short (the app killed or quit) leaves nothing:
// the next start plays it again from the beginning.
//
// The overlay's structure the script relies on: child 0 of "Animated_Init" is the closing screen
// (its children 0 and 1 are its two moments, each with a sound), child 1 is the show (the
// introduction's music and an animator; its child 0 appears with a sound during the snow).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class Inventory;
class StartLine;
struct GameState;

class AnimatedInit final : public engine::Component {
  TW_COMPONENT(AnimatedInit)
 public:
  /// What the demonstration's boxes carry, one box a slot from slot 1 on.
  static constexpr std::array<const char*, 12> kDemonstrationMotos = {
      "Moto32", "Moto28", "Moto31", "Moto35", "Moto28", "Moto37", "Moto37", "Moto42", "Moto35", "Moto39", "Moto34", "Moto34"};

  engine::Ref<Inventory> inventory;
  engine::Ref<StartLine> startLine;
  int slots_amount = 9;  // slots the introduction unlocks and takes back
  int lines_amount = 5;  // lines it unlocks and takes back
  // Set as each stage finishes; each stage waits for the one before it.
  bool init_linesslots = false, created_boxes = false, opened_boxes = false, merging_motos = false,
       running_motos = false, create_insects = false, applying_turbo = false, create_meteorology = false;
  /// Board motos already taken by a merge or a run.
  std::vector<int> block_motoId;
  /// The overlay "Animated_Init", once the turbo stage has shown it.
  engine::Ref<engine::GameObject> animated_init;

  /// Finds the board and the start line and starts the introduction.
  void Start() override;

  /// Routine: the first event, level 50 and 5000 screws for the show, then the nine stages at once.
  engine::Routine Main();
  // The stages, in the order they finish.
  engine::Routine InitLinesSlots();
  engine::Routine CreateBoxes();
  engine::Routine OpenBoxes();
  engine::Routine Merging();
  engine::Routine RunningMotos();
  engine::Routine CreateInsects();
  engine::Routine ApplyingTurbo();
  engine::Routine CreateMeteorology();
  engine::Routine StopAnimatedInit();

  /// Routine: `moto` glides to the centre of slot `slot` at 2 world units a second (real time),
  /// then merges with `target` there as a player's drop would (`moto_index`: their model's
  /// catalogue index, from 0).
  engine::Routine GlideToMerge(engine::Ref<engine::GameObject> moto, int slot, engine::Ref<engine::GameObject> target,
                               int moto_index);
  /// Routine: `moto` glides to the start line at 3 world units a second (real time), its copy
  /// starts running as a drop there would start it, and the board moto goes back to its slot.
  engine::Routine GlideToRun(engine::Ref<engine::GameObject> moto);

 private:
  /// Waits `seconds` of real time, then until `stage_before` is set (checked once a frame).
  engine::Routine After(double seconds, const bool* stage_before);
  /// The analytics event `name` with the device's language and the player's level.
  void SendEvent(const std::string& name) const;
  bool Blocked(int moto_id) const;
  /// The ending's clean board: every moto and copy gone, then the slots and lines the
  /// introduction unlocked locked again, and the weather cleared.
  void ClearDemonstrationBoard(GameState& game);

  engine::Ref<engine::GameObject> canvas_ui_pinned_;  // the pinned interface, hidden for the closing screen
};

/// Adds the introduction to the game manager's object `manager_object` ("pista2").
void AttachAnimatedInit(engine::GameObject& manager_object);

}  // namespace game
