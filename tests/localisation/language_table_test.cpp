/*
 * Pins down the lookup from the platform's language name to a file code, and the facts other code
 * derives from it: table membership, file name and reading direction. A name outside the table
 * still gets a usable code, en-GB, so only IsInLanguageTable can tell a real English device from a
 * fallback.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "localisation/language_table.h"

namespace game {
namespace {

TEST(LanguageTable, SystemLanguagesPickTheirCodes) {
  struct Case {
    const char* language;
    const char* code;
    bool in_table;
  };
  const Case cases[] = {
      {"Portuguese", "pt-PT", true},
      {"English", "en-GB", true},
      {"Chinese", "zh-CN", true},
      {"Chinese (simplified)", "zh-CN", true},
      {"Chinese (traditional)", "zh-TW", true},
      {"Hebrew", "iw-IL", true},
      {"Arabic", "ar", true},
      {"Thai", "th", true},
      {"Norwegian", "no-NO", true},
      {"Finnish", "en-GB", false},  // outside the table: English
      {"Unknown", "en-GB", false},
      {"", "en-GB", false},
      {"portuguese", "en-GB", false},  // the platform's own spelling only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageCode(c.language), c.code) << c.language;
    EXPECT_EQ(IsInLanguageTable(c.language), c.in_table) << c.language;
  }
}

TEST(LanguageTable, TwentyThreeCodesEachWithItsOwnFile) {
  // There is one more language than there are codes because "Chinese" and "Chinese (simplified)"
  // both read zh-CN.
  EXPECT_EQ(LanguageTable().size(), 24u);
  std::set<std::string> codes;
  for (std::string_view code : LanguageCodes()) {
    EXPECT_FALSE(code.empty());
    codes.insert(std::string(code));
  }
  EXPECT_EQ(codes.size(), 23u);
  // The set above drops repeats; the same size here shows that the list itself names no code
  // twice.
  EXPECT_EQ(LanguageCodes().size(), 23u);
  // Every language of the table reads one of these codes.
  for (const LanguageEntry& entry : LanguageTable()) EXPECT_TRUE(codes.count(std::string(entry.code)));
  EXPECT_EQ(LocalizationFileName("pt-PT"), "localizedText_pt-PT.json");
}

TEST(LanguageTable, OnlyArabicAndHebrewReadRightToLeft) {
  for (const LanguageEntry& entry : LanguageTable()) {
    // Walking the whole table means a newly added right-to-left language fails here until this
    // condition names it too.
    bool rtl = entry.system_language == "Arabic" || entry.system_language == "Hebrew";
    EXPECT_EQ(IsRightToLeftLanguage(entry.system_language), rtl) << entry.system_language;
  }
  EXPECT_FALSE(IsRightToLeftLanguage("Persian"));  // outside the table: read as English
}

}  // namespace
}  // namespace game
