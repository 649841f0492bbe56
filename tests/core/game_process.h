// Test helpers for the game manager: a process of its own (fresh statics) with a temporary data
// folder, the shipped build configuration, records written into its secure store before it
// starts, and the headless frame loop to start the game scene.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/catalogue.h"
#include "core/currencies.h"
#include "core/level.h"
#include "core/management_app.h"
#include "core/money.h"
#include "core/reports.h"
#include "core/saved_game.h"
#include "core/screen_fit.h"
#include "core/store_links.h"
#include "core/state/app_statics.h"
#include "core/subsystem_hooks.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/runtime.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "scenes/scenes.h"

namespace game::testing {

inline std::filesystem::path AssetsDir() { return std::filesystem::path(TW_SOURCE_DIR) / "assets"; }

/// Frames (50 s) that see a new install's animated introduction through, with time to spare:
/// nothing is saved before it has ended.
inline constexpr int kPastTheIntroduction = 50 * 60;

/// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw_core_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The game's secure store in `dir`, with the shipped password and salt.
inline std::unique_ptr<engine::SecurePrefs> OpenStore(const std::filesystem::path& dir) {
  engine::BuildConfig config = engine::BuildConfig::Load(AssetsDir());
  return std::make_unique<engine::SecurePrefs>(dir, std::string(engine::SecurePrefs::kDefaultFileName),
                                               config.GetString("secure_store.password"),
                                               config.GetString("secure_store.salt"));
}

/// One game process on a temporary data folder.
class GameProcess {
 public:
  explicit GameProcess(const std::filesystem::path& data_dir,
                       engine::UtcTime clock = engine::FromParts(2026, 12, 23, 10, 0, 0))
      : runtime_(std::make_unique<engine::Runtime>()) {
    runtime_->device().data_dir = data_dir;
    runtime_->device().assets_dir = AssetsDir();
    runtime_->clock() = engine::WallClock::Simulated(clock);
  }
  ~GameProcess() {
    if (runtime_) engine::Runtime::MakeCurrent(runtime_.get());
  }

  engine::Runtime& runtime() { return *runtime_; }
  ManagementAppStatics& statics() { return runtime_->Statics<ManagementAppStatics>(); }
  /// The subsystems of this process: a stand-in installed before Boot is kept.
  SubsystemHooks& hooks() { return runtime_->Statics<SubsystemHooks>(); }

  /// The step before the first scene, "Loading", then frames until "GameScene" has run one.
  /// False when it did not come up within 10 simulated seconds.
  bool Boot() {
    StartProcess(*runtime_);
    engine::HeadlessLoop loop(*runtime_);
    int frames_in_game = 0;
    return loop.RunUntil(
        [&] {
          if (runtime_->scenes().activeSceneName() != "GameScene") return false;
          return ++frames_in_game > 1;
        },
        600);
  }
  void RunFrames(int n) { engine::HeadlessLoop(*runtime_).RunFrames(static_cast<std::uint64_t>(n)); }

  ManagementApp* manager() {
    engine::Runtime::MakeCurrent(runtime_.get());
    return ManagementApp::Running();
  }
  /// The running game's state, or nullptr.
  GameState* game() {
    ManagementApp* m = manager();
    return m ? &m->state : nullptr;
  }
  bool Logged(std::string_view text) const { return runtime_->log().Contains(text); }
  std::string Record(std::string_view key) { return statics().prefs ? statics().prefs->GetString(key) : ""; }

 private:
  std::unique_ptr<engine::Runtime> runtime_;
};

/// Writes records into the store of `dir` before a process opens it.
inline void WriteRecords(const std::filesystem::path& dir, const std::map<std::string, std::string>& records) {
  auto store = OpenStore(dir);
  for (const auto& [key, value] : records) store->SetString(key, value);
  ASSERT_TRUE(store->Save());
}

/// A manager component in a process of its own, with no scene around it (for the record
/// readers and writers).
class DetachedManager {
 public:
  DetachedManager() : runtime_(std::make_unique<engine::Runtime>()) {
    object_ = engine::GameObject::Create("pista2");
    manager_ = object_->AddComponent<ManagementApp>();
  }
  /// The manager's game state.
  GameState& operator*() { return manager_->state; }
  GameState* operator->() { return &manager_->state; }
  ManagementApp& manager() { return *manager_; }
  engine::Runtime& runtime() { return *runtime_; }
  ManagementAppStatics& statics() { return runtime_->Statics<ManagementAppStatics>(); }
  SubsystemHooks& hooks() { return runtime_->Statics<SubsystemHooks>(); }
  bool Logged(std::string_view text) const { return runtime_->log().Contains(text); }

 private:
  std::unique_ptr<engine::Runtime> runtime_;
  engine::GameObject* object_ = nullptr;
  ManagementApp* manager_ = nullptr;
};

}  // namespace game::testing
