// Fuzz target for the cloud copy's reader: whatever bytes the cloud hands over, opening them must
// not crash or hang, and only a copy the store's own seal opens is taken. Input: the first byte
// picks the mode, the rest is
//   0  the cloud's bytes as they are
//   1  records sealed here as the game seals them (so the fuzzer reaches past the seal), then
//      opened; they must come back unchanged, and every cut of the copy must be refused
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "services/cloud_copy.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

/// The game's store with the build's password and salt, in a folder that is never there (nothing
/// is read or written).
const engine::SecurePrefs& Store() {
  static const std::unique_ptr<engine::SecurePrefs> store = [] {
    engine::BuildConfig config = engine::BuildConfig::Load(fs::path(TW_SOURCE_DIR) / "assets");
    return std::make_unique<engine::SecurePrefs>(fs::path("/nonexistent/cloud_copy_fuzz"), "settings.dat",
                                                 config.GetString("secure_store.password"),
                                                 config.GetString("secure_store.salt"));
  }();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  engine::Runtime runtime;  // a log of its own
  engine::Runtime* previous = engine::Runtime::MakeCurrent(&runtime);
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  const engine::SecurePrefs& store = Store();
  if (data[0] % 2 == 0) {
    const game::OpenedCloudCopy opened = game::OpenCloudCopy(store, input);
    Check(opened.problem != game::CloudCopyProblem::kNone || input.rfind("TWCS", 0) == 0);
    Check(opened.problem == game::CloudCopyProblem::kNone || opened.joined.empty());
  } else {
    const std::optional<std::string> sealed = game::SealCloudCopy(store, input);
    Check(sealed.has_value());
    const game::OpenedCloudCopy opened = game::OpenCloudCopy(store, *sealed);
    Check(opened.problem == game::CloudCopyProblem::kNone && opened.joined == input);
    for (std::size_t cut = 0; cut < sealed->size(); cut += 1 + sealed->size() / 64)
      Check(game::OpenCloudCopy(store, sealed->substr(0, cut)).problem != game::CloudCopyProblem::kNone);
  }
  engine::Runtime::MakeCurrent(previous);
  return 0;
}
