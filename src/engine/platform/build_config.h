// Per-build configuration values (store password and salt, ad keys, service identifiers, ...),
// read from config/build.json in the assets folder so that no such value is written in code.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// A missing or malformed build configuration, or a missing value; the message names the file
/// and the key.
class BuildConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BuildConfig {
 public:
  /// Reads `assets_dir`/config/build.json. Throws BuildConfigError when it is missing or not a
  /// JSON object.
  static BuildConfig Load(const std::filesystem::path& assets_dir);
  /// The configuration in `text`, read from `file` (named in messages); throws as Load does.
  static BuildConfig Parse(std::string_view text, std::filesystem::path file);

  /// The string at a dotted path such as "secure_store.password". Throws BuildConfigError when
  /// the path does not lead to a string.
  std::string GetString(std::string_view dotted_path) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  BuildConfig(std::filesystem::path file, std::shared_ptr<const nlohmann::json> root);

  std::filesystem::path file_;
  std::shared_ptr<const nlohmann::json> root_;
};

}  // namespace engine
