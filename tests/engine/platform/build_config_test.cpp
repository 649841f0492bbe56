/*
 * Checks that build settings load from JSON and that a failed lookup explains itself. One test
 * reads the assets folder of the source tree; the other writes one bad config/build.json after
 * another into a temporary folder and matches the text of the BuildConfigError that comes back.
 */
#include "engine/platform/build_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::BuildConfig;
using engine::BuildConfigError;

TEST(BuildConfigTest, ShippedFileHoldsTheSettingsStoreSecrets) {
  const BuildConfig config = BuildConfig::Load(fs::path(TW_SOURCE_DIR) / "assets");
  const std::string password = config.GetString("secure_store.password");
  const std::string salt = config.GetString("secure_store.salt");
  // A changed length, or the same text under both keys, fails here; a different value of the same
  // length passes.
  EXPECT_EQ(password.size(), 17u);
  EXPECT_EQ(salt.size(), 18u);
  EXPECT_NE(password, salt);
}

struct BadConfig {
  const char* name;
  std::optional<std::string> content;  // nullopt: no file at all
  const char* key;
  const char* message;  // part of the error besides the file name
};

TEST(BuildConfigTest, ErrorsNameTheFileAndTheKey) {
  const BadConfig cases[] = {
      {"no file", std::nullopt, "secure_store.salt", "cannot open the file"},
      {"not JSON", "{ \"secure_store\": ", "secure_store.salt", "not valid JSON"},
      {"not an object", "[1, 2]", "secure_store.salt", "not a JSON object"},
      {"no such section", R"({"ads": {"key": "k"}})", "secure_store.salt",
       "key \"secure_store.salt\" is missing"},
      {"no such key", R"({"secure_store": {"password": "p"}})", "secure_store.salt",
       "key \"secure_store.salt\" is missing"},
      {"path through a string", R"({"secure_store": {"salt": "s"}})", "secure_store.salt.x",
       "key \"secure_store.salt.x\" is missing"},
      {"number", R"({"secure_store": {"salt": 18}})", "secure_store.salt",
       "key \"secure_store.salt\" is not a string"},
      {"section instead of a value", R"({"secure_store": {"salt": "s"}})", "secure_store",
       "key \"secure_store\" is not a string"},
  };
  // mkdtemp writes the generated name over the six X's, so the pattern must be a writable string.
  std::string pattern = testing::TempDir() + "build_config_XXXXXX";
  const fs::path assets = mkdtemp(pattern.data());
  fs::create_directories(assets / "config");
  const fs::path file = assets / "config" / "build.json";
  for (const BadConfig& bad : cases) {
    SCOPED_TRACE(bad.name);
    // The cases share one path, so a nullopt case must not find its predecessor's file; removing
    // an absent file is no error.
    fs::remove(file);
    // The temporary stream closes at the end of this statement, so the content is written out
    // before Load reads it.
    if (bad.content) std::ofstream(file) << *bad.content;
    // Load and GetString share the try block, so a case passes whichever of them throws.
    try {
      BuildConfig::Load(assets).GetString(bad.key);
      ADD_FAILURE() << "no error";
    } catch (const BuildConfigError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(bad.message), std::string::npos) << message;
    }
  }
  fs::remove_all(assets);
}

}  // namespace
