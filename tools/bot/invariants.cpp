/*
 * Compares what a running game holds in several places and returns one line of text for each
 * disagreement, and also measures live objects and resident memory. CheckInvariants selects the
 * runtime, finds its game and passes a single list through the digit, counter, board and record
 * checks, which append to it and go on after a broken rule. The board check joins slot tables,
 * registry and scene objects by moto id. The record check borrows the global money tables for a
 * moment and puts them back before returning.
 */
#include "invariants.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/catalogue.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/state/board_tables.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace bot {

using engine::GameObject;

namespace {

// Stops at the first digit out of range, so a damaged table adds one line and not one for every
// digit.
void CheckDigits(const game::LetterMoney& table, const char* what, std::vector<std::string>& broken) {
  for (std::size_t i = 0; i < table.digits().size(); ++i) {
    const int d = table.digits()[i];
    if (d < 0 || d > 999) {
      broken.push_back(std::string(what) + ": digit " + std::to_string(i) + " is " + std::to_string(d));
      return;
    }
  }
}

// The test is written as "not at least zero" because a NaN fails every comparison: `value < 0`
// would let it pass, while this form reports it.
void NotNegative(double value, const char* what, std::vector<std::string>& broken) {
  if (!(value >= 0)) broken.push_back(std::string(what) + " is " + std::to_string(value));
}

/// The board: each slot's table entry, its registry entry and the moto standing there agree.
void CheckBoard(const game::GameState& g, std::vector<std::string>& broken) {
  const auto& slots = game::Inventory::slots_pos();
  const auto& registry = game::Inventory::motos();
  // Ids whose object still exists. An entry with a dead reference is reported and left out, so a
  // slot that still names it is reported again below.
  std::set<int> registered;
  for (const auto& [id, ref] : registry.entries()) {
    if (!ref) {
      broken.push_back("registry: moto " + std::to_string(id) + " is gone from the scene");
      continue;
    }
    registered.insert(id);
  }
  // Counts the slots that should have a moto on the screen. It grows before the registry lookup,
  // so a slot whose moto is missing still counts.
  int standing = 0;
  // Slots are numbered from 1 but stored from 0, so slot 1 reads `slots[0]`. The loop ends at the
  // table's limit or the list's end, whichever comes first.
  for (int k = 1; k <= game::BoardTables::max_slots && k <= static_cast<int>(slots.size()); ++k) {
    const std::string name = game::SlotMoto(g.board, k);
    const auto& pos = slots[static_cast<std::size_t>(k - 1)];
    const int id = game::SlotMotoId(pos);
    const std::string where = "slot " + std::to_string(k);
    if (name.empty()) {
      if (id != 0) broken.push_back(where + ": no moto in the table but moto " + std::to_string(id) + " in its place");
      if (game::SlotMotoRunning(g.board, k) != 0) broken.push_back(where + ": empty yet marked running");
      continue;
    }
    if (game::SlotStatus(g.board, k) != 1) broken.push_back(where + ": holds " + name + " but is locked");
    // A box resting on its slot holds its moto in the table (a save keeps it as that moto).
    if (id == 0 && pos.count("box") && pos.at("box") == 1) continue;
    ++standing;
    if (!registered.count(id)) {
      broken.push_back(where + ": " + name + " (moto " + std::to_string(id) + ") is not in the registry");
      continue;
    }
    GameObject* moto = nullptr;
    for (const auto& [rid, ref] : registry.entries())
      if (rid == id) moto = ref.get();
    auto* mm = moto ? moto->GetComponent<game::ManagementMoto>() : nullptr;
    if (!mm) {
      broken.push_back(where + ": moto " + std::to_string(id) + " has no moto script");
      continue;
    }
    if (mm->real_name != name) broken.push_back(where + ": the table says " + name + ", the screen shows " + mm->real_name);
    if (mm->slot_occupied != k)
      broken.push_back(where + ": " + name + " thinks it stands on slot " + std::to_string(mm->slot_occupied));
    const engine::Vec3 centre = game::SlotCentre(pos), at = moto->position();
    // Depth is ignored and a small drift is allowed: an offset of (0.03, 0.03) is about 0.042 and
    // passes, while (0.04, 0.04) is about 0.057 and is reported.
    if (std::hypot(centre.x - at.x, centre.y - at.y) > 0.05f)
      broken.push_back(where + ": " + name + " stands away from its slot");
    const bool running = game::SlotMotoRunning(g.board, k) == 1;
    if (running != mm->running) broken.push_back(where + ": table and moto disagree on running");
    if (mm->running && !mm->moto_running) broken.push_back(where + ": running without a copy on the track");
  }
  // Catches registered motos that no slot names, which the loop over the slots cannot see: three
  // live entries against two occupied slots end up here.
  if (standing != static_cast<int>(registered.size()))
    broken.push_back("registry holds " + std::to_string(registered.size()) + " motos, the slots " + std::to_string(standing));
}

/// The saved records read back into a fresh state write the same records.
void CheckRecords(const game::GameState& g, engine::Runtime& process, std::vector<std::string>& broken) {
  game::ManagementAppStatics& statics = game::AppStatics();
  const std::string moto = game::BuildPrefsMoto(g), slot = game::BuildPrefsSlot(g), money = game::BuildPrefsMoney();
  // Read as a start reads them: the catalogue first, then the record over it.
  game::GameState copy;
  game::FillMotoCatalogue(copy.catalogue);
  game::ReadPrefsMoto(copy, moto);
  game::CompleteMotoTables(copy.catalogue);
  game::ReadPrefsSlot(copy, slot);
  // The money record is read into the global statics, not into `copy`, so the live tables are kept
  // aside first. The cast below assigns only the MoneyTables part back and leaves the other
  // statics alone.
  const game::MoneyTables held = statics;
  game::ReadPrefsMoney(money);
  const std::string money_again = game::BuildPrefsMoney();
  static_cast<game::MoneyTables&>(statics) = held;
  if (game::BuildPrefsMoto(copy) != moto) broken.push_back("records: \"moto\" reads back differently");
  if (game::BuildPrefsSlot(copy) != slot) broken.push_back("records: \"slot\" reads back differently");
  if (money_again != money) broken.push_back("records: \"money\" reads back differently");
  (void)process;
}

}  // namespace

std::vector<std::string> CheckInvariants(engine::Runtime& process) {
  std::vector<std::string> broken;
  // RunningGame and AppStatics take no runtime argument, so the one to be checked has to be made
  // current before they are called.
  engine::Runtime::MakeCurrent(&process);
  const game::GameState* g = game::RunningGame();
  if (!g) return broken;  // no game scene (loading): nothing to hold yet
  const game::ManagementAppStatics& s = game::AppStatics();
  CheckDigits(s.money_letters, "money", broken);
  CheckDigits(s.money_letters_total, "money ever earned", broken);
  CheckDigits(s.money_persec_letters, "income per second", broken);
  NotNegative(g->economy.screws_save, "screws", broken);
  NotNegative(g->economy.wheels_save, "wheels", broken);
  NotNegative(g->progress.level, "level", broken);
  NotNegative(g->progress.merges_done, "merges done", broken);
  NotNegative(g->progress.videos_seen, "videos seen", broken);
  NotNegative(g->progress.smashed_insects, "insects smashed", broken);
  NotNegative(g->progress.sprints_done, "sprints done", broken);
  NotNegative(g->rewards.mission_merge, "merge mission", broken);
  NotNegative(g->rewards.mission_watch, "video mission", broken);
  NotNegative(g->rewards.mission_smash, "insect mission", broken);
  CheckBoard(*g, broken);
  CheckRecords(*g, process, broken);
  return broken;
}

// Inactive objects count too, since the walk does not test for activity: a root with two children,
// one of which has a child of its own, gives 4.
std::size_t LiveObjects(engine::Runtime& process) {
  std::size_t n = 0;
  std::function<void(GameObject&)> count = [&](GameObject& g) {
    ++n;
    for (std::size_t i = 0; i < g.childCount(); ++i) count(*g.GetChild(i));
  };
  for (engine::Scene* scene : {process.scenes().activeScene(), process.persistentScene()})
    if (scene)
      for (const auto& root : scene->roots()) count(*root);
  return n;
}

// Each line is read as a key with its colon and then a number, so "VmRSS: 5120 kB" sets `rss_kib`
// to 5120. If the file cannot be opened the loop never runs and both figures stay 0.
Memory ProcessMemory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream in(line);
    std::string key;
    long value = 0;
    in >> key >> value;
    if (key == "VmRSS:") m.rss_kib = value;
    if (key == "VmHWM:") m.peak_kib = value;
  }
  return m;
}

}  // namespace bot
