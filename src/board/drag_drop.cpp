/*
 * Turns press, drag and release on a board moto into one outcome. OnPointerUp tests the targets in
 * a fixed order, and the first that matches ends the call. A moto's place is recorded in its
 * slot_occupied, in the slot position's moto_id and in the game state's slot table, and a move has
 * to bring all three into line. A run adds a copy object, run entries for the slot, a line on the
 * start line and a share of the income, which RunMotos sets up and EndRun takes down.
 */
#include "board/drag_drop.h"

#include <algorithm>

#include "board/board_calls.h"
#include "board/garbage.h"
#include "board/management_moto.h"
#include "board/movement.h"
#include "board/sprint.h"
#include "board/start_line.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/reports.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "guide/lessons.h"
#include "guide/pointer_hands.h"
#include "ui/effects.h"
#include "ui/touch_on_ui.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace game {

namespace {

/// Positions closer than this count as the same place.
bool Same(engine::Vec3 a, engine::Vec3 b) {
  engine::Vec3 d = a - b;
  // Compares the squared distance, which needs no root: the limit stands for about 0.00001 units.
  return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

engine::Collider2D* ColliderOf(engine::GameObject* g) { return g ? g->GetComponent<engine::Collider2D>() : nullptr; }

/// The income of a running moto, added when its run starts and taken off when it ends.
void AddIncome(const GameState& game, const ManagementMoto& moto) {
  const FloatAmount rate = moto.MoneyPerSec(game.economy);
  AddMoneyPerSec(rate.letter, rate.amount);
}

void RemoveIncome(const GameState& game, const ManagementMoto& moto) {
  const FloatAmount rate = moto.MoneyPerSec(game.economy);
  RemoveMoneyPerSec(rate.letter, rate.amount);
}

/// After a player action the next idle hint waits.
void DelayHint(GameState& game) { DelayPointer(game.timers, game.guide_flags, engine::GameTime().time); }

StartLine* FindStartLine() {
  engine::GameObject* line = engine::GameObject::Find("start_line");
  return line ? line->GetComponent<StartLine>() : nullptr;
}

}  // namespace

void DragDrop::Start() {
  // The press position starts as the place of creation, so BackToPress has a target before the
  // first press.
  position = gameObject()->position().xy();
  inventory = Inventory::Find();
  management_moto = gameObject()->GetComponent<ManagementMoto>();
  FindGarbage();
}

void DragDrop::FindGarbage() {
  // Without a bin in the scene the collider stays unset, and OnPointerDrag tries again.
  if (engine::GameObject* bin = engine::GameObject::Find("garbage")) garbage_collider = ColliderOf(bin);
}

void DragDrop::BackToPress() { gameObject()->SetPosition({position.x, position.y, 0}); }

// ---- press and drag ----------------------------------------------------------------------------

void DragDrop::OnPointerDown() {
  GameState* game = RunningGame();
  ManagementMoto* moto = management_moto.get();
  if (!game || !moto || CheckTouchOnUI()) return;
  // Recorded before the running test, because a running moto is also sent back to this point on
  // release.
  position = gameObject()->position().xy();
  // A running moto gets no merge highlights, since its release stops the run instead of merging.
  if (moto->running) return;
  // Highlights where a merge is possible (not under a box that has not been opened yet).
  for (int k = 1; k <= BoardTables::max_slots; ++k) {
    if (k == moto->slot_occupied) continue;
    const SlotPosition& sp = Inventory::SlotPos(k);
    if (SlotMoto(game->board, k) == moto->real_name && sp.at("box") == 0) engine::Instantiate("Slots/resaltar_slot", SlotCentre(sp));
  }
}

void DragDrop::OnPointerDrag() {
  ManagementMoto* moto = management_moto.get();
  if (!RunningGame() || !moto || CheckTouchOnUI()) return;
  engine::Vec3 at = engine::GameInput().pointerWorldPosition();
  gameObject()->SetPosition({at.x, at.y, 0});
  // A running moto still follows the pointer but leaves the bin closed, since its release stops
  // the run and does not sell it.
  if (moto->running) return;
  if (!garbage_collider) {
    FindGarbage();  // the bin may have been shown since
    return;
  }
  auto* bin = garbage_collider->gameObject()->GetComponent<Garbage>();
  if (!bin) return;
  if (engine::Physics2D::IsTouching(ColliderOf(gameObject()), garbage_collider.get())) bin->OpenGarbage();
  else bin->CloseGarbage();
}

// ---- release -----------------------------------------------------------------------------------

void DragDrop::OnPointerUp() {
  // Runs before the first early return, so the highlights go however the release ends.
  for (engine::GameObject* highlight : engine::GameObject::FindGameObjectsWithTag("StickOut")) engine::Destroy(highlight);
  GameState* game = RunningGame();
  ManagementMoto* moto = management_moto.get();
  Inventory* board = inventory.get();
  if (!game || !moto || !board) return;
  GuideFlags& flags = game->guide_flags;
  // A release over the interface undoes the drag before any target is tested, so a running moto
  // keeps running.
  if (CheckTouchOnUI()) {
    BackToPress();
    return;
  }
  engine::Collider2D* own = ColliderOf(gameObject());
  engine::GameObject* start_line_object = engine::GameObject::Find("start_line");
  engine::Collider2D* start_collider = ColliderOf(start_line_object);
  engine::Collider2D* end_collider = ColliderOf(engine::GameObject::Find("end_line"));

  // 1. Run: dropped on the start line once the guide has introduced running.
  if (flags.Flag("GuideRun") == 1 && !moto->running && engine::Physics2D::IsTouching(own, start_collider)) {
    StartLine* line = start_line_object->GetComponent<StartLine>();
    if (line && line->Check()) {
      // The copy is taken while this moto is still opaque and not running; RunMotos then changes
      // both on the board moto only.
      engine::GameObject* copy = engine::Instantiate(gameObject());
      RunMotos(copy, line);
      ReportProgress("MotosRunning", 0, 0);
      DelayHint(*game);
      // The sprint lesson's hand follows the new copy.
      if (engine::GameObject* hand = SprintLessonOnRun(flags, *copy))
        if (auto* movement = copy->GetComponent<Movement>()) movement->pointer_hand = hand;
    }
    // The board moto goes back to its slot whether or not the run could start. Only the copy goes
    // onto the track.
    BackToPress();
    return;
  }

  // 2. Stop a run: a running moto released anywhere.
  if (moto->running) {
    // Standing before the bin and the slots, this branch keeps a running moto from being sold,
    // merged or moved by its own drag.
    EndRun(*moto, moto->slot_occupied);
    board::SetPartsSeeThrough(*gameObject(), false);
    DelayHint(*game);
    BackToPress();
    return;
  }

  // 3. Discard: sold in the bin for one lap's revenue (without the earning factor).
  if (garbage_collider && engine::Physics2D::IsTouching(own, garbage_collider.get())) {
    // The sale joins the pending earnings and is paid later by Inventory::PayPendingEarnings.
    board->AccumulateMoney(moto->revenue_letter, moto->revenue_amount);
    const int id = gameObject()->GetInstanceID();
    // The registry and slot entries are cleared before SetProgressBar runs, which adds up the
    // registered motos and would otherwise still count the sold one.
    Inventory::motos().Remove(id);
    if (moto->slot_occupied >= 1 && moto->slot_occupied <= BoardTables::max_slots) {
      Inventory::SlotPos(moto->slot_occupied)["moto_id"] = 0;
      SetSlotMoto(game->board, moto->slot_occupied, "");
    }
    engine::Destroy(gameObject());
    board->SetProgressBar(false);
    if (auto* bin = garbage_collider->gameObject()->GetComponent<Garbage>()) {
      bin->PlayDiscard();
      bin->CloseGarbage();
    }
    ReportProgress("RecycleMotos", 1, 0);
    return;
  }

  // 4. Dropped on the finishing line: show where runs start.
  if (engine::Physics2D::IsTouching(own, end_collider)) {
    // The arrow is only needed as the hand's goal. If it is not found, no hand is made, but the
    // hint is still delayed and the moto goes back.
    engine::GameObject* arrow = start_line_object ? start_line_object->FindChild("start_line_3") : nullptr;
    if (arrow)
      if (engine::GameObject* hand = NewPointerHand()) PointerTo(hand, "dynamic", {position.x, position.y, 0}, arrow->position());
    DelayHint(*game);
    BackToPress();
    return;
  }

  // 5. Slots: the first unlocked slot the moto touches decides.
  for (int k = 1; k <= BoardTables::max_slots; ++k) {
    SlotPosition& sp = Inventory::SlotPos(k);
    if (sp.at("active") != 1) continue;
    // Relies on the name given by Inventory::CreateSlotObject: slot_name() followed by "_7" for
    // slot 7.
    engine::GameObject* slot = engine::GameObject::Find(Inventory::slot_name() + "_" + FormatInt(k));
    if (!engine::Physics2D::IsTouching(ColliderOf(slot), own)) continue;

    // The moto's own slot takes part in the order. From slot 4, a moto touching 4 and 5 goes back,
    // while one touching 3 and 4 goes to 3, because the lower number is met first.
    if (k == moto->slot_occupied) {
      BackToPress();
      return;
    }
    if (SlotMotoId(sp) != 0) {
      engine::GameObject* other = Inventory::motos().Get(SlotMotoId(sp));
      ManagementMoto* other_moto = MotoOf(other);
      // A moto in the middle of a merge (not shown yet) takes no drop.
      if (!other_moto || !other->activeInHierarchy()) {
        BackToPress();
        return;
      }
      const auto& models = game->catalogue.list_motos;
      // An unknown model gives the end of the list, so index equals the size and last_model is
      // true: such a moto is exchanged, not merged. In a list of 30 models, index 29 is the last,
      // as 29 + 1 >= 30.
      auto index = std::find(models.begin(), models.end(), moto->real_name) - models.begin();
      const bool last_model = index + 1 >= static_cast<long>(models.size());
      if (other_moto->real_name != moto->real_name || last_model) {
        // Exchange has to come before Settle. It still needs this moto's old slot number and the
        // other moto's id in sp, and Settle overwrites both.
        Exchange(other, slot, sp, *other_moto);
        Settle(k);
        return;
      }
      // The target's run ends first, because its copy, line and income belong to a moto that the
      // merge destroys. The dragged moto is not running here: step 2 has already dealt with that
      // case.
      if (other_moto->running) EndRun(*other_moto, k);
      StartCoroutine(MergeMotos(k, gameObject(), other, static_cast<int>(index)));
      DelayHint(*game);
      MergeLesson(flags);
      return;
    }
    if (sp.at("box") != 1) {
      // The old slot is emptied before Settle replaces slot_occupied with the new number. There
      // are no run entries to move, since the dragged moto is not running.
      const int old = moto->slot_occupied;
      if (old >= 1 && old <= BoardTables::max_slots) {
        Inventory::SlotPos(old)["moto_id"] = 0;
        SetSlotMoto(game->board, old, "");
      }
      gameObject()->SetPosition(slot->position());
      Settle(k);
      return;
    }
    BackToPress();  // a box stands there
    return;
  }
  BackToPress();
}

// Expects the moto to stand at its final place already, because the press position is read from
// there. Slot k is filled, but the slot left behind is not cleared; that is up to the caller.
void DragDrop::Settle(int k) {
  ManagementMoto* moto = management_moto.get();
  GameState* game = RunningGame();
  moto->slot_occupied = k;
  if (ManagementMoto* copy = MotoOf(moto->moto_running.get())) copy->slot_occupied = k;
  // A later press that the interface swallows keeps the press position: it must be this slot,
  // or a release away from the board would send the moto back onto the slot it left.
  position = gameObject()->position().xy();
  Inventory::SlotPos(k)["moto_id"] = static_cast<float>(gameObject()->GetInstanceID());
  if (game) SetSlotMoto(game->board, k, moto->real_name);
}

// The slot number is passed in, so the run entries of exactly that slot are cleared. The
// see-through look is left to the caller: OnPointerUp restores it after a stop, and a merge
// destroys the moto anyway.
void DragDrop::EndRun(ManagementMoto& moto, int k) {
  GameState* game = RunningGame();
  if (engine::GameObject* copy = moto.moto_running.get()) engine::Destroy(copy);
  moto.running = false;
  moto.moto_running.reset();
  // Without a running game only the copy and the moto's own run fields are dealt with; the rest
  // needs the game state.
  if (!game) return;
  ClearSlotRun(game->board, k);
  if (StartLine* line = FindStartLine()) line->Take();
  RemoveIncome(*game, moto);
}

// ---- exchange, run, merge ----------------------------------------------------------------------

void DragDrop::Exchange(engine::GameObject* moto, engine::GameObject* slot, SlotPosition& slot_pos,
                        ManagementMoto& managementMoto) {
  GameState* game = RunningGame();
  ManagementMoto* dragged = management_moto.get();
  if (!game) return;
  BoardTables& t = game->board;
  const int a = dragged->slot_occupied;
  // Finds the 1-based number of slot_pos by comparing addresses, so the argument must be an
  // element of slots_pos() itself. The third element gives 2 + 1 = 3; a copy would match nothing
  // and give one past the last slot.
  const int b = static_cast<int>(std::find_if(Inventory::slots_pos().begin(), Inventory::slots_pos().end(),
                                              [&](const SlotPosition& sp) { return &sp == &slot_pos; }) -
                                 Inventory::slots_pos().begin()) +
                1;
  engine::GameObject* slot_a = engine::GameObject::Find(Inventory::slot_name() + "_" + FormatInt(a));
  moto->SetPosition(slot_a ? slot_a->position() : SlotCentre(Inventory::SlotPos(a)));
  // The other moto's press position moves too, or its next BackToPress would put it on the slot it
  // has just left.
  if (auto* other_drag = moto->GetComponent<DragDrop>()) other_drag->position = moto->position().xy();
  managementMoto.slot_occupied = a;
  // The running copy carries its own slot number, so it has to learn of the move as well.
  if (ManagementMoto* copy = MotoOf(managementMoto.moto_running.get())) copy->slot_occupied = a;
  gameObject()->SetPosition(slot->position());
  const int dragged_id = gameObject()->GetInstanceID();
  // Gives the dragged moto's old slot the other moto's id. slot_pos keeps that id as well until
  // the caller's Settle writes the dragged moto's, so for a moment both slots name the same moto.
  for (SlotPosition& sp : Inventory::slots_pos())
    if (SlotMotoId(sp) == dragged_id) sp["moto_id"] = slot_pos.at("moto_id");
  // Only the model name of slot a is written here; Settle writes the one of slot b.
  SetSlotMoto(t, a, managementMoto.real_name);
  // A running moto's run entries go with it to its new slot, so the next start restores the
  // copy of the moto that really runs.
  if (a >= 1 && a <= BoardTables::max_slots && b >= 1 && b <= BoardTables::max_slots) {
    // Both sides are read before either is written, or the second slot would get its own values
    // back. With running_a 0 and running_b 1, a ends with 1 and b with 0.
    const int running_a = SlotMotoRunning(t, a), running_b = SlotMotoRunning(t, b);
    const SlotRun run_a = SlotRunEntries(t, a), run_b = SlotRunEntries(t, b);
    SetSlotMotoRunning(t, a, running_b);
    SetSlotRunEntries(t, a, run_b);
    SetSlotMotoRunning(t, b, running_a);
    SetSlotRunEntries(t, b, run_a);
  }
}

void DragDrop::RunMotos(engine::GameObject* moto, StartLine* startLine) {
  GameState* game = RunningGame();
  ManagementMoto* board_moto = management_moto.get();
  if (!moto || !startLine || !game || !board_moto) return;
  const Economy& economy = game->economy;
  if (auto* movement = moto->GetComponent<Movement>()) movement->set_enabled(true);  // from the start of the track
  // The copy must not answer the player's gestures, so its DragDrop is switched off and then
  // destroyed.
  if (auto* drag = moto->GetComponent<DragDrop>()) {
    drag->set_enabled(false);
    engine::Destroy(drag);
  }
  moto->AddComponent<Sprint>();
  if (auto* animator = moto->GetComponent<engine::Animator>()) {
    animator->set_enabled(true);
    animator->speed = economy.turbo_factor != 1 ? 5.0f : 3.0f;
  }
  // The run is recorded on the board moto, not on the copy: EndRun finds the copy to destroy
  // through this reference.
  board_moto->moto_running = moto;
  board_moto->running = true;
  if (economy.turbo_factor > 1 && moto->childCount() > 0) {
    engine::GameObject* flames = moto->GetChild(0);
    flames->SetActive(true);
    if (auto* effect = flames->GetComponent<engine::ParticleSystem>()) effect->Play();
  }
  // This Put is matched by the Take in EndRun, and the income added below by RemoveIncome there. A
  // new way to end a run has to undo both.
  startLine->Put();
  SetSlotMotoRunning(game->board, board_moto->slot_occupied, 1);
  AddIncome(*game, *board_moto);
  board::SetPartsSeeThrough(*gameObject(), true);
}

// Takes references rather than plain pointers, because either moto may be gone after a wait.
// Slots, registry and slot table are brought up to date before the first wait, so they already
// describe the result while the two old motos are still gliding.
engine::Routine DragDrop::MergeMotos(int slot, engine::Ref<engine::GameObject> moto1,
                                     engine::Ref<engine::GameObject> moto2, int moto_index) {
  GameState* game = RunningGame();
  ManagementMoto* first = MotoOf(moto1.get());
  ManagementMoto* second = MotoOf(moto2.get());
  if (!game || !first || !second || moto_index + 1 >= static_cast<int>(game->catalogue.list_motos.size())) co_return;
  const std::vector<std::string>& list_motos = game->catalogue.list_motos;
  SlotPosition& sp = Inventory::SlotPos(slot);
  const engine::Vec3 centre = SlotCentre(sp);
  // Each moto starts 0.5 from the centre and moves 0.1 a step, so they meet after five steps. The
  // glide ends only when the positions are practically equal, so the offset must stay a whole
  // multiple of the step: from 0.55 they would pass each other and never match.
  moto1->SetPosition({centre.x - 0.5f, centre.y, 0});
  moto2->SetPosition({centre.x + 0.5f, centre.y, 0});
  // With their colliders off, the gliding motos no longer count in the touch tests of another
  // drag.
  if (auto* c = ColliderOf(moto1.get())) c->set_enabled(false);
  if (auto* c = ColliderOf(moto2.get())) c->set_enabled(false);

  // The new model takes the slot at once; the dragged moto's old slot is free from now on.
  engine::Ref<engine::GameObject> made = engine::Instantiate("Motos/" + list_motos[moto_index + 1], centre);
  ManagementMoto* made_moto = MotoOf(made.get());
  if (!made_moto) {
    engine::Log("MergeMotos: no template for " + list_motos[moto_index + 1]);
    co_return;
  }
  // Hidden until the glide ends. Meanwhile OnPointerUp turns away drops on this slot through its
  // activeInHierarchy test.
  made->SetActive(false);
  const int old = first->slot_occupied;
  sp["moto_id"] = static_cast<float>(made->GetInstanceID());
  // The old slot is never the merge slot, because OnPointerUp sends a moto dropped on its own slot
  // back. Otherwise this would wipe the id written just above.
  if (old >= 1 && old <= BoardTables::max_slots) Inventory::SlotPos(old)["moto_id"] = 0;
  Inventory::motos().Add(made->GetInstanceID(), made.get());
  // Both old motos leave the registry while their objects still exist, so income and progress
  // count only the new model from here on.
  Inventory::motos().Remove(moto2->GetInstanceID());
  Inventory::motos().Remove(moto1->GetInstanceID());
  made_moto->slot_occupied = slot;
  made->SetPosition(centre);
  SetSlotMoto(game->board, slot, made_moto->real_name);
  if (old >= 1 && old <= BoardTables::max_slots) SetSlotMoto(game->board, old, "");

  co_await engine::WaitRealtime(0.25);
  while (moto1 && moto2 && !Same(moto1->position(), moto2->position())) {
    co_await engine::WaitRealtime(0.02);
    // The wait may have outlasted either moto, so both are tested again before they are moved.
    if (!moto1 || !moto2) break;
    moto1->SetPosition(moto1->position() + engine::Vec3{0.1f, 0, 0});
    moto2->SetPosition(moto2->position() - engine::Vec3{0.1f, 0, 0});
  }

  // The state is looked up again after the waits: no pointer is kept across frames.
  game = RunningGame();
  if (!game) co_return;
  // The introduction's merges (before "GuideWelcome") count nothing: they only show.
  if (game->guide_flags.Flag("GuideWelcome") == 1) {
    game->rewards.mission_merge += 1;
    Hooks().events().SetFlagAlert(*game);
    game->progress.merges_done += 1;
    ReportProgress("MergeMotos", 1, 0);
    ReportLeaderboard("leaderboard_mergers_made", game->progress.merges_done);
  }

  // Read before moto2 is destroyed, since ProgressAtMerge needs the old model's picture.
  std::string old_picture;
  if (moto2)
    if (auto* picture = moto2->GetComponent<engine::SpriteRenderer>()) old_picture = picture->sprite;
  if (made) {
    made->SetActive(true);
    if (ManagementMoto* mm = MotoOf(made.get())) mm->ProgressAtMerge(old_picture);
  }
  // The centre was copied before the waits, so the effect needs neither the slot entry nor the
  // motos.
  ShowParticle("Particle_Level", nullptr, 5, 0, 0, "", centre.x, centre.y);
  if (moto2) engine::Destroy(moto2.get());
  if (moto1) engine::Destroy(moto1.get());
  co_await engine::NextFrame();
}

}  // namespace game
