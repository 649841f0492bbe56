// Which language file a device reads: the device's system language (as the platform names it)
// picks a language code, and the code names the file "localizedText_" + code + ".json".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace game {

struct LanguageEntry {
  std::string_view system_language;  // "Portuguese", "Chinese (traditional)", ...
  std::string_view code;             // "pt-PT", "zh-TW", ...
};

/// The languages the game is translated into, in the table's order (24 names, 23 codes).
std::span<const LanguageEntry> LanguageTable();

/// The code for a system language; any language outside the table reads English ("en-GB").
std::string_view LanguageCode(std::string_view system_language);
/// True when the table names this system language (exact spelling, as the platform reports it).
bool IsInLanguageTable(std::string_view system_language);
/// The distinct codes of the table, in table order: one language file each.
std::span<const std::string_view> LanguageCodes();

/// The language file of a code: "localizedText_" + code + ".json".
std::string LocalizationFileName(std::string_view code);

/// Arabic and Hebrew: the languages whose labels are laid out right to left.
bool IsRightToLeftLanguage(std::string_view system_language);

}  // namespace game
