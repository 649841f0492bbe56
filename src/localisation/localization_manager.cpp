#include "localisation/localization_manager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "localisation/language_table.h"

namespace game {

namespace {

/// The run's manager; a restart's new loading scene finds it here and removes its own.
struct LocalizationStatics {
  engine::Ref<LocalizationManager> instance;
};

LocalizationStatics& Statics() { return engine::Runtime::Current().Statics<LocalizationStatics>(); }

/// The whole file as text; "" when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "";  // a folder, a pipe, a device
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string CountText(std::size_t n) { return std::to_string(n); }

}  // namespace

// ---- language files ------------------------------------------------------------------------------

void from_json(const nlohmann::json& j, LocalizationItem& item) {
  j.at("key").get_to(item.key);
  j.at("value").get_to(item.value);
}

void from_json(const nlohmann::json& j, LocalizationData& data) { j.at("items").get_to(data.items); }

bool ParseLocalizationData(std::string_view json_text, LocalizationData& data, std::string& error) {
  try {
    LocalizationData parsed = nlohmann::json::parse(json_text.begin(), json_text.end()).get<LocalizationData>();
    data = std::move(parsed);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

void CheckFallbackLanguageFile(const std::filesystem::path& lang_folder) {
  const std::filesystem::path path = lang_folder / LocalizationFileName(LanguageCode("English"));
  const std::string text = ReadTextFile(path);
  if (text.empty()) throw LanguageFileError(path.string() + ": cannot be read (missing or empty)");
  LocalizationData data;
  std::string error;
  if (!ParseLocalizationData(text, data, error)) throw LanguageFileError(path.string() + ": not a language file: " + error);
  if (data.items.empty()) throw LanguageFileError(path.string() + ": holds no texts");
}

// ---- the manager ---------------------------------------------------------------------------------

LocalizationManager* LocalizationManager::instance() { return Statics().instance.get(); }

std::string LocalizedValue(std::string_view key) {
  const LocalizationManager* manager = LocalizationManager::instance();
  return manager ? manager->GetLocalizedValue(key) : std::string(LocalizationManager::kMissingTextString);
}

std::string LanguageFolder() { return (engine::Runtime::Current().device().assets_dir / "lang").string(); }

void LocalizationManager::Awake() {
  LocalizationStatics& statics = Statics();
  if (statics.instance && statics.instance.get() != this) {
    // The loading scene of a restart makes a manager again; the run keeps its first one.
    engine::Destroy(gameObject());
    return;
  }
  statics.instance = this;
  engine::DontDestroyOnLoad(gameObject());

  const std::string& language = engine::Runtime::Current().device().system_language;
  engine::Log("SystemLanguage: " + (IsInLanguageTable(language) ? language : std::string("Other language")));
  fileName = LocalizationFileName(LanguageCode(language));
  StartCoroutine(LoadLocalizedTextRoutine(fileName));
}

std::string LocalizationManager::GetLocalizedValue(std::string_view key) const {
  auto found = localizedText.find(std::string(key));
  return found != localizedText.end() ? found->second : missingTextString;
}

engine::Routine LocalizationManager::LoadLocalizedTextRoutine(std::string file_name) {
  localizedText = {};
  // The device's language, then English when that file cannot be used: a label shows English
  // rather than the missing-text string.
  const std::string english = LocalizationFileName(LanguageCode("English"));
  std::vector<std::string> files = {file_name};
  if (file_name != english) files.push_back(english);
  for (const std::string& name : files) {
    const std::string path = (std::filesystem::path(LanguageFolder()) / name).string();
    engine::Log("Localized text file: " + path);

    std::string json_text;
    if (path.find("://") != std::string::npos) {
      // Inside the installed package (Android): only the platform's resource request reaches it.
      engine::Log("LoadLocalizedText -> Android");
      std::shared_ptr<engine::ResourceRequest> request = engine::Runtime::Current().device().RequestResource(path);
      // A named awaiter, not a temporary: g++ 12 with the address sanitizer destroys the captures
      // of a lambda made inside a co_await expression twice, and the request's count with them.
      engine::WaitUntil answered([request] { return request->isDone(); });
      co_await answered;
      if (!request->error.empty()) engine::Log("LoadLocalizedTextOnAndroid -> " + request->error);
      json_text = request->text;
    } else {
      engine::Log("LoadLocalizedText -> Editor/IOS");
      json_text = ReadTextFile(path);
    }

    if (FillTable(json_text, "LoadLocalizedTextOnAndroid")) break;
    if (name != english) engine::Log("LoadLocalizedText -> " + name + " cannot be used; the texts are shown in English");
  }
  isReady = true;
}

void LocalizationManager::LoadLocalizedText(const std::string& file_name) {
  localizedText = {};
  const std::filesystem::path path = std::filesystem::path(LanguageFolder()) / file_name;
  FillTable(ReadTextFile(path), "LoadLocalizedText");
  isReady = true;
}

bool LocalizationManager::FillTable(std::string_view json_text, std::string_view log_prefix) {
  const std::string prefix(log_prefix);
  localizedText = {};
  if (json_text.empty()) {
    engine::Log(prefix + " -> Cannot find file!");
    return false;
  }
  LocalizationData data;
  std::string error;
  if (!ParseLocalizationData(json_text, data, error)) {
    // A damaged file reads like a missing one: every label shows the missing-text string.
    engine::Log(prefix + " -> Cannot read file: " + error);
    return false;
  }
  if (data.items.empty()) {
    engine::Log(prefix + " -> The file holds no texts");
    return false;
  }
  std::set<std::string> repeated;
  for (LocalizationItem& item : data.items) {
    auto [where, added] = localizedText.try_emplace(item.key, std::move(item.value));
    if (!added && repeated.insert(item.key).second)
      engine::Log(prefix + " -> Key \"" + item.key + "\" appears more than once; the first is kept");
  }
  engine::Log(prefix + " -> Dictionary contains: " + CountText(localizedText.size()) + " entries");
  return true;
}

}  // namespace game
