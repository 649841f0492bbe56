// Fuzz target for the saved-game readers and the device/cloud chooser: whatever bytes a record
// holds, reading it must not crash or hang, must leave the money tables normalised on the game's
// letter sequence, and what the game then writes must read back to the same records.
//
// Input: the first byte picks what the rest is fed to (its low three bits) and whether the
// written records are read back in a second process (its top bit; that costs ten times more,
// so it runs for a share of the inputs only); the rest is the record text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "core/management_app.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

using namespace game;

/// The records a game would save now (no store involved).
std::string Written(const GameState& g) {
  return BuildPrefsMoto(g) + "#" + BuildPrefsSlot(g) + "#" + BuildPrefsMoney() + "#" + BuildPrefsOthers(g) + "#" +
         BuildPrefsServices();
}

/// Reads the five records the way the scene start does.
void ReadAll(GameState& g, std::string_view moto, std::string_view slot, std::string_view money,
             std::string_view others, std::string_view services, engine::UtcTime now) {
  ReadPrefsServices(services);
  FillMotoCatalogue(g.catalogue);
  ReadPrefsMoto(g, moto);
  RepairMotoStatus(g, CompleteMotoTables(g.catalogue));
  ReadPrefsSlot(g, slot);
  ReadPrefsMoney(money);
  ReadPrefsOthers(g, others, now);
  CompleteEquipment(g.catalogue, g.economy);
  CompleteGuide(g.guide_flags);
  CompleteFidelityDays(g.catalogue, g.rewards);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int selector = data[0] % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  // A process of its own for every input: fresh statics and an empty log.
  engine::Runtime runtime;
  const engine::UtcTime now = engine::FromParts(2027, 1, 1, 0, 30, 0);
  runtime.clock() = engine::WallClock::Simulated(now);
  auto* manager = engine::GameObject::Create("pista2")->AddComponent<ManagementApp>();
  GameState& m = manager->state;

  switch (selector) {
    case 0: ReadAll(m, text, "", "", "", "", now); break;
    case 1: ReadAll(m, "", text, "", "", "", now); break;
    case 2: ReadAll(m, "", "", text, "", "", now); break;
    case 3: ReadAll(m, "", "", "", text, "", now); break;
    case 4: ReadAll(m, "", "", "", "", text, now); break;
    case 5: ReadAll(m, text, text, text, text, text, now); break;
    default: {
      // The joined string, as the cloud would hand it over, against a device play time taken from
      // the text's length.
      const double device_play_time = static_cast<double>(text.size() % 1000) * 1.5;
      SaveSourceChoice choice = ChooseSaveSource(text, device_play_time);
      if (!choice.cloud) return 0;
      Check(choice.records.size() == 4);
      ReadAll(m, choice.records[0], choice.records[1], choice.records[2], choice.records[3], "", now);
      break;
    }
  }

  const ManagementAppStatics& s = AppStatics();
  Check(s.final_letters.size() == 682);
  Check(s.money_letters.size() == 682 && s.money_letters_total.size() == 682);
  for (int d : s.money_letters.digits()) Check(d >= 0 && d <= 999);
  for (int d : s.money_letters_total.digits()) Check(d >= 0 && d <= 999);
  Check(m.board.slot_status.size() >= 15 && m.board.line_status.size() >= 10);
  Check(std::isfinite(m.economy.velocity_factor) && std::isfinite(m.economy.earning_factor) && std::isfinite(s.play_time));
  Check(m.rewards.total_minutes >= 0);

  if ((data[0] & 0x80) == 0) return 0;
  // What the game writes from this state reads back to the same records, in a new process.
  const std::string moto = BuildPrefsMoto(m), slot = BuildPrefsSlot(m), money = BuildPrefsMoney(),
                    others = BuildPrefsOthers(m), services = BuildPrefsServices();
  const std::string first = moto + "#" + slot + "#" + money + "#" + others + "#" + services;
  {
    engine::Runtime again;
    again.clock() = engine::WallClock::Simulated(now);
    auto* reread = engine::GameObject::Create("pista2")->AddComponent<ManagementApp>();
    ReadAll(reread->state, moto, slot, money, others, services, now);
    Check(Written(reread->state) == first);
  }
  engine::Runtime::MakeCurrent(&runtime);
  return 0;
}
