/*
 * Brings a box down onto its slot and turns a tap on it into a moto or a money offer. CheckFalling
 * waits out the fall, puts the box at `position` and enables its collider; Update and OnPointerUp
 * then rely on Landed, which compares the object with that same point. The landing lesson and the
 * timed hint share `pointer`, so no second hand is made while one is still there.
 */
#include "board/management_box.h"

#include <cmath>

#include "board/board_calls.h"
#include "board/inventory.h"
#include "core/number_text.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "guide/lessons.h"
#include "guide/pointer_hands.h"
#include "ui/effects.h"
#include "ui/touch_on_ui.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

bool IsMotoName(std::string_view name) { return name.substr(0, 4) == "Moto"; }

}  // namespace

bool ManagementBox::Landed() const { return gameObject()->position() == position; }

engine::Routine ManagementBox::CheckFalling() {
  engine::GameObject* box = gameObject();
  while (!Landed()) {
    // A step of the fall can carry the box past its slot: with a landing height of 2 and the box
    // at 1.8, the else branch puts it on the landing point and the next loop test ends the wait.
    if (box->position().y > position.y) co_await engine::EndOfFrame();
    else box->SetPosition(position);
  }
  // With its speed and gravity left on, the body would move off the landing point, and Landed
  // would turn false again and block the tap.
  if (auto* body = box->GetComponent<engine::Rigidbody2D>()) {
    body->velocity = {0, 0};
    body->gravityScale = 0;
  }
  box->SetPosition(position);
  if (auto* collider = box->GetComponent<engine::Collider2D>()) collider->set_enabled(true);

  GameState* game = RunningGame();
  // From here on a saved game holds the moto on its slot: an unopened box comes back as a moto.
  if (game && IsMotoName(moto_name)) SetSlotMoto(game->board, moto_slot, moto_name);
  if (game)
    if (engine::GameObject* hand = BoxLandedLesson(game->guide_flags, position)) pointer = hand;
  co_await engine::NextFrame();
}

void ManagementBox::Update() {
  const double now = engine::GameTime().time;
  if (!Landed()) {
    // Moves along with the fall, so the wait counts from the landing: a box last seen falling at
    // 42.7 gets its first hint after 52.
    next_pointer = static_cast<int>(now) + 10;
    return;
  }
  if (now <= next_pointer) return;
  next_pointer = static_cast<int>(now) + next_pointer_secs;
  if (pointer) return;
  engine::GameObject* hand = NewPointerHand();
  if (!RunningGame() || !hand) return;
  pointer = hand;
  PointerTo(hand, "static", gameObject()->position(), {0, 0, 0});
}

void ManagementBox::OnPointerUp() {
  GameState* game = RunningGame();
  Inventory* inventory = Inventory::Find();
  if (!game || !inventory || !Landed()) return;
  if (CheckTouchOnUI()) return;
  if (IsMotoName(moto_name)) {
    OpenBoxMoto();
  } else {
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_MoneyBox")) {
      Hooks().ads().ShowBanner();
      // The money box pays the current undiscounted price of the newest unlocked model.
      const std::string& model = game->progress.money_box;
      float amount = game->catalogue.moto_price[model + "Price"];
      std::string letter = game->catalogue.moto_letter[model + "Letter"];
      if (amount >= 1000) {
        // For example, 1234.4 rounds to 1234 and becomes 1.234 in the letter that follows.
        amount = std::round(amount / 1000 * 1000) / 1000;
        const LetterSequence& letters = AppStatics().final_letters;
        auto index = letters.IndexOf(letter);
        if (index && *index + 1 < letters.size()) letter = letters[*index + 1];
      }
      Hooks().panels().PrepareMoneyBoxOffer(*panel, amount, letter);
      if (engine::GameObject* label = board::FindBelow(*panel, "Text_Revenue_MoneyBox"))
        if (auto* text = label->GetComponent<engine::Text>()) text->SetText(FormatFloat(amount) + " " + letter);
      panel->SetActive(true);
    }
    Inventory::SlotPos(moto_slot)["box"] = 0;
  }
  // Comes last because OpenBoxMoto still passes this object to the particle effect.
  engine::Destroy(gameObject());
}

void ManagementBox::OpenBoxMoto() {
  if (Inventory* inventory = Inventory::Find()) inventory->OpenBox(moto_name, moto_slot);
  if (pointer) engine::Destroy(pointer.get());
  if (RunningGame()) ShowParticle("Particle_Moto_Open_Box", gameObject(), 0, 0, 0, "", 0, 0);
}

}  // namespace game
