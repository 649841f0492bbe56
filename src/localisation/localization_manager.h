// The table of every text the player reads, key → text, in the device's language. One manager
// per run: created in the loading scene, it picks the language file when it is created, loads
// it at once and survives every later scene load. Labels ask it through LocalizedText; code
// asks it directly (LocalizationManager::instance()->GetLocalizedValue("loading_game")).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/ref.h"

namespace game {

/// One entry of a language file.
struct LocalizationItem {
  std::string key;
  std::string value;
};

/// A language file: {"items": [{"key": "...", "value": "..."}, ...]}.
struct LocalizationData {
  std::vector<LocalizationItem> items;
};

/// Reads a language file's text into `data`, items in file order. False, with `error` saying
/// what is wrong, when the text is not JSON or not of that shape (every key and value a string).
bool ParseLocalizationData(std::string_view json_text, LocalizationData& data, std::string& error);

/// The English file, which every other language falls back on, cannot be used; the message
/// names the file and what is wrong.
class LanguageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
/// Checks the English file of the language folder `lang_folder` (read, JSON of the language-file
/// shape, at least one text); throws LanguageFileError when the game could show no text at all.
void CheckFallbackLanguageFile(const std::filesystem::path& lang_folder);

class LocalizationManager final : public engine::Component {
  TW_COMPONENT(LocalizationManager)
 public:
  static constexpr std::string_view kMissingTextString = "Localized text not found";

  /// The manager of this run, or nullptr before the loading scene has made it.
  static LocalizationManager* instance();

  std::unordered_map<std::string, std::string> localizedText;
  /// Loading has finished, whether or not a table was read.
  bool isReady = false;
  /// What a key outside the table reads as.
  std::string missingTextString{kMissingTextString};
  /// The language file this run reads ("localizedText_pt-PT.json").
  std::string fileName;

  /// The table's text for `key`, or missingTextString (also while the table is still loading).
  std::string GetLocalizedValue(std::string_view key) const;
  bool GetIsReady() const { return isReady; }

  /// Reads "localizedText_" + code + ".json" straight from the language folder, replacing the
  /// table. Nothing in the game calls it; the manager loads through its own routine.
  void LoadLocalizedText(const std::string& file_name);

  /// Picks the language and starts loading; a language file that is missing or fails its check
  /// gives way to the English one (with a log line). A second manager removes itself.
  void Awake() override;

 private:
  /// Reads the language file, from the folder or through a resource request when the folder
  /// lies inside the installed package, then marks the table ready.
  engine::Routine LoadLocalizedTextRoutine(std::string file_name);
  /// Replaces the table with the file's items (the first of a repeated key wins); false when
  /// the text is empty or malformed. `log_prefix` starts every log line.
  bool FillTable(std::string_view json_text, std::string_view log_prefix);
};

/// The text of `key` in the device's language: "Localized text not found" when the key is not
/// in the table, or when there is no manager yet.
std::string LocalizedValue(std::string_view key);

/// The language folder of this run: the read-only data folder's "lang".
std::string LanguageFolder();

}  // namespace game
