/*
 * Follows a text from the table to the label that shows it. Localize attaches a key, a format and
 * a number to an object; the text is written when the label starts, so a frame must run before it
 * can be checked, while SetFormat writes at once. For right-to-left languages a RightToLeftFixer
 * is added that sets direction and alignment. The later tests boot the whole game with extra
 * labels in its scene, to show what happens when a language file cannot be used. FillPlaceholders
 * is tested apart from all this, on plain strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui.h"
#include "localisation/localisation_fixture.h"
#include "localisation/localized_text.h"
#include "localisation/right_to_left_fixer.h"
#include "scenes/game_scene.h"

namespace game::testing {
namespace {

constexpr const char* kMissing = "Localized text not found";

/// A UI label under a canvas of its own, showing `scene_text` until it is localised.
engine::Text* MakeLabel(const std::string& name, const std::string& scene_text) {
  // A separate canvas makes it the label's root, so destroying that root clears away everything
  // this helper made.
  engine::GameObject* canvas = engine::CreateUiObject("Canvas_" + name, nullptr);
  canvas->AddComponent<engine::Canvas>();
  auto* text = engine::CreateUiObject(name, canvas)->AddComponent<engine::Text>();
  text->text = scene_text;
  return text;
}

// Gives each test a fresh assets folder with a three-key English table. "conectar" is left out on
// purpose of the table, so a label holding that key can only show "Connected" if another key was
// used to write it.
class LocalizedTextTest : public ::testing::Test {
 protected:
  LocalizedTextTest() {
    assets_.Write("en-GB", LanguageFile({{"count_screws", "screws"}, {"help_run", "Racing"}, {"conectado", "Connected"}}));
  }
  TestAssets assets_;
};

TEST_F(LocalizedTextTest, TheFourFormatsWhenTheLabelStarts) {
  struct Case {
    const char* format;
    int number;
    const char* key;
    const char* shown;
  };
  // The format is put around whatever the lookup returns, including the missing-text string:
  // number 20 with an unknown key shows "20 Localized text not found". Zero and negative numbers
  // are written like any other; 0 does not mean "no number".
  const Case cases[] = {
      {"", 0, "count_screws", "screws"},
      {"plain", 0, "count_screws", "screws"},  // any other word is plain too
      {"guide", 0, "help_run", "- Racing: "},
      {"number", 5, "count_screws", "5 screws"},
      {"number", 0, "count_screws", "0 screws"},
      {"number", -3, "count_screws", "-3 screws"},
      {"overwrite", 0, "conectado", "scene text"},  // keeps what the scene wrote
      {"", 0, "no_such_key", kMissing},
      {"number", 20, "no_such_key", "20 Localized text not found"},
      {"guide", 0, "no_such_key", "- Localized text not found: "},
  };
  BareProcess process("English", assets_.root());
  process.CreateManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.key);
    engine::Text* label = MakeLabel("Text_Label", "scene text");
    Localize(label, c.key, c.format, c.number);
    EXPECT_EQ(label->text, "scene text");  // nothing before the label starts
    process.RunFrames(1);
    EXPECT_EQ(label->text, c.shown);
    engine::Destroy(label->gameObject()->root());
    // The frame completes the destruction, so the next case can create objects of the same names
    // without meeting the old ones.
    process.RunFrames(1);
  }
}

TEST_F(LocalizedTextTest, WritingWithForce) {
  BareProcess process("English", assets_.root());
  process.CreateManager();
  struct Case {
    const char* format;
    bool force;
    const char* shown;
  };
  // Force matters only for "overwrite", the one format that otherwise leaves the label alone. The
  // "number" case shows 7 because SetFormat reuses the number given to Localize.
  const Case cases[] = {
      {"overwrite", true, "Connected"},
      {"overwrite", false, "before"},
      {"", true, "Connected"},
      {"number", true, "7 Connected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.force ? " forced" : ""));
    engine::Text* label = MakeLabel("Button_Services", "before");
    LocalizedText* localized = Localize(label, "conectar", c.format, 7);
    // Puts a known text back, so that whatever is read below was either written by SetFormat or
    // left alone by it.
    label->text = "before";
    localized->SetFormat("conectado", c.force);
    // No frame has run since the label was made: SetFormat must write immediately and not wait for
    // the label to start.
    EXPECT_EQ(label->text, c.shown);
    EXPECT_EQ(localized->key, "conectar");  // the label's own key stays
    engine::Destroy(label->gameObject()->root());
    process.RunFrames(1);
  }
}

TEST_F(LocalizedTextTest, AWorldTextTakesTheTextWhenThereIsNoUiText) {
  BareProcess process("English", assets_.root());
  process.CreateManager();
  engine::GameObject* popup = engine::GameObject::Create("Text_Popup");
  auto* world_text = popup->AddComponent<engine::TextMesh>();
  world_text->text = "+5";
  Localize(popup, "count_screws", "number", 5);
  engine::GameObject* bare = engine::GameObject::Create("Nothing_To_Show");
  // An object with neither kind of text has nothing to write to. It must get through its start
  // without failing and without gaining a fixer.
  Localize(bare, "count_screws");
  process.RunFrames(1);
  EXPECT_EQ(world_text->text, "5 screws");
  EXPECT_EQ(bare->GetComponent<RightToLeftFixer>(), nullptr);
}

TEST(LocalizedTextDevices, ArabicAndHebrewLabelsGetTheRightToLeftFixer) {
  struct Case {
    const char* language;
    const char* code;
    const char* value;
    bool fixed;
  };
  // Two of the left-to-right cases are there to catch a wrong test for direction: Finnish is
  // outside the table and reads English, and Greek has a script of its own but still runs left to
  // right.
  const Case cases[] = {
      {"Arabic", "ar", "مفك", true},
      {"Hebrew", "iw-IL", "ברגים", true},
      {"English", "en-GB", "screws", false},
      {"Finnish", "en-GB", "screws", false},
      {"Greek", "el-GR", "βίδες", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TestAssets assets;
    assets.Write(c.code, LanguageFile({{"count_screws", c.value}}));
    BareProcess process(c.language, assets.root());
    process.CreateManager();
    engine::Text* number_label = MakeLabel("Text_Number", "");
    // Set explicitly so that both outcomes can be seen: mirrored to Right for Arabic and Hebrew,
    // untouched for the others.
    number_label->alignment = engine::TextAlign::Left;
    Localize(number_label, "count_screws", "number", 5);
    engine::Text* kept_label = MakeLabel("Text_Kept", "12 500");
    // "overwrite" keeps the scene's text, yet the fixer is still expected on this label: the
    // reading direction concerns the label, whoever wrote its text.
    Localize(kept_label, "count_screws", "overwrite");
    process.RunFrames(1);

    // The words stay in the order they are written; the renderer puts them in display order.
    EXPECT_EQ(number_label->text, std::string("5 ") + c.value);
    EXPECT_EQ(kept_label->text, "12 500");
    EXPECT_EQ(number_label->gameObject()->GetComponent<RightToLeftFixer>() != nullptr, c.fixed);
    EXPECT_EQ(kept_label->gameObject()->GetComponent<RightToLeftFixer>() != nullptr, c.fixed);
    if (c.fixed) {
      EXPECT_EQ(number_label->direction, engine::TextDirection::RightToLeft);
      EXPECT_EQ(number_label->alignment, engine::TextAlign::Right);  // the left-hand side mirrored
      // Digits alone keep their order ("12 500", not "500 12"), still on the right-hand side.
      EXPECT_EQ(kept_label->direction, engine::TextDirection::Auto);
      EXPECT_EQ(kept_label->alignment, engine::TextAlign::TopRight);
      // Writing the label again does not add a second fixer.
      number_label->gameObject()->GetComponent<LocalizedText>()->SetFormat("count_screws", true);
      EXPECT_EQ(number_label->gameObject()->GetComponents<RightToLeftFixer>().size(), 1u);
    } else {
      // The same two properties must be exactly as they were before the label started.
      EXPECT_EQ(number_label->direction, engine::TextDirection::Auto);
      EXPECT_EQ(number_label->alignment, engine::TextAlign::Left);
    }
  }
}

/// The real loading scene and game scene, with two labels of the test added to the game scene.
void BuildGameSceneWithLabels() {
  BuildGameScene();
  engine::GameObject* canvas = engine::CreateUiObject("Canvas_LocalisationTest", nullptr);
  canvas->AddComponent<engine::Canvas>();
  auto* sector = engine::CreateUiObject("Text_Sector_Screws", canvas)->AddComponent<engine::Text>();
  Localize(sector, "count_screws", "number", 5);
  auto* services = engine::CreateUiObject("Text_Services", canvas)->AddComponent<engine::Text>();
  services->text = "Level 7";
  Localize(services, "conectar", "overwrite");
}

TEST(LocalizedTextInTheGame, LabelsOfTheGameSceneReadTheTableTheLoadingSceneLoaded) {
  TempDir data;
  GameProcess process(data.path());
  // Registering under the game scene's own name puts this builder in its place. It has to happen
  // before Boot, which goes on to build that scene.
  process.runtime().scenes().Register("GameScene", BuildGameSceneWithLabels);
  ASSERT_TRUE(process.Boot());
  // No frame is run here: by the time Boot returns, the labels have already started and the table
  // has been loaded.
  EXPECT_EQ(engine::FindUi<engine::Text>("Text_Sector_Screws")->text, "5 screws");
  engine::Text* services = engine::FindUi<engine::Text>("Text_Services");
  EXPECT_EQ(services->text, "Level 7");
  services->gameObject()->GetComponent<LocalizedText>()->SetFormat("conectado", true);
  EXPECT_EQ(services->text, "Connected");
}

// Without its English texts, which every language falls back on, the game could show no text at
// all: it does not start, and says which file is at fault.
TEST(LocalizedTextInTheGame, WithoutAUsableEnglishFileTheGameDoesNotStartAndNamesTheFile) {
  struct Case {
    const char* what;
    const char* english;  // nullptr: no file
    const char* message;
  };
  // A valid file with an empty list is refused too, since it would leave the game just as wordless
  // as no file. The messages are only beginnings; after "not a language file: " the reason may
  // follow, which is why the check below searches instead of comparing.
  const Case cases[] = {
      {"no language file at all", nullptr, "localizedText_en-GB.json: cannot be read (missing or empty)"},
      {"an empty English file", "", "localizedText_en-GB.json: cannot be read (missing or empty)"},
      {"English file not JSON", "{\"items\": [", "localizedText_en-GB.json: not a language file: "},
      {"English file without texts", "{\"items\": []}", "localizedText_en-GB.json: holds no texts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    TestAssets assets;  // every asset but the language files
    if (c.english) assets.Write("en-GB", c.english);
    GameProcess process(data.path());
    // The process starts out with the shipped assets, so the folder has to be swapped before Boot
    // reads the language files.
    process.runtime().device().assets_dir = assets.root();
    process.runtime().scenes().Register("GameScene", BuildGameSceneWithLabels);
    try {
      process.Boot();
      // Reached only if Boot did not throw. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "the game started";
    } catch (const LanguageFileError& e) {
      // The message starts with the file name, so joining it to the folder yields the full path
      // followed by the reason. The error must therefore say where the file lies, not just what it
      // is called.
      EXPECT_NE(std::string(e.what()).find((assets.lang() / c.message).string()), std::string::npos) << e.what();
    }
  }
}

// A language file that is missing or fails its check gives way to the English one: the labels
// read English, never the missing-text string.
TEST(LocalizedTextInTheGame, AnUnusableLanguageFileShowsTheEnglishTexts) {
  // Empty, cut off, items that are no list, a list without items, and null for no file at all.
  // Each one has to lead to the same log line and the same English labels.
  const char* const broken[] = {"", "{\"items\": [{\"key\": \"count_screws\"", "{\"items\": 5}", "{\"items\": []}", nullptr};
  for (const char* content : broken) {
    SCOPED_TRACE(content ? content : "no file");
    TempDir data;
    TestAssets assets;
    // The shipped English file is needed here, because without it the game would refuse to start
    // before any fallback could be seen.
    assets.CopyShipped("en-GB");
    if (content) assets.Write("de-DE", content);
    GameProcess process(data.path());
    process.runtime().device().assets_dir = assets.root();
    process.runtime().device().system_language = "German";
    process.runtime().scenes().Register("GameScene", BuildGameSceneWithLabels);
    ASSERT_TRUE(process.Boot());
    EXPECT_TRUE(process.Logged("LoadLocalizedText -> localizedText_de-DE.json cannot be used; the texts are shown in English"));
    EXPECT_EQ(engine::FindUi<engine::Text>("Text_Sector_Screws")->text, "5 screws");
    // Keeps the game running for a while after the fallback, to show that it stays in its scene
    // and does not merely reach it.
    process.RunFrames(60);
    EXPECT_EQ(process.runtime().scenes().activeSceneName(), "GameScene");
  }
}

TEST(FillPlaceholders, ValuesGoIntoNumberedPlaceholders) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
    const char* filled;
  };
  // The number in the braces selects the value, not its position in the text: with the values 10
  // and 3, "{1} of {0}" becomes "3 of 10". A placeholder may repeat, and braces that are empty,
  // hold no number or are never closed stay as they are.
  const Case cases[] = {
      {"Reward in {0} s", {"5"}, "Reward in 5 s"},
      {"{1} of {0}", {"10", "3"}, "3 of 10"},
      {"{0}{0}", {"ab"}, "abab"},
      {"Reward in {1} s", {"5"}, "Reward in {1} s"},  // no value: left as it is
      {"{} {x} {0", {"5"}, "{} {x} {0"},
      {"no placeholder", {"5"}, "no placeholder"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillPlaceholders(c.text, c.values), c.filled) << c.text;
}

}  // namespace
}  // namespace game::testing
