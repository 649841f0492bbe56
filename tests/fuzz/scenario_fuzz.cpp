// Fuzz target for the scenario parser and runner: whatever a scenario file holds, the runner
// reports each line as run or failed and never crashes, on a small scene of its own (a canvas with
// a button, a label and a scroll view, a world object) whose records live in memory.
//
// Files that ask for more than 30 s of simulated time in all (advance, frames, drags, moves,
// scrolls, slow cloud reads) are left out: their cost is the time they ask for, not a fault.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/ui.h"
#include "scenario/scenario_runner.h"

namespace {

namespace fs = std::filesystem;

/// The records of the scene's store, shared by its processes.
std::map<std::string, std::string>& Records() {
  static std::map<std::string, std::string> records;
  return records;
}

struct FuzzProcess {
  bool loaded = false;
  std::uint64_t loaded_frame = 0;
};

void BuildScene() {
  engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr);
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* button = engine::CreateUiObject("Button", canvas);
  button->GetComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
  auto* image = button->AddComponent<engine::Image>();
  button->AddComponent<engine::Button>()->targetGraphic = image;
  engine::GameObject* label = engine::CreateUiObject("Text", canvas);
  label->AddComponent<engine::Text>()->text = "hello";
  engine::GameObject* world = engine::GameObject::Create("Thing");
  world->AddComponent<engine::BoxCollider2D>();
}

/// Seconds of simulated time the file asks for, at least (infinity for a number that is not finite).
double AskedSeconds(const std::string& text) {
  double total = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string error;
    auto words = scenario::SplitWords(line, error);
    if (!words || words->empty()) continue;
    const std::vector<std::string>& w = *words;
    auto number = [&](std::size_t at, double scale) {
      if (at >= w.size()) return;
      const double v = std::strtod(w[at].c_str(), nullptr);
      total += std::isfinite(v) ? std::fabs(v) * scale : INFINITY;
    };
    if (w[0] == "advance") number(1, 1);
    else if (w[0] == "frames") number(1, 1.0 / 60);
    else if (w[0] == "drag") number(3, 1), total += 0.3;
    else if (w[0] == "move") number(2, 1), total += 0.3;
    else if (w[0] == "scroll") total += 12;
    else if (w[0] == "services" && w.size() > 2 && w[1] == "read") number(3, 1);
    else if (w[0] == "boot") total += 1;
    else total += 1.0 / 60;
  }
  return total;
}

scenario::Host FuzzHost() {
  scenario::Host host;
  host.start = [](engine::Runtime& runtime, const scenario::World&, const fs::path&) {
    runtime.scenes().Register("Fuzz", BuildScene);
    runtime.scenes().AddSceneLoadedListener([&runtime](const std::string&) {
      runtime.Statics<FuzzProcess>().loaded = true;
      runtime.Statics<FuzzProcess>().loaded_frame = runtime.time().frameCount;
    });
    runtime.scenes().LoadSceneAsync("Fuzz");
  };
  host.ready = [](engine::Runtime& runtime) {
    const FuzzProcess& p = runtime.Statics<FuzzProcess>();
    return p.loaded && runtime.time().frameCount > p.loaded_frame;
  };
  host.read_record = [](engine::Runtime*, const fs::path&, const std::string& key) -> std::optional<std::string> {
    auto it = Records().find(key);
    return it == Records().end() ? std::string() : it->second;
  };
  host.write_record = [](const fs::path&, const std::string& key, const std::string& value) {
    Records()[key] = value;
    return true;
  };
  return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (AskedSeconds(text) > 30) return 0;
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "scenario_fuzz_XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  const fs::path file = folder / "fuzz.scn";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  Records().clear();
  std::ostringstream out;
  const int status = scenario::RunScenarios(FuzzHost(), file, folder / "data", out);
  if (status != 0 && status != 1) __builtin_trap();
  if (out.str().find(" passed, ") == std::string::npos) __builtin_trap();
  return 0;
}
