// The phone's system language as the game's language table names it ("German",
// "Chinese (traditional)"), read on a desktop from the POSIX locale settings.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The language of a POSIX locale name such as "de_DE.UTF-8", "pt_BR", "zh_TW.UTF-8" or
/// "sr@latin": its English name, with Chinese split by script or region ("zh_TW", "zh_HK" and
/// "zh_Hant" are traditional, other Chinese simplified). "C", "POSIX" and "" read as English; a
/// language this table does not know comes back as "Unknown", which the game treats like any
/// language it has no texts for.
std::string LanguageOfLocale(std::string_view locale);

/// The system language of this process: the first of LC_ALL, LC_MESSAGES and LANG that is set
/// and not empty (the order the C library itself uses for messages), through LanguageOfLocale.
std::string SystemLanguageFromEnvironment();

}  // namespace engine
