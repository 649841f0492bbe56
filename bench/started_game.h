// A started game scene of a trained player's saved game, for the benchmarks that time the game's
// step on a board (headless, the shipped assets). The saved game lives on a memory file system
// (/dev/shm, else TW_BENCH_DIR or the temporary folder), so saves cost the game's own work only.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/inventory.h"
#include "core/management_app.h"
#include "core/state/app_statics.h"
#include "core/state/services_statics.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "scenes/scenes.h"

namespace bench {

namespace fs = std::filesystem;

/// A fresh folder named after `name` on a memory file system.
inline fs::path MemoryFolder(const std::string& name) {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (const char* chosen = std::getenv("TW_BENCH_DIR")) base = chosen;
  std::string pattern = (base / ("tw_" + name + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

/// Every guide step done, the weather taught, so nothing of the guide stops or covers the game.
inline std::string TrainedPlayer(int unlocked_motos) {
  return "GuideWelcome:1|GuideRun:1|GuideSprint:1|GuideSprint2:1|GuideMerge:1|GuideStore:1|GuideStore2:1|"
         "GuideLastBuyed:1|GuideLastBuyed2:1|GuideWheels:1|GuideScrews:1|GuideInsects:1|GuideInsects2:1|"
         "GuideTurbo:1|GuideTurbo2:1|GuideMenu:1|GuideGarbage:1|GuideMission:1|GuideRoulette:1|"
         "GuideMeteorology:1|GuideMeteorology2:1|UnlockMotos:" +
         std::to_string(unlocked_motos) + "|Level:14";
}

/// A slot record: slots 1..`unlocked` open, slot k holding "Moto" + (8 + k) for k ≤ `motos`
/// (no two alike, so nothing merges), every line open.
inline std::string SlotRecord(int unlocked, int motos) {
  std::string out;
  for (int k = 1; k <= 15; ++k) {
    const std::string slot = "Slot" + std::to_string(k);
    if (k > 1) out.append("|");
    out.append(slot).append("Status:").append(k <= unlocked ? "1" : "0");
    if (k <= motos) out.append("|").append(slot).append("Moto:Moto").append(std::to_string(8 + k));
  }
  for (int n = 1; n <= 10; ++n) out.append("|Line").append(std::to_string(n)).append("Status:1");
  return out;
}

/// The moto record of a player who has made every model up to "Moto" + `last`.
inline std::string DiscoveredUpTo(int last) {
  std::string out;
  for (int i = 2; i <= 42; ++i) {
    if (i > 2) out.append("|");
    out.append("Moto").append(std::to_string(i)).append("Status:").append(i <= last ? "1" : "0");
  }
  return out;
}

/// The game scene started on a trained player's saved game with models up to `discovered` made
/// and the board of `slot_record`, with no games-services account.
struct StartedGame {
  StartedGame(const std::string& name, int discovered, const std::string& slot_record) : folder(MemoryFolder(name)) {
    runtime.device().data_dir = folder;
    runtime.device().assets_dir = fs::path(TW_SOURCE_DIR) / "assets";
    game::StartProcess(runtime);
    auto& prefs = *game::AppStatics().prefs;
    prefs.SetString("others", TrainedPlayer(discovered));
    prefs.SetString("moto", DiscoveredUpTo(discovered));
    prefs.SetString("slot", slot_record);
    engine::HeadlessLoop(runtime).RunUntil([&] { return runtime.scenes().activeSceneName() == "GameScene"; }, 600);
    engine::HeadlessLoop(runtime).RunFrames(2);
    manager = game::ManagementApp::Running();
    board = game::Inventory::Find();
    game::ServicesScriptStatics::Current().services_run = 2;
  }
  ~StartedGame() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Frames(int n) { engine::HeadlessLoop(runtime).RunFrames(static_cast<std::uint64_t>(n)); }
  engine::Vec2 Screen(engine::Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world).xy(); }
  void Pointer(engine::PointerPhase phase, engine::Vec3 world) { runtime.input().QueuePointer({phase, 0, Screen(world)}); }

  /// Sends the first ten motos of the board to the start line, one every 0.9 s, so that they
  /// spread round the track.
  void StartTenRuns() {
    const engine::Vec3 start_line{1.575f, -1.2f, 0};
    for (int k = 1; k <= 10; ++k) {
      const game::SlotPosition& sp = game::Inventory::SlotPos(k);
      const engine::Vec3 from{sp.at("slot_x"), sp.at("slot_y"), 0};
      Pointer(engine::PointerPhase::Down, from);
      Frames(1);
      for (int i = 1; i <= 12; ++i) {
        Pointer(engine::PointerPhase::Move, from + (start_line - from) * (static_cast<float>(i) / 12));
        Frames(1);
      }
      Pointer(engine::PointerPhase::Up, start_line);
      Frames(54);
    }
  }

  fs::path folder;
  engine::Runtime runtime;
  game::ManagementApp* manager = nullptr;
  game::Inventory* board = nullptr;
};

}  // namespace bench
