#include "board/management_box.h"

#include <cmath>

#include "board/board_calls.h"
#include "board/inventory.h"
#include "board/slot_tables.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

engine::GameObject* FindDescendant(engine::GameObject* root, std::string_view name) {
  for (std::size_t i = 0; i < root->childCount(); ++i) {
    engine::GameObject* child = root->GetChild(i);
    if (child->name() == name) return child;
    if (engine::GameObject* found = FindDescendant(child, name)) return found;
  }
  return nullptr;
}

bool IsMotoName(std::string_view name) { return name.substr(0, 4) == "Moto"; }

}  // namespace

bool ManagementBox::Landed() const { return gameObject()->position() == position; }

engine::Routine ManagementBox::CheckFalling() {
  engine::GameObject* box = gameObject();
  while (!Landed()) {
    if (box->position().y > position.y) co_await engine::EndOfFrame();
    else box->SetPosition(position);
  }
  if (auto* body = box->GetComponent<engine::Rigidbody2D>()) {
    body->velocity = {0, 0};
    body->gravityScale = 0;
  }
  box->SetPosition(position);
  if (auto* collider = box->GetComponent<engine::Collider2D>()) collider->set_enabled(true);

  ManagementApp* m = ManagementApp::Find();
  // From here on a saved game holds the moto on its slot: an unopened box comes back as a moto.
  if (m && IsMotoName(moto_name)) SetSlotMoto(*m, moto_slot, moto_name);
  if (m && m->GuideFlag("GuideWelcome") == 1) {
    if (m->GuideFlag("GuideMerge") == 0) board::ShowDialogue("Panel_Dialogue_Merge", "Merge", false);
    if (m->GuideFlag("GuideRun") == 0) pointer = board::NewPointerHand({position.x, position.y - 0.4f, 0});
  }
  co_await engine::NextFrame();
}

void ManagementBox::Update() {
  const double now = engine::GameTime().time;
  if (!Landed()) {
    next_pointer = static_cast<int>(now) + 10;
    return;
  }
  if (now <= next_pointer) return;
  next_pointer = static_cast<int>(now) + next_pointer_secs;
  if (pointer) return;
  ManagementApp* m = ManagementApp::Find();
  engine::GameObject* hand = board::NewPointerHand();
  if (!m || !hand) return;
  pointer = hand;
  m->PointerTo(hand, "static", gameObject()->position(), {0, 0, 0});
}

void ManagementBox::OnPointerUp() {
  ManagementApp* m = ManagementApp::Find();
  Inventory* inventory = Inventory::Find();
  if (!m || !inventory || !Landed()) return;
  if (m->CheckTouchOnUI()) return;
  if (IsMotoName(moto_name)) {
    OpenBoxMoto();
  } else {
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_MoneyBox")) {
      const ManagementLinks& links = ManagementApp::links();
      if (links.show_banner) links.show_banner();
      // The money box pays the current undiscounted price of the newest unlocked model.
      float amount = m->moto_price[m->money_box + "Price"];
      std::string letter = m->moto_letter[m->money_box + "Letter"];
      if (amount >= 1000) {
        amount = std::round(amount / 1000 * 1000) / 1000;
        const LetterSequence& letters = ManagementApp::statics().final_letters;
        auto index = letters.IndexOf(letter);
        if (index && *index + 1 < letters.size()) letter = letters[*index + 1];
      }
      if (links.prepare_money_box_offer) links.prepare_money_box_offer(*panel, amount, letter);
      if (engine::GameObject* label = FindDescendant(panel, "Text_Revenue_MoneyBox"))
        if (auto* text = label->GetComponent<engine::Text>()) text->SetText(FormatFloat(amount) + " " + letter);
      panel->SetActive(true);
    }
    Inventory::SlotPos(moto_slot)["box"] = 0;
  }
  engine::Destroy(gameObject());
}

void ManagementBox::OpenBoxMoto() {
  if (Inventory* inventory = Inventory::Find()) inventory->OpenBox(moto_name, moto_slot);
  if (pointer) engine::Destroy(pointer.get());
  if (ManagementApp* m = ManagementApp::Find())
    m->ShowParticle("Particle_Moto_Open_Box", gameObject(), 0, 0, 0, "", 0, 0);
}

}  // namespace game
