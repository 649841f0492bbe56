// Fuzz target for config/build.json: any text either gives a configuration whose values are
// read without crashing, or a BuildConfigError naming the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/build_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    engine::BuildConfig config = engine::BuildConfig::Parse(text, "build.json");
    for (const char* key : {"secure_store.password", "secure_store.salt", "store_links.google",
                            "games_services.leaderboards.leaderboard_levels", "", ".", "a..b"}) {
      try {
        (void)config.GetString(key);
      } catch (const engine::BuildConfigError& e) {
        if (std::string_view(e.what()).find("build.json") == std::string_view::npos) __builtin_trap();
      }
    }
  } catch (const engine::BuildConfigError& e) {
    if (std::string_view(e.what()).find("build.json") == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
