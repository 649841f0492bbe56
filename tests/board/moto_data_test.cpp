// The motos' values: what the loader refuses (each message names the file, the model and the
// field), that a damaged file stops the game's start, and the shipped design itself: weights
// doubling, each moto paying back its price in two to five minutes, the merge rows of models 18
// to 28 equal to the saved game's status repair, and something for sale for money at every
// stage of the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/moto_data.h"
#include "core/saved_game.h"
#include "core/catalogue.h"
#include "core/game_process.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "scenes/scenes.h"

namespace game {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads the whole file through its stream buffer. A file that cannot be opened yields an empty
// text, so the failure shows only when the caller parses it.
std::string ShippedText() {
  std::ifstream in(testing::AssetsDir() / "data" / "motos.json");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Value of an amount in a letter of the new game's sequence: amount × 1000^index.
double Value(double amount, const std::string& letter) {
  // The sequence is built once and shared by all calls. An amount of 1.5 in the letter at index 2
  // gives 1.5 × 1000² = 1,500,000. The letter must belong to the sequence, because the lookup's
  // result is dereferenced at once.
  static const LetterSequence letters = LetterSequence::NewGame();
  return amount * std::pow(1000.0, static_cast<double>(*letters.IndexOf(letter)));
}

TEST(MotoData, DamagedEntriesAreRefusedNamingFileModelAndField) {
  // One way to damage the file and the parts its message must hold. An empty model or field means
  // that part is not checked, as for faults of the list as a whole.
  struct Case {
    const char* what;
    std::function<void(json&)> damage;
    const char* model;
    const char* field;
    const char* why;
  };
  // Indices count from zero, so motos[6] is Moto7. An entry is named by its place: after the swap
  // of indices 2 and 3, Moto4 stands third and the message is about Moto3.
  const Case cases[] = {
      {"missing field", [](json& j) { j["motos"][6].erase("speed"); }, "Moto7", "speed", "missing"},
      {"text for a number", [](json& j) { j["motos"][6]["speed"] = "fast"; }, "Moto7", "speed", "not a number"},
      {"standing still", [](json& j) { j["motos"][0]["speed"] = 0; }, "Moto1", "speed", "above 0"},
      {"negative weight", [](json& j) { j["motos"][2]["progress_value"] = -4; }, "Moto3", "progress_value", "negative"},
      {"amount too big for its letter", [](json& j) { j["motos"][9]["revenue_amount"] = 1500; }, "Moto10",
       "revenue_amount", "below 1000"},
      {"unknown letter", [](json& j) { j["motos"][9]["revenue_persec_letter"] = "k"; }, "Moto10",
       "revenue_persec_letter", "not a money letter"},
      {"number for a letter", [](json& j) { j["motos"][9]["revenue_letter"] = 3; }, "Moto10", "revenue_letter",
       "not a text"},
      {"unknown moto in a list", [](json& j) { j["motos"][20]["merge_money"] = "Moto16,Moto43"; }, "Moto21",
       "merge_money", "\"Moto43\" is not a catalogue moto"},
      {"unknown box moto", [](json& j) { j["motos"][20]["merge_free_box"] = "Moto0"; }, "Moto21", "merge_free_box",
       "not a catalogue moto"},
      {"two video motos", [](json& j) { j["motos"][20]["merge_video"] = "Moto16,Moto17"; }, "Moto21", "merge_video",
       "at most one"},
      {"not in its own lists", [](json& j) { j["motos"][4]["merge_display"] = "Moto2"; }, "Moto5", "merge_display",
       "own lists"},
      {"entries out of order", [](json& j) { std::swap(j["motos"][2], j["motos"][3]); }, "Moto3", "name", "must be Moto3"},
      {"a model missing", [](json& j) { j["motos"].erase(41); }, "Moto42", "", "missing"},
      {"an entry that is no object", [](json& j) { j["motos"][11] = 12; }, "Moto12", "", "not an object"},
      {"one model too many", [](json& j) { j["motos"].push_back(j["motos"][0]); }, "", "motos", "42"},
      {"no list", [](json& j) { j.erase("motos"); }, "", "motos", "missing"},
  };
  const json shipped = json::parse(ShippedText());
  for (const Case& c : cases) {
    // Each case damages a fresh copy; otherwise the first fault would remain and hide the later
    // ones.
    json damaged = shipped;
    c.damage(damaged);
    try {
      ParseMotoData(damaged.dump(), "data/motos.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const MotoDataError& e) {
      const std::string message = e.what();
      // rfind from position 0 can match only at the very start, so this demands the file name as a
      // prefix, not merely somewhere in the message.
      EXPECT_EQ(message.rfind("data/motos.json", 0), 0u) << c.what << ": " << message;
      if (*c.model) {
        // The colons around the name make the match exact: without them Moto1 would also be found
        // in a message about Moto10.
        EXPECT_NE(message.find(std::string(": ") + c.model + ":"), std::string::npos) << c.what << ": " << message;
      }
      if (*c.field) {
        EXPECT_NE(message.find(std::string("\"") + c.field + "\""), std::string::npos) << c.what << ": " << message;
      }
      EXPECT_NE(message.find(c.why), std::string::npos) << c.what << ": " << message;
    }
  }
  // Text that is not complete JSON, and a folder without the file, must arrive as the same
  // exception type, so a caller has a single type to catch.
  EXPECT_THROW(ParseMotoData("{\"motos\": [", "data/motos.json"), MotoDataError);
  EXPECT_THROW(LoadMotoData(fs::temp_directory_path() / "no_such_assets"), MotoDataError);
}

/// An assets folder like the shipped one whose motos.json is `text`.
class AssetsWithMotos {
 public:
  // Everything except motos.json is linked to the shipped assets rather than copied, so the game
  // finds a complete folder and only the motos differ.
  explicit AssetsWithMotos(const std::string& text) {
    const fs::path shipped = testing::AssetsDir();
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.path().filename() != "data") fs::create_directory_symlink(entry.path(), dir_.path() / entry.path().filename());
    // This folder must be a real one. Were it a link like its neighbours, writing motos.json below
    // would overwrite the shipped file.
    fs::create_directory(dir_.path() / "data");
    for (const auto& entry : fs::directory_iterator(shipped / "data"))
      if (entry.path().filename() != "motos.json") fs::create_symlink(entry.path(), dir_.path() / "data" / entry.path().filename());
    // The stream is a temporary that closes at the end of this statement, so the text is fully on
    // disk before the constructor returns.
    std::ofstream(dir_.path() / "data" / "motos.json") << text;
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  testing::TempDir dir_;
};

TEST(MotoData, ADamagedFileStopsTheStartAndAGoodOneIsLoaded) {
  json damaged = json::parse(ShippedText());
  damaged["motos"][16].erase("revenue_amount");
  AssetsWithMotos assets(damaged.dump());
  testing::TempDir data;
  engine::Runtime runtime;
  runtime.device().data_dir = data.path();
  // The folders are set before the start, because the start is what reads the motos from the
  // assets folder.
  runtime.device().assets_dir = assets.path();
  try {
    // The exception has to leave StartProcess itself; the next line is reached only if the damaged
    // file was accepted.
    StartProcess(runtime);
    ADD_FAILURE() << "the game started with a damaged motos.json";
  } catch (const MotoDataError& e) {
    EXPECT_NE(std::string(e.what()).find("motos.json: Moto17: field \"revenue_amount\": missing"), std::string::npos)
        << e.what();
  }

  testing::TempDir good_data;
  // The second half uses the ordinary helper, which points at the shipped assets, and boots as far
  // as the game scene.
  testing::GameProcess process(good_data.path());
  ASSERT_TRUE(process.Boot());
  const auto& models = process.runtime().Statics<MotoDataStatics>().models;
  ASSERT_EQ(models.size(), 42u);
  EXPECT_EQ(models.front().name, "Moto1");
  EXPECT_EQ(models.back().name, "Moto42");
}

class ShippedMotos : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so the shipped file is parsed anew each
  // time and a refusal fails that test before its body runs.
  std::vector<MotoModelData> models = ParseMotoData(ShippedText(), "motos.json");
  const MotoModelData& Of(const std::string& name) {
    for (const auto& m : models)
      if (m.name == name) return m;
    // Throwing makes an unknown name fail the test; there is no entry to return a reference to.
    throw std::runtime_error("no " + name);
  }
};

TEST_F(ShippedMotos, WeightsDoubleAndEachMotoPaysBackItsPriceInTwoToFiveMinutes) {
  double weight = 1;
  for (int n = 1; n <= kMotoModels; ++n) {
    const MotoModelData& m = models[static_cast<std::size_t>(n - 1)];
    // The expected weight is 2^(n−1): 1 for Moto1, 16 for Moto5. Powers of two up to 2^41 are
    // exact in a double, so the doubling gathers no rounding error.
    EXPECT_DOUBLE_EQ(m.progress_value, weight) << m.name;
    weight *= 2;
    // Shop entry and model are paired by position, which works because the loader refuses entries
    // out of catalogue order.
    const CatalogueMoto& shop = Catalogue()[static_cast<std::size_t>(n - 1)];
    const double price = Value(*ParseFloat(shop.price), std::string(shop.letter));
    const double persec = Value(m.revenue_persec_amount, m.revenue_persec_letter);
    // Both values are in plain units by now, so their quotient is seconds even when the letters
    // differ: a price of 300 at 2 a second takes 150 s, within the bounds of 120 and 300.
    EXPECT_GE(price / persec, 120) << m.name;
    EXPECT_LE(price / persec, 300) << m.name;
    // In the units letter the income loses its fraction: a whole number shows what laps pay.
    if (m.revenue_persec_letter.empty()) {
      EXPECT_EQ(m.revenue_persec_amount, std::floor(m.revenue_persec_amount)) << m.name;
    }
    // Faster models lap quicker; a lap of the 15.36-unit track takes 8 to 14 s at base speed.
    EXPECT_GT(m.speed, 15.36f / 14) << m.name;
    // The two bounds keep the speed between about 1.10 and 1.92 units a second; a speed of 1.2
    // gives a lap of 12.8 s.
    EXPECT_LT(m.speed, 15.36f / 8) << m.name;
  }
}

TEST_F(ShippedMotos, ModelsEighteenToTwentyEightUnlockWhatTheSavedGamesRepairSets) {
  for (int n = 18; n <= 28; ++n) {
    const std::string name = "Moto" + FormatInt(n);
    testing::DetachedManager m;
    // The boxes are cleared first, so what they hold afterwards was set by the repair and not left
    // from the manager's defaults.
    m->progress.free_box = m->progress.rewarded_box = "";
    RepairMotoStatus(*m, name);
    std::map<int, std::set<std::string>> repaired;
    // Turns the table round, from status by moto to motos by status. Dropping the six characters
    // of "Status" makes "Moto18Status" into "Moto18".
    for (const auto& [key, status] : m->catalogue.moto_status) repaired[status].insert(key.substr(0, key.size() - 6));
    const MotoModelData& model = Of(name);
    // Comparing sets leaves the order of names in a list free, and a status that no moto has
    // compares as an empty set.
    auto as_set = [](const std::string& list) {
      auto names = SplitMotoList(list);
      return std::set<std::string>(names.begin(), names.end());
    };
    EXPECT_EQ(as_set(model.merge_display), repaired[1]) << name;
    EXPECT_EQ(as_set(model.merge_money), repaired[2]) << name;
    EXPECT_EQ(as_set(model.merge_video), repaired[3]) << name;
    EXPECT_EQ(as_set(model.merge_screws), repaired[4]) << name;
    EXPECT_EQ(model.merge_free_box, m->progress.free_box) << name;
    EXPECT_EQ(model.merge_rewarded_box, m->progress.rewarded_box) << name;
  }
}

TEST_F(ShippedMotos, EveryStageOfTheCatalogueSellsSomethingForMoney) {
  // The new game's statuses, then each model's first merge in catalogue order, applying its
  // lists in the order the discovery does (shown, money, video, screws).
  std::map<std::string, int> status;
  // The statuses carry over from one model to the next, so each stage is judged on the sum of all
  // merges before it.
  for (const CatalogueMoto& shop : Catalogue()) status[std::string(shop.name)] = shop.status;
  for (int n = 2; n <= kMotoModels; ++n) {
    const MotoModelData& m = models[static_cast<std::size_t>(n - 1)];
    // The order matters: a name in both the shown and the money list ends with 2, because the
    // later list overwrites the earlier.
    const std::pair<const std::string*, int> lists[] = {
        {&m.merge_display, 1}, {&m.merge_money, 2}, {&m.merge_video, 3}, {&m.merge_screws, 4}};
    for (const auto& [list, code] : lists)
      for (const std::string& name : SplitMotoList(*list)) status[name] = code;
    EXPECT_NE(status[m.name], 0) << m.name << " is discovered by its own merge";
    int for_money = 0, newest_for_money = 0;
    // Counting upwards leaves the highest model on sale for money in newest_for_money, or 0 when
    // there is none.
    for (int k = 1; k <= n; ++k)
      if (status["Moto" + FormatInt(k)] == 2) {
        ++for_money;
        newest_for_money = k;
      }
    EXPECT_GE(for_money, 1) << "after " << m.name;
    for (int k = n + 1; k <= kMotoModels; ++k)
      EXPECT_EQ(status["Moto" + FormatInt(k)], 0) << "Moto" << k << " is on sale before it is discovered (" << m.name << ")";
    // The shop keeps up: from the sixth model on, the newest model for money is at most eight behind.
    if (n >= 6) {
      // At n = 20, for example, Moto12 or a newer model must be for sale for money.
      EXPECT_GE(newest_for_money, n - 8) << m.name;
    }
  }
}

}  // namespace
}  // namespace game
