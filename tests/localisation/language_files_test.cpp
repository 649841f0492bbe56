// The shipped language files: each one must load, hold exactly the English keys, leave no text
// empty and keep every placeholder and number of the English text. With only the English file
// shipped these checks pass today; they guard every translation that is added later.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "localisation/language_table.h"
#include "localisation/localisation_fixture.h"
#include "localisation/localization_manager.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string and no error, so callers have to notice the
// missing content themselves. Binary mode hands over the bytes as stored, with no change to line
// endings.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The placeholders ("{0}") and numbers ("150", "10") of a text, with how often each occurs.
std::map<std::string, int> Markers(const std::string& text) {
  // The brace alternative takes a whole "{0}" as one marker, so the 0 inside it is not counted
  // again as a number. "3 screws buy 150 seconds." gives "3" once and "150" once.
  static const std::regex marker(R"(\{[^{}]*\}|[0-9]+)");
  std::map<std::string, int> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it)
    ++found[it->str()];
  return found;
}

/// What is wrong with a translation measured against the English table, one line per fault.
std::vector<std::string> TranslationProblems(const LocalizationData& english, const LocalizationData& other) {
  std::vector<std::string> problems;
  std::map<std::string, std::string> theirs;
  for (const auto& item : other.items) {
    // The first text of a repeated key is the one kept, and the marker comparison below uses it.
    // Emptiness is checked per item, so an empty repeat is reported as well.
    if (!theirs.emplace(item.key, item.value).second) problems.push_back("key twice: " + item.key);
    if (item.value.empty()) problems.push_back("empty text: " + item.key);
  }
  std::set<std::string> english_keys;
  for (const auto& item : english.items) {
    english_keys.insert(item.key);
    auto found = theirs.find(item.key);
    // Without a translated text there are no markers to compare, so a missing key counts as one
    // fault and not also as lost placeholders.
    if (found == theirs.end()) {
      problems.push_back("missing key: " + item.key);
      continue;
    }
    // Only losses count: a marker the translation adds is accepted. Reading a marker that is
    // absent inserts it with 0, so "3 Schrauben: 160 Sekunden." measured against 3 and 150 yields
    // 0 < 1 for "150" and one fault, while "160" itself goes unreported.
    std::map<std::string, int> kept = Markers(found->second);
    for (const auto& [marker, count] : Markers(item.value))
      if (kept[marker] < count) problems.push_back("\"" + marker + "\" lost in: " + item.key);
  }
  // The opposite direction of the loop above. A misspelt key such as "hud_shopp" therefore shows
  // up twice: once as the missing "hud_shop" and once as a key English does not have.
  for (const auto& [key, value] : theirs)
    if (!english_keys.count(key)) problems.push_back("key not in English: " + key);
  return problems;
}

LocalizationData Parsed(const std::string& text) {
  LocalizationData data;
  std::string error;
  // A failed parse is recorded but does not stop the test, because the fatal ASSERT macros cannot
  // be used in a function that returns a value. Callers may get a table without items and must
  // check for that where it matters.
  EXPECT_TRUE(ParseLocalizationData(text, data, error)) << error;
  return data;
}

LocalizationData English() {
  return Parsed(ReadFile(LanguageDir() / LocalizationFileName(LanguageCode("English"))));
}

/// Every file of the language folder: each one must be a language file the game can load.
std::vector<fs::path> ShippedLanguageFiles() {
  std::vector<fs::path> files;
  // The walk includes subfolders, so that a file put one level too deep is still listed and can be
  // reported by the naming test.
  for (const auto& entry : fs::recursive_directory_iterator(LanguageDir()))
    if (!entry.is_directory()) files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes failures appear in the same order on
  // each machine.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(LanguageFiles, TheCheckFindsEveryKindOfFaultInATranslation) {
  LocalizationData english = Parsed(LanguageFile(
      {{"ad_countdown", "Reward in {0} s"}, {"turbo_text", "3 screws buy 150 seconds."}, {"hud_shop", "Shop"}}));
  struct Case {
    const char* what;
    std::string translation;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"a faithful translation",
       LanguageFile({{"ad_countdown", "Belohnung in {0} s"}, {"turbo_text", "3 Schrauben: 150 Sekunden."}, {"hud_shop", "Laden"}}),
       {}},
      {"a missing and an extra key",
       LanguageFile({{"ad_countdown", "{0}"}, {"turbo_text", "3 150"}, {"hud_shopp", "Laden"}}),
       {"missing key: hud_shop", "key not in English: hud_shopp"}},
      {"an empty text and a repeated key",
       LanguageFile({{"ad_countdown", "{0}"}, {"turbo_text", "3 150"}, {"hud_shop", ""}, {"hud_shop", "Laden"}}),
       {"key twice: hud_shop", "empty text: hud_shop"}},
      {"a lost placeholder and a changed number",
       LanguageFile({{"ad_countdown", "Belohnung bald"}, {"turbo_text", "3 Schrauben: 160 Sekunden."}, {"hud_shop", "Laden"}}),
       {"\"{0}\" lost in: ad_countdown", "\"150\" lost in: turbo_text"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems = TranslationProblems(english, Parsed(c.translation));
    // Faults come out in the order the checker meets them, here "empty text" before "key twice",
    // while the table lists them the other way round. Sorting both sides compares which faults
    // were found, not when.
    std::sort(problems.begin(), problems.end());
    std::vector<std::string> expected = c.problems;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(problems, expected) << c.what;
  }
}

TEST(LanguageFiles, EveryShippedFileLoadsAndMatchesTheEnglishKeys) {
  LocalizationData english = English();
  ASSERT_FALSE(english.items.empty());
  std::vector<fs::path> files = ShippedLanguageFiles();
  // An empty folder would let the loop below pass without having checked anything.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    LocalizationData data;
    std::string error;
    // A file that does not parse ends the test, whereas content faults are added one by one so
    // that a single run shows them all. The English file passes through here too: compared with
    // itself it can still fail on a repeated key or an empty text.
    ASSERT_TRUE(ParseLocalizationData(ReadFile(file), data, error)) << error;
    for (const std::string& problem : TranslationProblems(english, data)) ADD_FAILURE() << problem;
  }
}

TEST(LanguageFiles, EveryFileIsNamedAfterACodeOfTheLanguageTable) {
  std::set<std::string> names;
  for (std::string_view code : LanguageCodes()) names.insert(LocalizationFileName(code));
  for (const fs::path& file : ShippedLanguageFiles())
    EXPECT_TRUE(file.parent_path() == LanguageDir() && names.count(file.filename().string()))
        << file << " would never be loaded";
}

TEST(LanguageFiles, EnglishHoldsEveryKeyTheGameAsksFor) {
  std::set<std::string> keys;
  // The loop binds to a data member of the returned temporary, which keeps the whole table alive
  // until the loop ends.
  for (const auto& item : English().items) keys.insert(item.key);
  for (const char* key : {"loading_connecting", "loading_notable", "loading_game", "conectar", "conectado", "velocidad",
                          "ingresos", "descuento", "incrementa_velocidad", "incrementa_ingresos", "incrementa_descuento"})
    EXPECT_TRUE(keys.count(key)) << key;
  // Every key is snake_case, or one of the game's Spanish keys above (also snake_case).
  static const std::regex snake("[a-z][a-z0-9]*(_[a-z0-9]+)*");
  // The whole key has to match: "hud_shop" passes, while "Hud", "hud_" and "hud__shop" do not.
  for (const auto& key : keys) EXPECT_TRUE(std::regex_match(key, snake)) << key;
}

TEST(LanguageFiles, TheKeyListDocumentFollowsTheEnglishFile) {
  // KEYS.md lists every key as a line "- `key` ..." in file order.
  std::vector<std::string> documented;
  std::istringstream lines(ReadFile(fs::path(TW_SOURCE_DIR) / "src" / "localisation" / "KEYS.md"));
  // The dot does not match a carriage return, and the file is read in binary, so the document
  // needs plain newline endings for its entries to be recognised.
  static const std::regex entry("^- `([^`]+)`.*");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, entry)) documented.push_back(m[1]);
  }
  std::vector<std::string> keys;
  for (const auto& item : English().items) keys.push_back(item.key);
  // Comparing lists instead of sets makes order and repeats count: a key documented in the wrong
  // place fails just like one left out.
  EXPECT_EQ(documented, keys);
}

}  // namespace
}  // namespace game::testing
