#include "events/frame_step.h"

#include "board/inventory.h"
#include "board/management_moto.h"
#include "board/movement.h"
#include "board/start_line.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "guide/dialogues.h"
#include "guide/pointer_hands.h"

namespace game {

namespace {

/// A panel is open when an active object of that name exists.
bool IsOpen(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }

bool CelebrationOpen() { return IsOpen("Panel_NewMoto") || IsOpen("Panel_NewLevel"); }

/// Timers are due when the game time has passed them; re-armed from the whole second now.
bool Due(int timer, double now) { return now > timer; }
int Rearm(double now, int period) { return static_cast<int>(now) + period; }

/// The world point of slot k's centre.
engine::Vec3 SlotPoint(int k) { return SlotCentre(Inventory::SlotPos(k)); }

/// A static pointer on the fixed marker `name`, unless it is showing already (or not there).
void StaticPointerOn(std::string_view name) {
  engine::GameObject* marker = engine::GameObject::Find(name);
  if (!marker) return;
  if (auto* image = marker->GetComponent<engine::Image>(); image && image->enabled()) return;
  PointerTo(marker, "static", marker->position(), {0, 0, 0});
}

/// The board motos of the registry, in registry order.
std::vector<ManagementMoto*> BoardMotos() {
  std::vector<ManagementMoto*> out;
  for (const auto& [id, moto] : Inventory::motos().entries())
    if (ManagementMoto* mm = MotoOf(moto.get())) out.push_back(mm);
  return out;
}

/// The first pair of two equal board motos, in registry order: a moving hand from the first to the
/// second. True when there was a pair.
bool MergeHint() {
  const std::vector<ManagementMoto*> motos = BoardMotos();
  for (ManagementMoto* a : motos)
    for (ManagementMoto* b : motos) {
      if (a == b || a->real_name != b->real_name) continue;
      if (engine::GameObject* hand = NewPointerHand()) PointerTo(hand, "dynamic", SlotPoint(a->slot_occupied), SlotPoint(b->slot_occupied));
      return true;
    }
  return false;
}

/// With room on the start line, a moving hand from the first board moto that does not run to the
/// start line. True when there was such a moto.
bool RunHint() {
  engine::GameObject* line_object = engine::GameObject::Find("start_line");
  auto* line = line_object ? line_object->GetComponent<StartLine>() : nullptr;
  if (!line || !line->Check()) return false;
  engine::GameObject* arrow = line_object->FindChild("start_line_3");
  if (!arrow) return false;
  for (ManagementMoto* moto : BoardMotos()) {
    if (moto->running) continue;
    if (engine::GameObject* hand = NewPointerHand()) PointerTo(hand, "dynamic", SlotPoint(moto->slot_occupied), arrow->position());
    return true;
  }
  return false;
}

/// A hand on the running copy of the first board moto that runs, to invite a sprint. True when a
/// moto runs.
bool SprintHint() {
  for (ManagementMoto* moto : BoardMotos()) {
    if (!moto->running) continue;
    engine::GameObject* copy = moto->moto_running.get();
    if (!copy) continue;
    engine::GameObject* hand = NewPointerHand();
    if (!hand) return true;
    if (auto* movement = copy->GetComponent<Movement>()) movement->pointer_hand = hand;
    PointerTo(hand, "static", copy->position(), {0, 0, 0});
    return true;
  }
  return false;
}

}  // namespace

EventRoll RollEvent(int roll, bool weather_introduced) {
  if (roll == 1) return {"Avispa", ""};
  if (roll <= 3) return {"Abeja", ""};
  if (roll == 4 || roll == 5) return {weather_introduced ? "" : "Mosquito", roll == 4 ? "Rain" : "Snow"};
  return {"Mosquito", ""};
}

void FrameStep::Update() {
  GameState* game = RunningGame();
  if (!game) return;
  const double now = engine::GameTime().time;
  const GuideFlags& flags = game->guide_flags;
  EventTimers& timers = game->timers;
  const int unlocked = game->progress.unlock_motos;

  // 1. The event timer: an insect wave or a weather event every 45 s once the insects are taught.
  if (Due(timers.next_insect, now) && flags.Flag("GuideInsects") == 1 && !CelebrationOpen()) {
    timers.next_insect = Rearm(now, timers.next_insect_secs);
    timers.meteorology_name = "";
    const int roll = engine::Runtime::Current().rng().Range(1, 11);  // 1..10
    const auto [insect, weather] = RollEvent(roll, flags.Flag("GuideMeteorology") != 0);
    if (flags.Flag("GuideMeteorology") == 1 && flags.Flag("GuideMeteorology2") == 0) {
      // The weather lesson: its event is rain, whatever the roll.
      timers.meteorology_name = "Rain";
      Hooks().events().StartMeteorology(*game);
    } else if (!insect.empty()) {
      timers.insect_reward = true;
      timers.insects.clear();
      Hooks().events().StartInsects(*game, insect);
    } else {
      timers.meteorology_name = weather;
      Hooks().events().StartMeteorology(*game);
    }
  }

  // 2. The interstitial timer: the advertising shows one at its next chance.
  if (Due(timers.next_interstitial, now)) {
    timers.show_interstitial = true;
    timers.next_interstitial = Rearm(now, timers.next_interstitial_secs);
  }

  const bool early_guide =
      flags.Flag("GuideWelcome") == 1 && flags.Flag("GuideInsects") == 0 && flags.Flag("GuideMenu") == 0;
  if (early_guide) {
    // 3.1 The early guide's dialogues and the hands on the controls it has just shown.
    if (!CelebrationOpen()) {
      if (flags.Flag("GuideStore") == 0 && unlocked >= 2) ShowDialogue("Panel_Dialogue_Store", "Store", true);
      if (flags.Flag("GuideStore") == 1 && flags.Flag("GuideStore2") == 0 && flags.Flag("GuideTurbo") != 1)
        StaticPointerOn("UIPointerHand_Shop");
      if (flags.Flag("GuideLastBuyed") == 1 && flags.Flag("GuideLastBuyed2") == 0 && flags.Flag("GuideTurbo") != 1)
        StaticPointerOn("UIPointerHand_LastBuyed");
      if (flags.Flag("GuideRun") == 0 && unlocked >= 3) {
        ShowDialogue("Panel_Dialogue_Run", "Run", true);
      } else if (flags.Flag("GuideTurbo") == 0 && unlocked >= 4) {
        ShowDialogue("Panel_Dialogue_Turbo", "Turbo", true);
        if (engine::GameObject* sprint = engine::GameObject::Find("Panel_Dialogue_Sprint")) sprint->SetActive(false);
      } else if (flags.Flag("GuideInsects") == 0 && unlocked >= 5) {
        ShowDialogue("Panel_Dialogue_Insects", "Insects", true);
        timers.next_insect = static_cast<int>(now) - 1;  // the first wave comes at the next frame
      }
      if (flags.Flag("GuideTurbo") == 1 && flags.Flag("GuideTurbo2") == 0) StaticPointerOn("UIPointerHand_Turbo");
    }
    // 3.2 Hints every 2 s while the player learns.
    if (Due(timers.next_pointer, now)) {
      timers.next_pointer = Rearm(now, 2);
      if (MergeHint()) return;
      if (flags.Flag("GuideRun") == 1 && RunHint()) return;
      if (unlocked >= 3) StaticPointerOn("UIPointerHand_LastBuyed");
    }
  } else if (Due(timers.next_pointer, now) && flags.Flag("GuideInsects") == 1) {
    // 4. Hints for the trained player, every `next_pointer_secs` of idleness.
    timers.next_pointer = Rearm(now, timers.next_pointer_secs);
    if (MergeHint()) return;
    if (RunHint()) return;
    if (!Hooks().board().CheckNoPossibleMovement()) {
      PointerTo(engine::GameObject::Find("UIPointerHand_Shop"), "static", {0, 0, 0}, {0, 0, 0});
      if (Hooks().turbo().TimeAmount() == 0)
        PointerTo(engine::GameObject::Find("UIPointerHand_Turbo"), "static", {0, 0, 0}, {0, 0, 0});
      if (SprintHint()) return;
    }
  }

  // 5. The device's back key leaves the game (a frame that placed a hint has returned above).
  if (engine::GameInput().GetKeyDown(engine::Key::Back)) engine::Runtime::Current().device().quit_requested = true;
}

}  // namespace game
