/*
 * Reads a JSON file into an immutable tree and looks up strings in it by dotted path. Load only
 * fetches the text; Parse does the checking, so both ways in report errors alike. Copies of a
 * BuildConfig share one tree.
 */
#include "engine/platform/build_config.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

BuildConfig::BuildConfig(std::filesystem::path file, std::shared_ptr<const nlohmann::json> root)
    : file_(std::move(file)), root_(std::move(root)) {}

BuildConfig BuildConfig::Load(const std::filesystem::path& assets_dir) {
  std::filesystem::path file = assets_dir / "config" / "build.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BuildConfigError("build configuration " + file.string() + ": cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), std::move(file));
}

BuildConfig BuildConfig::Parse(std::string_view text, std::filesystem::path file) {
  // With exceptions off, a syntax error yields a discarded value. It must be tested before
  // is_object(), which is false for it too and would give the wrong message.
  auto root = std::make_shared<nlohmann::json>(
      nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false));
  if (root->is_discarded())
    throw BuildConfigError("build configuration " + file.string() + ": not valid JSON");
  if (!root->is_object())
    throw BuildConfigError("build configuration " + file.string() + ": not a JSON object");
  return BuildConfig(std::move(file), std::move(root));
}

std::string BuildConfig::GetString(std::string_view dotted_path) const {
  auto error = [&](std::string_view what) {
    return BuildConfigError("build configuration " + file_.string() + ": key \"" +
                            std::string(dotted_path) + "\" " + std::string(what));
  };
  const nlohmann::json* node = root_.get();
  std::string_view rest = dotted_path;
  // Each turn goes one level down: "secure_store.password" finds "secure_store" in the root, then
  // "password" inside it. A key that itself contains a dot cannot be reached.
  while (true) {
    const std::size_t dot = rest.find('.');
    const std::string part(rest.substr(0, dot));
    if (!node->is_object()) throw error("is missing");
    const auto it = node->find(part);
    if (it == node->end()) throw error("is missing");
    node = &*it;
    // This must come before the prefix is cut: npos + 1 wraps to 0, so the last part would be
    // looked up again inside its own value.
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  // Numbers and booleans are refused here, not converted to text.
  if (!node->is_string()) throw error("is not a string");
  return node->get<std::string>();
}

}  // namespace engine
