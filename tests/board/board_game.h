// Test helpers for the board and track: the real game scene of a saved game (records written
// before the start), the board's objects by slot, and the player's press, drag and tap at world
// points, delivered through the input queue exactly as the window would.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "board/start_line.h"
#include "core/game_process.h"
#include "core/stand_in_hooks.h"
#include "core/management_app.h"
#include "engine/ui/ui.h"
#include "core/number_text.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/camera.h"

namespace game::testing {

/// "Slot1Status:1|...|Slot15Status:1": every slot unlocked.
inline std::string AllSlotsUnlocked() {
  std::string out;
  for (int k = 1; k <= 15; ++k) out += (k > 1 ? "|" : "") + std::string("Slot") + FormatInt(k) + "Status:1";
  return out;
}

/// The "others" record of a player past the introduction, with `more` items after it.
inline std::string PastIntroduction(const std::string& more = "") {
  std::string others = "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideSprint:1|GuideSprint2:1";
  return more.empty() ? others : others + "|" + more;
}

using Records = std::map<std::string, std::string>;

class BoardGame {
 public:
  explicit BoardGame(Records records) {
    if (!records.count("others")) records["others"] = PastIntroduction();
    WriteRecords(dir_.path(), records);
    process_ = std::make_unique<GameProcess>(dir_.path());
    booted_ = process_->Boot();
  }

  bool ready() {
    return booted_ && manager() && board();
  }
  engine::Runtime& runtime() { return process_->runtime(); }
  GameProcess& process() { return *process_; }
  ManagementApp* manager() { return process_->manager(); }
  /// The running game's state, or nullptr.
  GameState* game() { return process_->game(); }
  Inventory* board() {
    engine::Runtime::MakeCurrent(&runtime());
    return Inventory::Find();
  }
  StartLine* start_line() {
    engine::GameObject* g = engine::GameObject::Find("start_line");
    return g ? g->GetComponent<StartLine>() : nullptr;
  }
  void Frames(int n) { process_->RunFrames(n); }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  /// The board moto on slot k (nullptr when none).
  engine::GameObject* MotoOn(int k) {
    return Inventory::motos().Get(static_cast<int>(Inventory::SlotPos(k).at("moto_id")));
  }
  ManagementMoto* ManagedOn(int k) { return MotoOf(MotoOn(k)); }
  engine::Vec3 SlotCentre(int k) {
    const SlotPosition& sp = Inventory::SlotPos(k);
    return {sp.at("slot_x"), sp.at("slot_y"), 0};
  }

  // ---- the player's pointer, at world points ----
  engine::Vec2 Screen(engine::Vec3 world) {
    engine::Runtime::MakeCurrent(&runtime());
    return engine::Camera::main()->WorldToScreenPoint(world).xy();
  }
  void Press(engine::Vec3 at) {
    runtime().input().QueuePointer({engine::PointerPhase::Down, 0, Screen(at)});
    Frames(1);
  }
  void MoveTo(engine::Vec3 at) {
    runtime().input().QueuePointer({engine::PointerPhase::Move, 0, Screen(at)});
    Frames(1);
  }
  void Release(engine::Vec3 at) {
    runtime().input().QueuePointer({engine::PointerPhase::Up, 0, Screen(at)});
    Frames(1);
  }
  /// Press at `from`, ten steps to `to`, release there.
  void Drag(engine::Vec3 from, engine::Vec3 to) {
    Press(from);
    for (int i = 1; i <= 10; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / 10));
    Release(to);
  }
  void Tap(engine::Vec3 at) {
    Press(at);
    Release(at);
  }

  engine::RecordingMixer& mixer() { return *engine::GetRecordingMixer(); }

 private:
  TempDir dir_;
  std::unique_ptr<GameProcess> process_;
  bool booted_ = false;
};

/// The text of the object named `name` below `root` (active or not), or nullptr.
inline engine::Text* FindTextBelow(engine::GameObject& root, std::string_view name) {
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    engine::GameObject* child = root.GetChild(i);
    if (child->name() == name) return child->GetComponent<engine::Text>();
    if (engine::Text* found = FindTextBelow(*child, name)) return found;
  }
  return nullptr;
}

/// Where the start line takes drops.
inline constexpr engine::Vec3 kStartLine{1.575f, -1.2f, 0};
/// The bin.
inline constexpr engine::Vec3 kBin{1.42f, 2.74f, 0};

}  // namespace game::testing
