// Test helpers for the text table: a game process of its own whose assets folder is the real
// one except for the language files, which each test writes itself, and a bare process with
// only a manager (no scenes) for the loader's own cases.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game_process.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "localisation/localization_manager.h"

namespace game::testing {

inline std::filesystem::path LanguageDir() { return AssetsDir() / "lang"; }

/// An assets folder that links every part of the shipped one except "lang", which starts empty.
class TestAssets {
 public:
  TestAssets() {
    namespace fs = std::filesystem;
    fs::create_directories(lang());
    for (const auto& entry : fs::directory_iterator(AssetsDir()))
      if (entry.path().filename() != "lang") fs::create_directory_symlink(entry.path(), root() / entry.path().filename());
  }
  std::filesystem::path root() const { return dir_.path() / "assets"; }
  std::filesystem::path lang() const { return root() / "lang"; }
  /// Writes one language file ("localizedText_" + code + ".json") with this text.
  void Write(const std::string& code, const std::string& text) const {
    std::ofstream(lang() / ("localizedText_" + code + ".json"), std::ios::binary) << text;
  }
  /// Copies the shipped file of `code`.
  void CopyShipped(const std::string& code) const {
    std::filesystem::copy_file(LanguageDir() / ("localizedText_" + code + ".json"),
                               lang() / ("localizedText_" + code + ".json"));
  }

 private:
  TempDir dir_;
};

/// A JSON language file of these key/value pairs, in order.
inline std::string LanguageFile(const std::vector<std::pair<std::string, std::string>>& items) {
  std::string text = "{\"items\": [";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    text += "{\"key\": \"" + items[i].first + "\", \"value\": \"" + items[i].second + "\"}";
  }
  return text + "]}";
}

/// A process with nothing but a device: its language, and an assets folder.
class BareProcess {
 public:
  BareProcess(const std::string& language, const std::filesystem::path& assets)
      : runtime_(std::make_unique<engine::Runtime>()) {
    runtime_->device().system_language = language;
    runtime_->device().assets_dir = assets;
  }
  ~BareProcess() { engine::Runtime::MakeCurrent(runtime_.get()); }

  engine::Runtime& runtime() { return *runtime_; }
  /// A new object "LocalizationManager" with its manager (awake at once).
  LocalizationManager* CreateManager() {
    engine::Runtime::MakeCurrent(runtime_.get());
    return engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
  }
  void RunFrames(int n) { engine::HeadlessLoop(*runtime_).RunFrames(static_cast<std::uint64_t>(n)); }
  bool Logged(std::string_view text) const { return runtime_->log().Contains(text); }
  /// How many log lines contain `text`.
  int CountLogged(std::string_view text) const {
    int n = 0;
    for (const auto& line : runtime_->log().Lines()) n += line.find(text) != std::string::npos;
    return n;
  }

 private:
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace game::testing
