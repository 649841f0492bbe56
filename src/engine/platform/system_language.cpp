#include "engine/platform/system_language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

// ISO 639 codes (two letters, and the old or three-letter forms some systems still report) with
// their English names. It names more languages than the game has texts for, so the log says which
// language a player's phone speaks even when the game falls back to English.
constexpr std::array<std::pair<std::string_view, std::string_view>, 44> kLanguages{{
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},
    {"id", "Indonesian"}, {"in", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
    {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"},  {"nl", "Dutch"},
    {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sh", "SerboCroatian"}, {"sk", "Slovak"},  {"sl", "Slovenian"},  {"sv", "Swedish"},
    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
  // "ll_CC.charset@modifier": drop the charset and modifier, then split language and the rest.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return "English";
  const std::size_t cut = locale.find_first_of("_-");
  const std::string language = Lower(locale.substr(0, cut));
  const std::string rest = cut == std::string_view::npos ? "" : Lower(locale.substr(cut + 1));
  if (language == "zh") {
    const bool traditional = rest == "tw" || rest == "hk" || rest == "mo" || rest.starts_with("hant");
    return traditional ? "Chinese (traditional)" : "Chinese (simplified)";
  }
  for (const auto& [code, name] : kLanguages)
    if (code == language) return std::string(name);
  return "Unknown";
}

std::string SystemLanguageFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageOfLocale(value);
  }
  return "English";
}

}  // namespace engine
