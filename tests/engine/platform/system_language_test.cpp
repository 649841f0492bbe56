/*
 * Checks how a locale name becomes a language name, and which environment variable supplies that
 * name. One test runs a table of locale names through LanguageOfLocale. The other changes LC_ALL,
 * LC_MESSAGES and LANG in the process environment and reads SystemLanguageFromEnvironment after
 * each step, so its steps build on one another and their order matters.
 */
#include "engine/platform/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

TEST(SystemLanguage, LocaleNamesReadAsTheLanguageTablesNames) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"de_DE.UTF-8", "German"},
      {"pt_BR", "Portuguese"},
      {"ar_EG.UTF-8", "Arabic"},
      {"he_IL", "Hebrew"},
      {"iw", "Hebrew"},
      {"nb_NO.UTF-8", "Norwegian"},
      {"zh_CN.UTF-8", "Chinese (simplified)"},
      {"zh_SG", "Chinese (simplified)"},
      {"zh", "Chinese (simplified)"},
      {"zh_TW.UTF-8", "Chinese (traditional)"},
      {"zh_HK", "Chinese (traditional)"},
      {"zh-Hant-TW", "Chinese (traditional)"},
      {"sr@latin", "Unknown"},
      {"fi_FI", "Finnish"},  // a language without texts: the game falls back to English
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"EN_gb", "English"},
  };
  // The streamed locale names the failing row, and EXPECT_EQ lets the remaining rows still run.
  for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(SystemLanguage, TheFirstSetVariableOfLcAllLcMessagesAndLangDecides) {
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  ::setenv("LC_MESSAGES", "", 1);  // set but empty: skipped
  ::unsetenv("LC_ALL");
  EXPECT_EQ(SystemLanguageFromEnvironment(), "French");
  ::setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
  EXPECT_EQ(SystemLanguageFromEnvironment(), "Korean");
  ::setenv("LC_ALL", "th_TH.UTF-8", 1);
  // LANG and LC_MESSAGES still hold French and Korean here, so Thai shows that LC_ALL outranks
  // both.
  EXPECT_EQ(SystemLanguageFromEnvironment(), "Thai");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANG");
  EXPECT_EQ(SystemLanguageFromEnvironment(), "English");
}

}  // namespace
}  // namespace engine
