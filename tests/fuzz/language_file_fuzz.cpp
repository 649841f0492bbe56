// Fuzz target for the language files: whatever text a language file holds, the text table loads
// it or falls back to the English file, through the same routine as the game (here through the
// platform's resource requests, which hand over the input), and never crashes; every label then
// reads a text of one of the two files.
//
// Input: the first byte picks the device's language among the table's; the rest is its file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/device.h"
#include "localisation/language_table.h"
#include "localisation/localization_manager.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string english = ReadFile(std::filesystem::path(TW_SOURCE_DIR) / "assets/lang/localizedText_en-GB.json");
  const auto languages = game::LanguageTable();
  const std::string language(languages[data[0] % languages.size()].system_language);
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);

  engine::Runtime runtime;
  engine::Runtime::MakeCurrent(&runtime);
  engine::Device& device = runtime.device();
  device.system_language = language;
  device.assets_dir = "jar:file://fuzz.apk!/assets";  // a folder inside the package: read by requests
  // The device's file holds the input; the English file is the shipped one, unless the device's
  // language is English.
  const bool english_device = game::LanguageCode(language) == "en-GB";
  device.resource_request_handler = [&](std::shared_ptr<engine::ResourceRequest> request) {
    const bool english_url = request->url.find("localizedText_en-GB.json") != std::string::npos;
    request->Finish(english_url && !english_device ? english : file);
  };
  auto* manager = engine::GameObject::Create("LocalizationManager")->AddComponent<game::LocalizationManager>();
  engine::HeadlessLoop(runtime).RunFrames(3);
  if (!manager->GetIsReady()) __builtin_trap();
  // Another language always ends with texts: its own, or the English ones.
  if (!english_device && manager->localizedText.empty()) __builtin_trap();
  (void)manager->GetLocalizedValue("hud_shop");
  return 0;
}
