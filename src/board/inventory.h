// Inventory: the board script on "pista2", beside the game manager. Per process it keeps the
// 15 slot positions and the registry of board motos; on the scene it keeps the pending
// earnings (paid into the balance half a second after the last new amount), the periodic box
// timer and the queue of boxes waiting for a free slot. `Allocate` is the one way a new moto
// reaches the board: straight onto a slot, in a box that falls onto it, or queued.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/letter_money.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

struct GameState;
class ManagementMoto;

/// One slot of the board as named floats: "slot_x", "slot_y" (its centre), "active" (1 when
/// its slot object exists), "moto_id" (instance identifier of the moto on it, 0 when none) and
/// "box" (1 while a box falls onto or stands on it).
using SlotPosition = std::map<std::string, float, std::less<>>;

/// The world point at the centre of slot position `sp`.
inline engine::Vec3 SlotCentre(const SlotPosition& sp) { return {sp.at("slot_x"), sp.at("slot_y"), 0}; }
/// The instance identifier of the moto on slot position `sp`, 0 when none.
inline int SlotMotoId(const SlotPosition& sp) { return static_cast<int>(sp.at("moto_id")); }

/// A queued box: exactly "moto_name" and "box_name".
using BoxRequest = std::map<std::string, std::string, std::less<>>;

/// The board motos by instance identifier, in the order they were registered (the order
/// hints and checks walk them in). Holds board motos only, never running copies or boxes.
class MotoRegistry {
 public:
  void Add(int id, engine::GameObject* moto);
  /// False when `id` was not registered.
  bool Remove(int id);
  bool Contains(int id) const;
  /// The moto registered under `id`; nullptr when none (or when it has been destroyed).
  engine::GameObject* Get(int id) const;
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  const std::vector<std::pair<int, engine::Ref<engine::GameObject>>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<int, engine::Ref<engine::GameObject>>> entries_;
};

/// The board's statics: one copy per process, they outlive scene loads.
struct InventoryStatics {
  std::vector<SlotPosition> slots_pos;  // entry k-1 is slot k
  MotoRegistry motos;
  std::string slot_name = "Slot_GrisOscuro";
  bool block_removing = false;          // set by the wheels exchange: pending earnings stay pending
  int next_box = 15;                    // game seconds after which the periodic box comes

  static InventoryStatics& Current();
};

class Inventory final : public engine::Component {
  TW_COMPONENT(Inventory)
 public:
  // ---- statics of the current process ----
  static std::vector<SlotPosition>& slots_pos() { return InventoryStatics::Current().slots_pos; }
  static MotoRegistry& motos() { return InventoryStatics::Current().motos; }
  static const std::string& slot_name() { return InventoryStatics::Current().slot_name; }
  /// The board script of the running game scene (on "pista2"), or nullptr.
  static Inventory* Find();
  /// The 15 slot positions, filled once per process (later calls do nothing).
  static void SetUpSlotPositions();
  /// The slot position of slot k (1..15).
  static SlotPosition& SlotPos(int k);

  // ---- pending earnings ----
  AddTable money_letters;        // amounts waiting to be added to the balance, by letter
  float next_money = 1;          // game time after which the pending earnings are paid in
  float next_money_secs = 0.5f;  // payment interval, game seconds

  // ---- boxes ----
  int next_box_secs = 20;             // game seconds between periodic boxes
  std::vector<BoxRequest> box_queue;  // oldest first; not saved

  // ---- scene references ----
  engine::Ref<engine::GameObject> garbage_box;  // the bin, target of the discard hint
  engine::Ref<engine::GameObject> progressbar_box, progressbar, progress_moto1, progress_moto2;

  /// The board at scene start, from the slot tables: slot objects, board motos and running
  /// copies, then the progress bar with its pictures.
  void SetUpBoard(GameState& game);
  /// Unlocks up to `amount` more slots, lowest number first.
  void NewSlot(int amount);
  /// A board moto of `moto_name` on the slot `slot_pos` (slot number `count`); registers it.
  /// Does not touch the slot's "Moto" entry. nullptr when there is no such model.
  engine::GameObject* InstantiateMoto(const std::string& moto_name, SlotPosition& slot_pos, int count,
                                      bool check_achievements);
  /// The running copy of the board moto on `slot_pos`, resuming from the stored track entries.
  engine::GameObject* InstantiateMotoRunning(SlotPosition& slot_pos, bool check_achievements);
  /// A board moto of the registry has a running copy.
  bool IsMotosRunning() const;
  /// Adds an amount to the pending earnings; every new amount moves the payment to half a
  /// second after the current whole second.
  void AccumulateMoney(std::string_view revenue_letter, float revenue_amount);

  /// Places a moto on the first free slot: straight (`box_name` "") or in a box that falls onto
  /// it. `price` > 0 is a purchase with money in `letter`. With no free slot (or, without
  /// `priority`, while boxes are queued) a `queue` request joins the queue. True when placed or
  /// queued.
  bool Allocate(const std::string& moto_name, const std::string& box_name, const std::string& letter, float price,
                bool queue, bool priority);
  /// A landed moto box becomes a board moto on slot `moto_slot`.
  void OpenBox(const std::string& moto_name, int moto_slot);
  /// When the board is full and nothing can merge: points from the lowest-weight moto to the
  /// bin (showing the bin's guide panel first when the bin is hidden) and returns true.
  bool CheckNoPossibleMovement();
  /// The progress bar (its pictures too with `update_images`).
  void SetProgressBar(bool update_images);

  /// Routine: every 1.5 s of real time, queued boxes go to the free slots, oldest first.
  engine::Routine CheckBoxQueue();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  /// The slot object of slot k at its centre, on the layer presses ignore; "active" = 1.
  void CreateSlotObject(int k);
  void PeriodicBox();
  void PayPendingEarnings();
};

/// The moto's `ManagementMoto`, or nullptr.
ManagementMoto* MotoOf(engine::GameObject* moto);

}  // namespace game
