/*
 * Maps a device's language name to a language code by a linear search of one constant table, and
 * builds the file name from that code. The list of distinct codes is derived from the same table
 * at compile time, so the two cannot drift apart.
 */
#include "localisation/language_table.h"

#include <array>

namespace game {

namespace {

constexpr std::array<LanguageEntry, 24> kLanguages{{
    {"Arabic", "ar"},
    {"Catalan", "ca"},
    {"Chinese", "zh-CN"},
    {"Chinese (simplified)", "zh-CN"},
    {"Chinese (traditional)", "zh-TW"},
    {"Dutch", "nl-NL"},
    {"English", "en-GB"},
    {"French", "fr-FR"},
    {"German", "de-DE"},
    {"Greek", "el-GR"},
    {"Hebrew", "iw-IL"},
    {"Indonesian", "id"},
    {"Italian", "it-IT"},
    {"Japanese", "ja-JP"},
    {"Korean", "ko-KR"},
    {"Norwegian", "no-NO"},
    {"Polish", "pl-PL"},
    {"Portuguese", "pt-PT"},
    {"Russian", "ru-RU"},
    {"Spanish", "es-ES"},
    {"Swedish", "sv-SE"},
    {"Thai", "th"},
    {"Turkish", "tr-TR"},
    {"Vietnamese", "vi"},
}};

constexpr std::string_view kDefaultCode = "en-GB";

// Every code once, in the order the table first names it.
constexpr std::array<std::string_view, 23> kCodes = [] {
  // 24 names less one repeated code gives 23. One more distinct code without a larger size would
  // index past the end and stop the build; too large a size would leave empty codes at the end.
  std::array<std::string_view, 23> codes{};
  std::size_t n = 0;
  for (const LanguageEntry& entry : kLanguages) {
    bool seen = false;
    // Only the n filled slots are compared. At "Chinese (simplified)" n is 3 and codes[2] already
    // holds "zh-CN", so n stays 3 and "zh-TW" lands in codes[3].
    for (std::size_t i = 0; i < n; ++i) seen = seen || codes[i] == entry.code;
    if (!seen) codes[n++] = entry.code;
  }
  return codes;
}();

}  // namespace

std::span<const LanguageEntry> LanguageTable() { return kLanguages; }

std::string_view LanguageCode(std::string_view system_language) {
  for (const LanguageEntry& entry : kLanguages)
    if (entry.system_language == system_language) return entry.code;
  return kDefaultCode;
}

bool IsInLanguageTable(std::string_view system_language) {
  for (const LanguageEntry& entry : kLanguages)
    if (entry.system_language == system_language) return true;
  return false;
}

std::span<const std::string_view> LanguageCodes() { return kCodes; }

std::string LocalizationFileName(std::string_view code) {
  return "localizedText_" + std::string(code) + ".json";
}

// Takes the system name, not the code: "ar" gives false.
bool IsRightToLeftLanguage(std::string_view system_language) {
  return system_language == "Arabic" || system_language == "Hebrew";
}

}  // namespace game
