// The board: slot positions and the moto registry, the board set-up at scene start, new
// slots, board motos and their running copies, pending earnings, Allocate with the box queue
// and the periodic boxes, and the no-move check.
#include "board/inventory.h"

#include <algorithm>
#include <cmath>

#include "board/board_calls.h"
#include "board/drag_drop.h"
#include "board/management_box.h"
#include "board/management_moto.h"
#include "board/moto_data.h"
#include "board/movement.h"
#include "board/sprint.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/reports.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "guide/pointer_hands.h"
#include "ui/effects.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

// Three columns and the five rows below give 15 slots, numbered from left to right and then
// downwards. Slot 5 is the second column of the second row, at x 0 and y 0.6.
constexpr float kSlotX[3] = {-0.9f, 0.0f, 0.9f};
constexpr float kSlotY[5] = {1.5f, 0.6f, -0.3f, -1.2f, -2.1f};
/// Boxes are created above the screen in their slot's column.
constexpr float kBoxStartY = 6;

/// To the nearest whole number, halves to the even one (10.5 → 10, 11.5 → 12).
double RoundHalfEven(double t) {
  const double down = std::floor(t), rest = t - down;
  if (rest > 0.5) return down + 1;
  if (rest < 0.5) return down;
  return std::fmod(down, 2) == 0 ? down : down + 1;
}

// A slot that a box is falling onto is not free here, whereas CheckNoPossibleMovement looks only
// at the moto id and counts it as free.
bool IsFree(const SlotPosition& sp) { return sp.at("active") == 1 && SlotMotoId(sp) == 0 && sp.at("box") == 0; }

}  // namespace

// ---- registry ----------------------------------------------------------------------------------

void MotoRegistry::Add(int id, engine::GameObject* moto) {
  // An id that is already present gets its reference replaced in place, so ids stay unique and the
  // entries keep their order of insertion.
  for (auto& [key, ref] : entries_)
    if (key == id) {
      ref = moto;
      return;
    }
  entries_.emplace_back(id, moto);
}

bool MotoRegistry::Remove(int id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first == id) {
      // Erasing invalidates the iterator, so the loop must not go on; as ids are unique, no second
      // match could follow.
      entries_.erase(it);
      return true;
    }
  return false;
}

bool MotoRegistry::Contains(int id) const {
  for (const auto& entry : entries_)
    if (entry.first == id) return true;
  return false;
}

engine::GameObject* MotoRegistry::Get(int id) const {
  for (const auto& [key, ref] : entries_)
    if (key == id) return ref.get();
  return nullptr;
}

InventoryStatics& InventoryStatics::Current() { return engine::Runtime::Current().Statics<InventoryStatics>(); }

// Accepts null, so the result of a registry or reference lookup can be passed in untested.
ManagementMoto* MotoOf(engine::GameObject* moto) { return moto ? moto->GetComponent<ManagementMoto>() : nullptr; }

// ---- statics -----------------------------------------------------------------------------------

Inventory* Inventory::Find() {
  // The board is the component on the scene object "pista2". In a scene without that object the
  // result is null, which callers have to expect.
  engine::GameObject* g = engine::GameObject::Find("pista2");
  return g ? g->GetComponent<Inventory>() : nullptr;
}

void Inventory::SetUpSlotPositions() {
  std::vector<SlotPosition>& positions = slots_pos();
  // Only an empty table is filled, so repeated calls keep the slots' state. The elements also keep
  // their addresses, which DragDrop::Exchange needs to recognise a slot.
  if (!positions.empty()) return;
  for (float y : kSlotY)
    for (float x : kSlotX) positions.push_back({{"slot_x", x}, {"slot_y", y}, {"active", 0}, {"moto_id", 0}, {"box", 0}});
}

// Slot numbers start at 1, so slot 1 is element 0. For 0 or a number past the table at() throws,
// so a number that may be unset has to be tested first.
SlotPosition& Inventory::SlotPos(int k) {
  SetUpSlotPositions();
  return slots_pos().at(static_cast<std::size_t>(k - 1));
}

// ---- lifecycle ---------------------------------------------------------------------------------

void Inventory::Awake() { SetUpSlotPositions(); }

void Inventory::Start() {
  StartCoroutine(CheckBoxQueue());
  CheckNoPossibleMovement();
}

void Inventory::Update() {
  PeriodicBox();
  PayPendingEarnings();
}

// ---- board set-up ------------------------------------------------------------------------------

void Inventory::CreateSlotObject(int k) {
  SlotPosition& sp = SlotPos(k);
  engine::GameObject* slot = engine::Instantiate("Slots/" + slot_name(), SlotCentre(sp));
  if (slot) {
    slot->set_name(slot_name() + "_" + FormatInt(k));
    // Keeps the slot's own object from catching the pointer in place of the moto that stands on
    // it.
    slot->set_layer(engine::kIgnoreRaycastLayer);
  }
  sp["active"] = 1;
}

void Inventory::SetUpBoard(GameState& game) {
  const BoardTables& t = game.board;
  SetUpSlotPositions();
  // The board is rebuilt from the slot tables: nothing of an earlier scene's board remains.
  motos().clear();
  for (SlotPosition& sp : slots_pos()) sp["active"] = sp["moto_id"] = sp["box"] = 0;

  for (int k = 1; k <= BoardTables::max_slots; ++k) {
    if (SlotStatus(t, k) != 1) continue;
    CreateSlotObject(k);
    const std::string moto = SlotMoto(t, k);
    if (moto.empty()) continue;
    // A model without a template leaves its slot empty and the set-up goes on. The running copy
    // comes second, because it is cloned from the board moto that this call registers.
    if (!InstantiateMoto(moto, SlotPos(k), k, false)) continue;
    if (SlotMotoRunning(t, k) == 1) InstantiateMotoRunning(SlotPos(k), false);
  }
  // The pictures are asked for as well, since a freshly loaded bar does not show the right models
  // yet.
  SetProgressBar(true);
}

// Each round opens the lowest slot whose status is 0 and marks it 1, so the next round finds
// another. With slots 1 to 4 open, an amount of 2 opens 5 and 6. Once none is left, the remaining
// rounds do nothing.
void Inventory::NewSlot(int amount) {
  GameState* game = RunningGame();
  if (!game) return;
  for (int i = 0; i < amount; ++i) {
    for (int k = 1; k <= BoardTables::max_slots; ++k) {
      if (SlotStatus(game->board, k) != 0) continue;
      CreateSlotObject(k);
      SetSlotStatus(game->board, k, 1);
      break;
    }
  }
}

// Slot and registry are written only once the moto is known to be usable, so a null result leaves
// both as they were. The model name in the game state's slot table is not written here; Allocate
// does that after the call.
engine::GameObject* Inventory::InstantiateMoto(const std::string& moto_name, SlotPosition& slot_pos, int count,
                                               bool check_achievements) {
  engine::GameObject* moto = engine::Instantiate("Motos/" + moto_name, SlotCentre(slot_pos));
  ManagementMoto* mm = MotoOf(moto);
  if (!mm) {
    engine::Log("InstantiateMoto: no moto template for \"" + moto_name + "\"");
    if (moto) engine::Destroy(moto);
    return nullptr;
  }
  mm->slot_occupied = count;
  slot_pos["moto_id"] = static_cast<float>(moto->GetInstanceID());
  // Clears the box mark too, because a moto from an opened box takes that box's place.
  slot_pos["box"] = 0;
  motos().Add(moto->GetInstanceID(), moto);
  if (check_achievements) ReportProgress("MotosInventory", 0, 0);
  return moto;
}

// Rebuilds the objects of a run that the slot table already records. Unlike DragDrop::RunMotos, it
// therefore touches neither the start line, the income nor the slot's run entries. The slot must
// already hold its board moto, otherwise the result is null.
engine::GameObject* Inventory::InstantiateMotoRunning(SlotPosition& slot_pos, bool check_achievements) {
  engine::GameObject* board_moto = motos().Get(SlotMotoId(slot_pos));
  ManagementMoto* mm = MotoOf(board_moto);
  if (!mm) return nullptr;
  engine::GameObject* copy = engine::Instantiate(board_moto, board_moto->position(), board_moto->rotation());
  if (auto* movement = copy->GetComponent<Movement>()) {
    movement->on_start = true;  // the copy resumes from the stored track entries
    movement->set_enabled(true);
  }
  if (auto* drag = copy->GetComponent<DragDrop>()) {
    drag->set_enabled(false);
    engine::Destroy(drag);
  }
  copy->AddComponent<Sprint>();
  if (auto* animator = copy->GetComponent<engine::Animator>()) animator->set_enabled(true);
  mm->moto_running = copy;
  mm->running = true;
  board::SetPartsSeeThrough(*board_moto, true);
  if (check_achievements) ReportProgress("MotosRunning", 0, 0);
  return copy;
}

bool Inventory::IsMotosRunning() const {
  for (const auto& [id, moto] : motos().entries())
    if (ManagementMoto* mm = MotoOf(moto.get()); mm && mm->running) return true;
  return false;
}

// ---- pending earnings --------------------------------------------------------------------------

void Inventory::AccumulateMoney(std::string_view revenue_letter, float revenue_amount) {
  // Each earning sets the payment time anew, so earnings in quick succession are gathered into one
  // payment. The time is rounded first: with a wait of half a second, 10.3 gives 10 + 0.5 = 10.5
  // and 10.7 gives 11 + 0.5 = 11.5.
  next_money = static_cast<float>(RoundHalfEven(engine::GameTime().time)) + next_money_secs;
  money_letters.Add(revenue_letter, revenue_amount);
}

void Inventory::PayPendingEarnings() {
  if (static_cast<float>(engine::GameTime().time) <= next_money) return;
  // The payment time moves on before the tests below, so a blocked payment keeps its money in
  // money_letters and is tried again later.
  next_money += next_money_secs;
  if (money_letters.empty() || InventoryStatics::Current().block_removing) return;
  if (!RunningGame()) return;
  // The earnings are moved out and a fresh table put in place before AddMoney is called, so the
  // same money cannot be paid twice and nothing depends on the moved-from table.
  AddTable paid = std::move(money_letters);
  money_letters = AddTable();
  AddMoney(paid, false);
  // The effect's particles fly to the money counter and refresh it when they arrive.
  ShowParticle("Particle_Money_Display", nullptr, 0, 0, 0, "", 0, 0);
}

// ---- boxes -------------------------------------------------------------------------------------

bool Inventory::Allocate(const std::string& moto_name, const std::string& box_name, const std::string& letter,
                         float price, bool queue, bool priority) {
  GameState* game = RunningGame();
  if (!game) return false;
  // Slots count from 1, so 0 can stand for "no slot found".
  int found = 0;
  // While boxes wait in the queue, only a request with priority may take a slot.
  if (box_queue.empty() || priority) {
    for (int k = 1; k <= BoardTables::max_slots; ++k)
      if (IsFree(SlotPos(k))) {
        found = k;
        break;
      }
  }
  // A queued request also returns true, so true does not mean that a moto or box is already on the
  // board. The queue keeps only the two names, and CheckBoxQueue later places them with price 0.
  if (found == 0) {
    if (!queue) return false;
    box_queue.push_back({{"moto_name", moto_name}, {"box_name", box_name}});
    return true;
  }
  SlotPosition& sp = SlotPos(found);
  engine::Log("allocating: Moto " + moto_name + " / Box " + box_name + " / Letter " + letter + " / Price " +
              FormatFloat(price));
  if (!box_name.empty()) {
    // Reserves the slot while the box is still falling, so no other request takes it. If the box
    // cannot be made, the mark is removed again below.
    sp["box"] = 1;
    engine::GameObject* box = engine::Instantiate("Boxes/" + box_name, {sp["slot_x"], kBoxStartY, 0});
    if (auto* managed = box ? box->GetComponent<ManagementBox>() : nullptr) {
      // Target, model and slot number are filled in before CheckFalling starts, so the routine
      // finds them in place. It is started on the box, not on the board.
      managed->position = SlotCentre(sp);
      managed->moto_name = moto_name;
      managed->moto_slot = found;
      managed->StartCoroutine(managed->CheckFalling());
    } else {
      engine::Log("Allocate: no box template for \"" + box_name + "\"");
      if (box) engine::Destroy(box);
      sp["box"] = 0;
      return false;
    }
  } else {
    // Without a box name the moto appears at once. If that fails, the return comes before the
    // payment below, so nothing is charged.
    if (!InstantiateMoto(moto_name, sp, found, true)) return false;
    SetSlotMoto(game->board, found, moto_name);
    SetProgressBar(false);
    CheckNoPossibleMovement();
  }
  // Requests with price 0, such as the periodic boxes and those from the queue, change neither the
  // money, the timers nor the last bought model.
  if (price != 0) {
    next_money += next_money_secs;  // the pending earnings wait half a second longer
    // A purchase also puts off the next free box by a full interval.
    InventoryStatics::Current().next_box = static_cast<int>(engine::GameTime().time) + next_box_secs;
    RemoveMoney(letter, price);
    Hooks().shop().IncrementMotoMoney(*game, moto_name, letter);
    game->economy.last_buyed = moto_name;
    Hooks().shop().RefreshLastBuyed();
  }
  return true;
}

engine::Routine Inventory::CheckBoxQueue() {
  while (true) {
    co_await engine::WaitRealtime(1.5);
    if (box_queue.empty()) continue;
    for (int k = 1; k <= BoardTables::max_slots && !box_queue.empty(); ++k) {
      if (!IsFree(SlotPos(k))) continue;
      // The request is copied and leaves the queue only after Allocate has succeeded, so a failed
      // one stays at the front. Priority true gets it past the rule about a waiting queue, and
      // queue false keeps it from being added a second time.
      const BoxRequest request = box_queue.front();
      if (Allocate(request.at("moto_name"), request.at("box_name"), "", 0, false, true))
        box_queue.erase(box_queue.begin());
    }
  }
}

void Inventory::PeriodicBox() {
  InventoryStatics& s = InventoryStatics::Current();
  GameState* game = RunningGame();
  const double now = engine::GameTime().time;
  if (!game || !(s.next_box < now) || game->guide_flags.Flag("GuideInsects") != 1) return;
  // The next time is set before the queue is looked at, so a turn with waiting boxes is skipped
  // for a whole interval and not retried each frame. The time is cut to whole seconds: 61.8 counts
  // as 61.
  s.next_box = static_cast<int>(now) + next_box_secs;
  if (!box_queue.empty()) return;
  // One box in five is a money box; with no free slot the box is skipped.
  if (engine::Runtime::Current().rng().Range(1, 6) == 1) Allocate("MoneyBox", "Box6", "", 0, false, false);
  else Allocate(game->progress.free_box, "Box1", "", 0, false, false);
}

void Inventory::OpenBox(const std::string& moto_name, int moto_slot) {
  GameState* game = RunningGame();
  // During the introduction's first steps a box only becomes a moto.
  if (game && game->guide_flags.Flag("GuideWelcome") == 1) {
    InstantiateMoto(moto_name, SlotPos(moto_slot), moto_slot, true);
    SetProgressBar(false);
    CheckNoPossibleMovement();
  } else {
    InstantiateMoto(moto_name, SlotPos(moto_slot), moto_slot, false);
  }
}

// ---- hints -------------------------------------------------------------------------------------

bool Inventory::CheckNoPossibleMovement() {
  // The player is stuck when every unlocked slot holds a moto and no two motos share a model. Only
  // then does a hand point from a moto to the bin, so the call is more than a question: Start,
  // Allocate and OpenBox use it for the hint and ignore the result.
  SetUpSlotPositions();
  // A free slot (one a box is falling onto counts as free) is a possible move.
  for (const SlotPosition& sp : slots_pos())
    if (sp.at("active") == 1 && SlotMotoId(sp) == 0) return false;
  ManagementMoto* lowest = nullptr;
  std::vector<std::string> names;
  for (const auto& [id, moto] : motos().entries()) {
    ManagementMoto* mm = MotoOf(moto.get());
    if (!mm) continue;
    if (std::find(names.begin(), names.end(), mm->real_name) != names.end()) return false;  // a merge
    names.push_back(mm->real_name);
    // Picks the moto that counts least towards progress, as the one to give up. A pick worth 0
    // gives way to whichever moto comes next: the values 0, 8, 3 lead from 0 to 8 and then to 3.
    if (!lowest || lowest->progress_value == 0 || mm->progress_value < lowest->progress_value) lowest = mm;
  }
  if (!lowest || lowest->slot_occupied < 1 || lowest->slot_occupied > BoardTables::max_slots) return false;
  if (!engine::GameObject::Find("garbage")) {
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Guide_Garbage")) {
      panel->SetActive(true);
      // An active panel stays invisible under an inactive parent, so the parent is switched on
      // too.
      if (engine::GameObject* parent = panel->parent()) parent->SetActive(true);
    }
  }
  const engine::Vec3 from = SlotCentre(SlotPos(lowest->slot_occupied));
  // Without a garbage_box the hand has no other goal and stays at the moto's slot.
  const engine::Vec3 to = garbage_box ? garbage_box->position() : from;
  if (engine::GameObject* hand = NewPointerHand(from); hand && RunningGame()) PointerTo(hand, "dynamic", from, to);
  return true;
}

void Inventory::SetProgressBar(bool update_images) {
  const GameState* game = RunningGame();
  engine::GameObject* box = progressbar_box.get();
  // A hidden box ends the call here, so once the code below has switched the bar off, this method
  // does not bring it back.
  if (!game || !box || !box->activeInHierarchy()) return;
  const CatalogueTables& c = game->catalogue;

  // The next model to discover; "Moto1" is for sale from the first start, so it never is.
  std::size_t next = 0;
  // Starting at 1 lets 0 mean that nothing is left to discover, and makes next - 1 a valid index
  // for the picture of the model before it. A model without a status entry is passed over.
  for (std::size_t i = 1; i < c.list_motos.size() && next == 0; ++i) {
    const auto status = c.moto_status.find(c.list_motos[i] + "Status");
    if (status != c.moto_status.end() && status->second == 0) next = i;
  }
  if (next == 0) {
    box->SetActive(false);  // every model is known: the bar goes for good
    return;
  }
  if (update_images) {
    if (auto* last = progress_moto1 ? progress_moto1->GetComponent<engine::Image>() : nullptr)
      last->sprite = "Motos/variants/" + c.list_motos[next - 1];
    if (auto* coming = progress_moto2 ? progress_moto2->GetComponent<engine::Image>() : nullptr)
      coming->sprite = "Motos/variants/" + c.list_motos[next] + "Black";
  }
  const MotoModelData* model = MotoDataStatics::Current().Find(c.list_motos[next]);
  const double weight = model ? model->progress_value : 0;
  // The weight is also 0 when the model has no data. It is the divisor below, so the bar is hidden
  // instead.
  if (weight == 0) {
    box->SetActive(false);
    return;
  }
  // Motos of the next model's own weight do not count towards it.
  double sum = 0;
  for (const auto& [id, moto] : motos().entries())
    if (const ManagementMoto* mm = MotoOf(moto.get()); mm && mm->progress_value != weight) sum += mm->progress_value;
  // With a weight of 64 and motos worth 32, 8 and 64, the last is left out of the sum: 40 / 64 =
  // 0.625, or 62.5 percent.
  const double share = sum / weight;
  if (auto* fill = progressbar ? progressbar->GetComponent<engine::Image>() : nullptr)
    fill->SetFillAmount(static_cast<float>(share));
  // The percentage is rounded to two decimals by way of hundredths: a share of one third becomes
  // 3333.33, then 3333, and is shown as 33.33%.
  if (engine::GameObject* bar = progressbar.get())
    if (engine::Text* text = engine::FindTextInChildren(bar))
      text->SetText(FormatDouble(std::nearbyint(share * 100 * 100) / 100) + "%");
}

}  // namespace game
