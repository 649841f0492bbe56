/*
 * Follows the text table from the device language to a looked-up string: the language picks a file
 * name, the file is read directly from a plain folder or through a resource request from a
 * packaged one, and the parsed items fill localizedText for GetLocalizedValue. Loading begins as
 * soon as the manager component is added, so a test sets language, assets folder and request
 * handler before CreateManager. Outcomes are read from the manager's state and from the log, whose
 * wording is therefore part of what is tested. One test boots the real game to cover the manager's
 * life across scenes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "localisation/localisation_fixture.h"
#include "localisation/localization_manager.h"

namespace game::testing {
namespace {

constexpr const char* kMissing = "Localized text not found";

TEST(LocalizationManager, TheDeviceLanguageChoosesTheFile) {
  TestAssets assets;
  assets.CopyShipped("en-GB");
  assets.Write("pt-PT", LanguageFile({{"hud_shop", "Loja"}}));
  struct Case {
    const char* language;
    const char* log_line;
    const char* file;
    const char* shop;
  };
  // Finnish and traditional Chinese both end with English texts, but by different routes. Finnish
  // is outside the language table, so the English file is chosen from the start; traditional
  // Chinese is in it, so fileName stays localizedText_zh-TW.json although the texts come from
  // en-GB.
  const Case cases[] = {
      {"English", "SystemLanguage: English", "localizedText_en-GB.json", "Shop"},
      {"Portuguese", "SystemLanguage: Portuguese", "localizedText_pt-PT.json", "Loja"},
      {"Finnish", "SystemLanguage: Other language", "localizedText_en-GB.json", "Shop"},
      // No such file here: the English texts stand in.
      {"Chinese (traditional)", "SystemLanguage: Chinese (traditional)", "localizedText_zh-TW.json", "Shop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Each case gets its own process, and the instance check below proves that the manager of the
    // previous case no longer counts as the current one.
    BareProcess process(c.language, assets.root());
    LocalizationManager* manager = process.CreateManager();
    ASSERT_EQ(LocalizationManager::instance(), manager);
    EXPECT_TRUE(process.Logged(c.log_line));
    EXPECT_EQ(manager->fileName, c.file);
    EXPECT_TRUE(process.Logged("Localized text file: " + (assets.lang() / c.file).string()));
    EXPECT_TRUE(process.Logged("LoadLocalizedText -> Editor/IOS"));
    // A plain folder is read at once: ready before the first frame.
    EXPECT_TRUE(manager->GetIsReady());
    EXPECT_EQ(manager->GetLocalizedValue("hud_shop"), c.shop);
    EXPECT_EQ(manager->GetLocalizedValue("no_such_key"), kMissing);
  }
}

TEST(LocalizationManager, AMissingEmptyOrDamagedFileLeavesAnEmptyTable) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file at all
    const char* error_line;
  };
  // An absent file and an empty one give the same error line; content that is present but
  // malformed gives another. One bad item rejects the whole file: in the case with the value 5,
  // the correct "hud_shop" before it is not kept either.
  const Case cases[] = {
      {"no file", nullptr, "LoadLocalizedTextOnAndroid -> Cannot find file!"},
      {"empty file", "", "LoadLocalizedTextOnAndroid -> Cannot find file!"},
      {"not JSON", "{\"items\": [{\"key\": \"hud_shop\", \"value\": \"Shop\"}", "LoadLocalizedTextOnAndroid -> Cannot read file: "},
      {"no items", "{\"entries\": []}", "LoadLocalizedTextOnAndroid -> Cannot read file: "},
      {"items not a list", "{\"items\": {\"key\": \"hud_shop\"}}", "LoadLocalizedTextOnAndroid -> Cannot read file: "},
      {"a value that is not text", "{\"items\": [{\"key\": \"hud_shop\", \"value\": \"Shop\"}, {\"key\": \"n\", \"value\": 5}]}",
       "LoadLocalizedTextOnAndroid -> Cannot read file: "},
      {"an item without value", "{\"items\": [{\"key\": \"hud_shop\"}]}", "LoadLocalizedTextOnAndroid -> Cannot read file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestAssets assets;
    if (c.content) assets.Write("en-GB", c.content);
    BareProcess process("English", assets.root());
    LocalizationManager* manager = process.CreateManager();
    EXPECT_TRUE(process.Logged(c.error_line));
    EXPECT_FALSE(process.Logged("Dictionary contains"));
    // Ready means that the attempt to load is over, not that there are texts. Code that waits for
    // readiness would otherwise wait forever after a failed load.
    EXPECT_TRUE(manager->GetIsReady());
    EXPECT_TRUE(manager->localizedText.empty());
    EXPECT_EQ(manager->GetLocalizedValue("hud_shop"), kMissing);
    process.RunFrames(2);  // and the process goes on
    EXPECT_EQ(LocalizationManager::instance(), manager);
  }
}

TEST(LocalizationManager, ARepeatedKeyKeepsItsFirstTextAndIsLoggedOnce) {
  TestAssets assets;
  // Six items with three distinct keys. "hud_shop" occurs three times, so its two repeats must
  // still produce a single log line, and the entry count logged at the end is 3, not 6.
  assets.Write("en-GB", LanguageFile({{"hud_shop", "Shop"},
                                      {"hud_turbo", "Turbo"},
                                      {"hud_shop", "Store"},
                                      {"hud_turbo", "Boost"},
                                      {"hud_shop", "Market"},
                                      {"hud_level", "Level"}}));
  BareProcess process("English", assets.root());
  LocalizationManager* manager = process.CreateManager();
  EXPECT_EQ(manager->GetLocalizedValue("hud_shop"), "Shop");
  EXPECT_EQ(manager->GetLocalizedValue("hud_turbo"), "Turbo");
  EXPECT_EQ(manager->GetLocalizedValue("hud_level"), "Level");
  EXPECT_EQ(process.CountLogged("\"hud_shop\" appears more than once"), 1);
  EXPECT_EQ(process.CountLogged("\"hud_turbo\" appears more than once"), 1);
  EXPECT_TRUE(process.Logged("LoadLocalizedTextOnAndroid -> Dictionary contains: 3 entries"));
}

TEST(LocalizationManager, TheShippedEnglishFileLoadsWhole) {
  BareProcess process("English", AssetsDir());
  LocalizationManager* manager = process.CreateManager();
  ASSERT_FALSE(manager->localizedText.empty());
  // The expected count is taken from the table itself, so adding texts to the shipped file does
  // not break this test.
  EXPECT_TRUE(process.Logged("LoadLocalizedTextOnAndroid -> Dictionary contains: " +
                             std::to_string(manager->localizedText.size()) + " entries"));
  EXPECT_EQ(manager->GetLocalizedValue("velocidad"), "Speed");
  EXPECT_EQ(manager->GetLocalizedValue("conectar"), "Connect");
}

TEST(LocalizationManager, ASecondManagerRemovesItself) {
  BareProcess process("English", AssetsDir());
  LocalizationManager* first = process.CreateManager();
  engine::GameObject* first_object = first->gameObject();
  LocalizationManager* second = process.CreateManager();
  // Destruction is only pending at this point, so the second manager and its object can still be
  // used. Neither pointer may be followed once the next frame has run.
  engine::GameObject* second_object = second->gameObject();
  EXPECT_EQ(LocalizationManager::instance(), first);
  EXPECT_TRUE(second_object->destroyPending());
  process.RunFrames(1);
  EXPECT_EQ(LocalizationManager::instance(), first);
  EXPECT_EQ(engine::GameObject::FindAll("LocalizationManager"), std::vector<engine::GameObject*>{first_object});
  // One line of each kind for two managers: the surplus one has to step back before it picks a
  // language or loads a file, not afterwards.
  EXPECT_EQ(process.CountLogged("SystemLanguage: "), 1);  // the second chose nothing
  EXPECT_EQ(process.CountLogged("Dictionary contains"), 1);
}

TEST(LocalizationManager, TheLoadingSceneMakesOneManagerThatOutlivesEveryScene) {
  TempDir data;
  GameProcess process(data.path());
  ASSERT_TRUE(process.Boot());
  LocalizationManager* manager = LocalizationManager::instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->GetIsReady());
  // Belonging to the persistent scene is what lets the manager survive the scene changes below.
  EXPECT_EQ(manager->gameObject()->scene(), process.runtime().persistentScene());
  EXPECT_EQ(engine::GameObject::Find("LocalizationManager"), manager->gameObject());

  // A restart loads the loading scene again: its new manager gives way to the first one.
  process.runtime().scenes().LoadScene("Loading");
  engine::HeadlessLoop loop(process.runtime());
  // This wait has to come first. The game scene of the first boot may still be active right after
  // the request, and the second wait would then be satisfied at once, before any restart took
  // place.
  ASSERT_TRUE(loop.RunUntil([&] { return process.runtime().scenes().activeSceneName() == "Loading"; }, 10));
  ASSERT_TRUE(loop.RunUntil([&] { return process.runtime().scenes().activeSceneName() == "GameScene"; }, 600));
  // One more frame lets a pending destruction of the surplus manager finish before the objects are
  // counted.
  process.RunFrames(1);
  EXPECT_EQ(LocalizationManager::instance(), manager);
  EXPECT_EQ(engine::GameObject::FindAll("LocalizationManager").size(), 1u);
  int choices = 0;
  // Searching backwards from position 0 can only match at the start of the line, so this counts
  // the lines that begin with the prefix.
  for (const auto& line : process.runtime().log().Lines()) choices += line.rfind("SystemLanguage: ", 0) == 0;
  EXPECT_EQ(choices, 1);
}

/// A data folder inside the installed package, as on Android: only resource requests reach it.
constexpr const char* kPackagedAssets = "jar:file:///data/app/com.trundlewick.idle/base.apk!/assets";

TEST(LocalizationManager, APackagedFolderIsReadThroughAResourceRequest) {
  BareProcess process("English", kPackagedAssets);
  std::shared_ptr<engine::ResourceRequest> pending;
  // The handler stores the request without answering it, which puts the moment of the answer in
  // the test's hands.
  process.runtime().device().resource_request_handler = [&](std::shared_ptr<engine::ResourceRequest> r) { pending = r; };
  LocalizationManager* manager = process.CreateManager();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->url, std::string(kPackagedAssets) + "/lang/localizedText_en-GB.json");
  EXPECT_TRUE(process.Logged("LoadLocalizedText -> Android"));
  EXPECT_FALSE(process.Logged("Editor/IOS"));

  // Until the platform answers, the table is not ready and every key reads as missing.
  process.RunFrames(5);
  EXPECT_FALSE(manager->GetIsReady());
  EXPECT_EQ(manager->GetLocalizedValue("hud_shop"), kMissing);

  // The answer arrives between frames, and the one frame that follows gives the manager its chance
  // to take it up.
  pending->Finish(LanguageFile({{"hud_shop", "Shop"}, {"hud_level", "Level"}}));
  process.RunFrames(1);
  EXPECT_TRUE(manager->GetIsReady());
  EXPECT_EQ(manager->GetLocalizedValue("hud_shop"), "Shop");
  EXPECT_TRUE(process.Logged("LoadLocalizedTextOnAndroid -> Dictionary contains: 2 entries"));
}

TEST(LocalizationManager, AFailedResourceRequestLeavesAnEmptyTable) {
  struct Case {
    const char* what;
    bool handler;
  };
  // A request that reports an error and a platform without any handler must end alike: ready, with
  // an empty table and the same error line.
  for (const Case& c : {Case{"the request fails", true}, Case{"no resource requests on this platform", false}}) {
    SCOPED_TRACE(c.what);
    BareProcess process("English", kPackagedAssets);
    if (c.handler)
      process.runtime().device().resource_request_handler = [](std::shared_ptr<engine::ResourceRequest> r) {
        // Answers from inside the handler, so the failure is already there before CreateManager
        // returns. The manager has to cope with that as well as with the late answer of the
        // previous test.
        r->Finish("", "HTTP 404");
      };
    LocalizationManager* manager = process.CreateManager();
    process.RunFrames(1);
    EXPECT_TRUE(manager->GetIsReady());
    EXPECT_TRUE(manager->localizedText.empty());
    EXPECT_TRUE(process.Logged("LoadLocalizedTextOnAndroid -> Cannot find file!"));
  }
}

TEST(LocalizationManager, TheDirectLoaderReplacesTheTable) {
  TestAssets assets;
  assets.CopyShipped("en-GB");
  assets.Write("de-DE", LanguageFile({{"hud_shop", "Laden"}, {"hud_level", "Stufe"}}));
  BareProcess process("English", assets.root());
  LocalizationManager* manager = process.CreateManager();
  ASSERT_EQ(manager->GetLocalizedValue("hud_shop"), "Shop");

  // Takes a bare file name and looks in the language folder. Its log lines start with
  // "LoadLocalizedText", those of the load at start-up with "LoadLocalizedTextOnAndroid", so the
  // two can be told apart.
  manager->LoadLocalizedText("localizedText_de-DE.json");
  EXPECT_TRUE(process.Logged("LoadLocalizedText -> Dictionary contains: 2 entries"));
  EXPECT_EQ(manager->GetLocalizedValue("hud_shop"), "Laden");
  EXPECT_EQ(manager->GetLocalizedValue("velocidad"), kMissing);  // the English table is gone

  // A failed direct load also replaces the table: the German texts are dropped, not kept, and no
  // English ones step in.
  manager->LoadLocalizedText("localizedText_xx.json");
  EXPECT_TRUE(process.Logged("LoadLocalizedText -> Cannot find file!"));
  EXPECT_TRUE(manager->localizedText.empty());
  EXPECT_TRUE(manager->GetIsReady());
}

TEST(LocalizationManager, WithoutAManagerEveryKeyReadsAsMissing) {
  BareProcess process("English", AssetsDir());
  EXPECT_EQ(LocalizationManager::instance(), nullptr);
  // The free function has to work without an instance and gives the same string as an unknown key,
  // so callers need no check of their own.
  EXPECT_EQ(LocalizedValue("hud_shop"), kMissing);
}

}  // namespace
}  // namespace game::testing
