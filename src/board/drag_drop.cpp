#include "board/drag_drop.h"

#include <algorithm>

#include "board/board_calls.h"
#include "board/garbage.h"
#include "board/management_moto.h"
#include "board/movement.h"
#include "board/slot_tables.h"
#include "board/sprint.h"
#include "board/start_line.h"
#include "core/management_app.h"
#include "core/number_text.h"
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
  return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

engine::Collider2D* ColliderOf(engine::GameObject* g) { return g ? g->GetComponent<engine::Collider2D>() : nullptr; }

/// The income of a running moto, added when its run starts and taken off when it ends.
void AddIncome(ManagementApp& m, const ManagementMoto& moto) {
  const FloatAmount rate = moto.MoneyPerSec(m);
  m.AddMoneyPerSec(rate.letter, rate.amount);
}

void RemoveIncome(ManagementApp& m, const ManagementMoto& moto) {
  const FloatAmount rate = moto.MoneyPerSec(m);
  m.RemoveMoneyPerSec(rate.letter, rate.amount);
}

StartLine* FindStartLine() {
  engine::GameObject* line = engine::GameObject::Find("start_line");
  return line ? line->GetComponent<StartLine>() : nullptr;
}

}  // namespace

void DragDrop::Start() {
  position = gameObject()->position().xy();
  managementApp = ManagementApp::Find();
  inventory = Inventory::Find();
  management_moto = gameObject()->GetComponent<ManagementMoto>();
  FindGarbage();
}

void DragDrop::FindGarbage() {
  if (engine::GameObject* bin = engine::GameObject::Find("garbage")) garbage_collider = ColliderOf(bin);
}

void DragDrop::BackToPress() { gameObject()->SetPosition({position.x, position.y, 0}); }

// ---- press and drag ----------------------------------------------------------------------------

void DragDrop::OnPointerDown() {
  ManagementApp* m = managementApp.get();
  ManagementMoto* moto = management_moto.get();
  if (!m || !moto || m->CheckTouchOnUI()) return;
  position = gameObject()->position().xy();
  if (moto->running) return;
  // Highlights where a merge is possible (not under a box that has not been opened yet).
  for (int k = 1; k <= ManagementApp::max_slots; ++k) {
    if (k == moto->slot_occupied) continue;
    const SlotPosition& sp = Inventory::SlotPos(k);
    if (SlotMoto(*m, k) == moto->real_name && sp.at("box") == 0) engine::Instantiate("Slots/resaltar_slot", SlotCentre(sp));
  }
}

void DragDrop::OnPointerDrag() {
  ManagementApp* m = managementApp.get();
  ManagementMoto* moto = management_moto.get();
  if (!m || !moto || m->CheckTouchOnUI()) return;
  engine::Vec3 at = engine::GameInput().pointerWorldPosition();
  gameObject()->SetPosition({at.x, at.y, 0});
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
  for (engine::GameObject* highlight : engine::GameObject::FindGameObjectsWithTag("StickOut")) engine::Destroy(highlight);
  ManagementApp* m = managementApp.get();
  ManagementMoto* moto = management_moto.get();
  Inventory* board = inventory.get();
  if (!m || !moto || !board) return;
  if (m->CheckTouchOnUI()) {
    BackToPress();
    return;
  }
  engine::Collider2D* own = ColliderOf(gameObject());
  engine::GameObject* start_line_object = engine::GameObject::Find("start_line");
  engine::Collider2D* start_collider = ColliderOf(start_line_object);
  engine::Collider2D* end_collider = ColliderOf(engine::GameObject::Find("end_line"));

  // 1. Run: dropped on the start line once the guide has introduced running.
  if (m->GuideFlag("GuideRun") == 1 && !moto->running && engine::Physics2D::IsTouching(own, start_collider)) {
    StartLine* line = start_line_object->GetComponent<StartLine>();
    if (line && line->Check()) {
      engine::GameObject* copy = engine::Instantiate(gameObject());
      RunMotos(copy, line);
      board::ReportProgress("MotosRunning", 0, 0);
      m->DelayPointer();
      if (m->GuideFlag("GuideSprint") == 0) {
        // The sprint lesson: its dialogue, and a hand that follows the new copy.
        if (engine::GameObject* canvas = engine::GameObject::Find("Canvas_DIALOGUE")) {
          engine::GameObject* sprint_panel = nullptr;
          for (std::size_t i = 0; i < canvas->childCount(); ++i) {
            engine::GameObject* child = canvas->GetChild(i);
            if (child->name() == "Panel_Dialogue_Sprint") sprint_panel = child;
            else child->SetActive(false);
          }
          if (sprint_panel) {
            sprint_panel->SetActive(true);
            if (ManagementApp::links().guide_viewed) ManagementApp::links().guide_viewed(*canvas, "Sprint");
          }
        } else {
          if (engine::GameObject* run_panel = engine::GameObject::FindIncludingInactive("Panel_Dialogue_Run"))
            run_panel->SetActive(false);
          board::ShowDialogue("Panel_Dialogue_Sprint", "Sprint", true);
        }
        if (engine::GameObject* hand = board::NewPointerHand(copy->position())) {
          if (auto* movement = copy->GetComponent<Movement>()) movement->pointer_hand = hand;
          m->PointerTo(hand, "static", copy->position(), {0, 0, 0});
        }
      }
    }
    BackToPress();
    return;
  }

  // 2. Stop a run: a running moto released anywhere.
  if (moto->running) {
    EndRun(*moto, moto->slot_occupied);
    board::SetPartsSeeThrough(*gameObject(), false);
    m->DelayPointer();
    BackToPress();
    return;
  }

  // 3. Discard: sold in the bin for one lap's revenue (without the earning factor).
  if (garbage_collider && engine::Physics2D::IsTouching(own, garbage_collider.get())) {
    board->AccumulateMoney(moto->revenue_letter, moto->revenue_amount);
    const int id = gameObject()->GetInstanceID();
    Inventory::motos().Remove(id);
    if (moto->slot_occupied >= 1 && moto->slot_occupied <= ManagementApp::max_slots) {
      Inventory::SlotPos(moto->slot_occupied)["moto_id"] = 0;
      SetSlotMoto(*m, moto->slot_occupied, "");
    }
    engine::Destroy(gameObject());
    board->SetProgressBar(false);
    if (auto* bin = garbage_collider->gameObject()->GetComponent<Garbage>()) {
      bin->PlayDiscard();
      bin->CloseGarbage();
    }
    board::ReportProgress("RecycleMotos", 1, 0);
    return;
  }

  // 4. Dropped on the finishing line: show where runs start.
  if (engine::Physics2D::IsTouching(own, end_collider)) {
    engine::GameObject* arrow = start_line_object ? start_line_object->FindChild("start_line_3") : nullptr;
    if (arrow)
      if (engine::GameObject* hand = board::NewPointerHand()) m->PointerTo(hand, "dynamic", {position.x, position.y, 0}, arrow->position());
    m->DelayPointer();
    BackToPress();
    return;
  }

  // 5. Slots: the first unlocked slot the moto touches decides.
  for (int k = 1; k <= ManagementApp::max_slots; ++k) {
    SlotPosition& sp = Inventory::SlotPos(k);
    if (sp.at("active") != 1) continue;
    engine::GameObject* slot = engine::GameObject::Find(Inventory::slot_name() + "_" + FormatInt(k));
    if (!engine::Physics2D::IsTouching(ColliderOf(slot), own)) continue;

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
      const auto& models = m->list_motos;
      auto index = std::find(models.begin(), models.end(), moto->real_name) - models.begin();
      const bool last_model = index + 1 >= static_cast<long>(models.size());
      if (other_moto->real_name != moto->real_name || last_model) {
        Exchange(other, slot, sp, *other_moto);
        Settle(k);
        return;
      }
      if (other_moto->running) EndRun(*other_moto, k);
      StartCoroutine(MergeMotos(k, gameObject(), other, static_cast<int>(index)));
      m->DelayPointer();
      if (m->GuideFlag("GuideMerge") == 0) {
        m->guide["GuideMerge"] = 1;
        if (engine::GameObject* panel = engine::GameObject::Find("Panel_Dialogue_Merge")) {
          panel->SetActive(false);
          if (engine::GameObject* canvas = panel->parent()) {
            canvas->SetActive(false);
            if (ManagementApp::links().guide_viewed) ManagementApp::links().guide_viewed(*canvas, "Merge");
          }
        }
      }
      return;
    }
    if (sp.at("box") != 1) {
      const int old = moto->slot_occupied;
      if (old >= 1 && old <= ManagementApp::max_slots) {
        Inventory::SlotPos(old)["moto_id"] = 0;
        SetSlotMoto(*m, old, "");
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

void DragDrop::Settle(int k) {
  ManagementMoto* moto = management_moto.get();
  ManagementApp* m = managementApp.get();
  moto->slot_occupied = k;
  if (ManagementMoto* copy = MotoOf(moto->moto_running.get())) copy->slot_occupied = k;
  // A later press that the interface swallows keeps the press position: it must be this slot,
  // or a release away from the board would send the moto back onto the slot it left.
  position = gameObject()->position().xy();
  Inventory::SlotPos(k)["moto_id"] = static_cast<float>(gameObject()->GetInstanceID());
  SetSlotMoto(*m, k, moto->real_name);
}

void DragDrop::EndRun(ManagementMoto& moto, int k) {
  ManagementApp* m = managementApp.get();
  if (engine::GameObject* copy = moto.moto_running.get()) engine::Destroy(copy);
  moto.running = false;
  moto.moto_running.reset();
  ClearSlotRun(*m, k);
  if (StartLine* line = FindStartLine()) line->Take();
  RemoveIncome(*m, moto);
}

// ---- exchange, run, merge ----------------------------------------------------------------------

void DragDrop::Exchange(engine::GameObject* moto, engine::GameObject* slot, SlotPosition& slot_pos,
                        ManagementMoto& managementMoto) {
  ManagementApp* m = managementApp.get();
  ManagementMoto* dragged = management_moto.get();
  const int a = dragged->slot_occupied;
  const int b = static_cast<int>(std::find_if(Inventory::slots_pos().begin(), Inventory::slots_pos().end(),
                                              [&](const SlotPosition& sp) { return &sp == &slot_pos; }) -
                                 Inventory::slots_pos().begin()) +
                1;
  engine::GameObject* slot_a = engine::GameObject::Find(Inventory::slot_name() + "_" + FormatInt(a));
  moto->SetPosition(slot_a ? slot_a->position() : SlotCentre(Inventory::SlotPos(a)));
  if (auto* other_drag = moto->GetComponent<DragDrop>()) other_drag->position = moto->position().xy();
  managementMoto.slot_occupied = a;
  if (ManagementMoto* copy = MotoOf(managementMoto.moto_running.get())) copy->slot_occupied = a;
  gameObject()->SetPosition(slot->position());
  const int dragged_id = gameObject()->GetInstanceID();
  for (SlotPosition& sp : Inventory::slots_pos())
    if (SlotMotoId(sp) == dragged_id) sp["moto_id"] = slot_pos.at("moto_id");
  SetSlotMoto(*m, a, managementMoto.real_name);
  // A running moto's run entries go with it to its new slot, so the next start restores the
  // copy of the moto that really runs.
  if (a >= 1 && a <= ManagementApp::max_slots && b >= 1 && b <= ManagementApp::max_slots) {
    const int running_a = SlotMotoRunning(*m, a), running_b = SlotMotoRunning(*m, b);
    const SlotRun run_a = SlotRunEntries(*m, a), run_b = SlotRunEntries(*m, b);
    SetSlotMotoRunning(*m, a, running_b);
    SetSlotRunEntries(*m, a, run_b);
    SetSlotMotoRunning(*m, b, running_a);
    SetSlotRunEntries(*m, b, run_a);
  }
}

void DragDrop::RunMotos(engine::GameObject* moto, StartLine* startLine) {
  ManagementApp* m = managementApp.get();
  ManagementMoto* board_moto = management_moto.get();
  if (!moto || !startLine || !m || !board_moto) return;
  if (auto* movement = moto->GetComponent<Movement>()) movement->set_enabled(true);  // from the start of the track
  if (auto* drag = moto->GetComponent<DragDrop>()) {
    drag->set_enabled(false);
    engine::Destroy(drag);
  }
  moto->AddComponent<Sprint>();
  if (auto* animator = moto->GetComponent<engine::Animator>()) {
    animator->set_enabled(true);
    animator->speed = m->turbo_factor != 1 ? 5.0f : 3.0f;
  }
  board_moto->moto_running = moto;
  board_moto->running = true;
  if (m->turbo_factor > 1 && moto->childCount() > 0) {
    engine::GameObject* flames = moto->GetChild(0);
    flames->SetActive(true);
    if (auto* effect = flames->GetComponent<engine::ParticleSystem>()) effect->Play();
  }
  startLine->Put();
  SetSlotMotoRunning(*m, board_moto->slot_occupied, 1);
  AddIncome(*m, *board_moto);
  board::SetPartsSeeThrough(*gameObject(), true);
}

engine::Routine DragDrop::MergeMotos(int slot, engine::Ref<engine::GameObject> moto1,
                                     engine::Ref<engine::GameObject> moto2, int moto_index) {
  ManagementApp* m = managementApp.get();
  ManagementMoto* first = MotoOf(moto1.get());
  ManagementMoto* second = MotoOf(moto2.get());
  if (!m || !first || !second || moto_index + 1 >= static_cast<int>(m->list_motos.size())) co_return;
  SlotPosition& sp = Inventory::SlotPos(slot);
  const engine::Vec3 centre = SlotCentre(sp);
  moto1->SetPosition({centre.x - 0.5f, centre.y, 0});
  moto2->SetPosition({centre.x + 0.5f, centre.y, 0});
  if (auto* c = ColliderOf(moto1.get())) c->set_enabled(false);
  if (auto* c = ColliderOf(moto2.get())) c->set_enabled(false);

  // The new model takes the slot at once; the dragged moto's old slot is free from now on.
  engine::Ref<engine::GameObject> made = engine::Instantiate("Motos/" + m->list_motos[moto_index + 1], centre);
  ManagementMoto* made_moto = MotoOf(made.get());
  if (!made_moto) {
    engine::Log("MergeMotos: no template for " + m->list_motos[moto_index + 1]);
    co_return;
  }
  made->SetActive(false);
  const int old = first->slot_occupied;
  sp["moto_id"] = static_cast<float>(made->GetInstanceID());
  if (old >= 1 && old <= ManagementApp::max_slots) Inventory::SlotPos(old)["moto_id"] = 0;
  Inventory::motos().Add(made->GetInstanceID(), made.get());
  Inventory::motos().Remove(moto2->GetInstanceID());
  Inventory::motos().Remove(moto1->GetInstanceID());
  made_moto->slot_occupied = slot;
  made->SetPosition(centre);
  SetSlotMoto(*m, slot, made_moto->real_name);
  if (old >= 1 && old <= ManagementApp::max_slots) SetSlotMoto(*m, old, "");

  co_await engine::WaitRealtime(0.25);
  while (moto1 && moto2 && !Same(moto1->position(), moto2->position())) {
    co_await engine::WaitRealtime(0.02);
    if (!moto1 || !moto2) break;
    moto1->SetPosition(moto1->position() + engine::Vec3{0.1f, 0, 0});
    moto2->SetPosition(moto2->position() - engine::Vec3{0.1f, 0, 0});
  }

  // The introduction's merges (before "GuideWelcome") count nothing: they only show.
  if (m->GuideFlag("GuideWelcome") == 1) {
    m->mission_merge += 1;
    if (ManagementApp::links().SetFlagAlert) ManagementApp::links().SetFlagAlert(*m);
    m->merges_done += 1;
    board::ReportProgress("MergeMotos", 1, 0);
    board::ReportLeaderboard("leaderboard_mergers_made", m->merges_done);
  }

  std::string old_picture;
  if (moto2)
    if (auto* picture = moto2->GetComponent<engine::SpriteRenderer>()) old_picture = picture->sprite;
  if (made) {
    made->SetActive(true);
    if (ManagementApp::links().progress_at_merge) ManagementApp::links().progress_at_merge(*made, old_picture);
  }
  m->ShowParticle("Particle_Level", nullptr, 5, 0, 0, "", centre.x, centre.y);
  if (moto2) engine::Destroy(moto2.get());
  if (moto1) engine::Destroy(moto1.get());
  co_await engine::NextFrame();
}

}  // namespace game
