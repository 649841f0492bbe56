// The shop in the running game scene, with a stand-in ad controller behind the game manager's
// links: the rewarded-video entry's cycle, the banner and interstitial around the shop, the
// guide's dialogues, the wheels exchange holding the board's earnings back, and a damaged
// rewards.json stopping the start.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "board/board_game.h"
#include "engine/ui/ui.h"
#include "shop/rewards_data.h"
#include "shop/shop_button.h"
#include "shop/wheel.h"

namespace game::testing {
namespace {

using engine::GameObject;

/// A stand-in ad controller: a video is ready when `loaded`; `outcome` is read once.
struct FakeAds {
  bool loaded = false;
  int outcome = -1;
  int videos_shown = 0, banners = 0, interstitials = 0;

  void Install(SubsystemHooks& hooks) {
    auto& links = testing::StandIn<testing::AdsCalls>(hooks);
    links.is_loaded_rewarded_video = [this] { return loaded; };
    links.check_show_rewarded_video = [this] { return std::exchange(outcome, -1); };
    links.show_rewarded_video = [this] { ++videos_shown; };
    links.show_banner = [this] { ++banners; };
    links.show_interstitial = [this] { ++interstitials; };
  }
};

class ShopGame : public ::testing::Test {
 protected:
  void Boot(Records records, bool with_ads = true) {
    game_ = std::make_unique<BoardGame>(std::move(records));
    ASSERT_TRUE(game_->ready());
    // Without an ad controller: the do-nothing default, as in a build without one.
    if (with_ads) ads_.Install(game_->process().hooks());
    else game_->process().hooks().Install(std::make_unique<AdsHooks>());
  }
  BoardGame& game() { return *game_; }
  GameObject* Object(std::string_view name) {
    engine::Runtime::MakeCurrent(&game_->runtime());
    return GameObject::Find(name);
  }
  /// A tap on a button as its listeners see it.
  void Click(std::string_view name) {
    auto* button = engine::FindUi<engine::Button>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->IsInteractable()) << name;
    button->onClick.Invoke();
    game_->Frames(1);
  }
  bool Active(std::string_view name) { return Object(name) != nullptr; }
  bool Interactable(std::string_view name) {
    auto* button = engine::FindUi<engine::Button>(name);
    return button && button->IsInteractable();
  }
  int Count(std::string_view name) {
    engine::Runtime::MakeCurrent(&game_->runtime());
    return static_cast<int>(GameObject::FindAll(name).size());
  }
  /// An object of the guide's canvases as the game scene built it (`name` under the canvas
  /// `parent_name`), set active or not for the test.
  GameObject* GuideObject(const std::string& parent_name, const std::string& name, bool parent_active, bool active) {
    engine::Runtime::MakeCurrent(&game_->runtime());
    GameObject* parent = GameObject::FindIncludingInactive(parent_name);
    EXPECT_NE(parent, nullptr) << "the game scene has no " << parent_name;
    if (!parent) return nullptr;
    parent->SetActive(parent_active);
    GameObject* child = name.empty() ? parent : parent->FindChild(name);
    EXPECT_NE(child, nullptr) << "the game scene has no " << parent_name << "/" << name;
    if (!child) return nullptr;
    child->SetActive(active);
    return child;
  }

  FakeAds ads_;
  std::unique_ptr<BoardGame> game_;
};

const std::string kTrained = "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideStore:1|GuideStore2:1|GuideLastBuyed:1|GuideWheels:1";

TEST_F(ShopGame, AVideoEntryWaitsForAVideoPlaysItAndGivesTheMotoOnlyWhenWatched) {
  Boot({{"moto", "Moto1Status:2|Moto2Status:3"}, {"slot", AllSlotsUnlocked()}, {"others", kTrained}});
  Click("Button_Shop");
  const std::string entry = "Content_Shop_Moto/buy_Moto2";
  // No video yet: the loading indicator, and the button off.
  game().Seconds(2);
  EXPECT_TRUE(Active(entry + "/Image_Loading"));
  EXPECT_FALSE(Active(entry + "/Text_Video"));
  EXPECT_FALSE(Interactable(entry + "/Button_Buy"));

  // The entry asks once a second.
  ads_.loaded = true;
  game().Seconds(1.1);
  EXPECT_FALSE(Active(entry + "/Image_Loading"));
  EXPECT_TRUE(Active(entry + "/Text_Video"));
  ASSERT_TRUE(Interactable(entry + "/Button_Buy"));

  Click(entry + "/Button_Buy");
  EXPECT_EQ(ads_.videos_shown, 1);
  EXPECT_FALSE(Interactable(entry + "/Button_Buy")) << "while the video plays";
  game().Seconds(3);  // no outcome yet: nothing happens
  EXPECT_EQ(Count("Box4(Clone)"), 0);

  ads_.outcome = 1;
  game().Seconds(1.1);
  EXPECT_EQ(Count("Box4(Clone)"), 1) << "a watched video drops the moto in a video box";
  EXPECT_EQ(Count("PlusMoto(Clone)"), 1);
  // Back to loading, and ready again at the next question.
  game().Seconds(1.1);
  ASSERT_TRUE(Interactable(entry + "/Button_Buy"));
  Click(entry + "/Button_Buy");
  ads_.outcome = 0;  // closed early
  game().Seconds(2.2);
  EXPECT_EQ(Count("Box4(Clone)"), 1) << "a video without reward gives nothing";
  EXPECT_EQ(ads_.videos_shown, 2);
}

TEST_F(ShopGame, WithoutAnAdControllerAVideoEntryKeepsItsLoadingIndicator) {
  Boot({{"moto", "Moto1Status:2|Moto2Status:3"}, {"others", kTrained}}, /*with_ads=*/false);
  Click("Button_Shop");
  game().Seconds(5);
  EXPECT_TRUE(Active("buy_Moto2/Image_Loading"));
  EXPECT_FALSE(Interactable("buy_Moto2/Button_Buy"));
}

TEST_F(ShopGame, OpeningShowsTheBannerClosingSavesAndShowsADueInterstitial) {
  Boot({{"others", kTrained}});
  GameObject* dialogue = GuideObject("Canvas_DIALOGUE", "", true, true);
  const int banners = ads_.banners;
  Click("Button_Shop");
  EXPECT_EQ(ads_.banners, banners + 1);
  EXPECT_FALSE(dialogue->activeSelf()) << "the guide's dialogue makes way for the shop";
  // Switching tabs is not closing: no save, no interstitial, the dialogue stays away.
  game().game()->timers.show_interstitial = true;
  Click("Button_Shop_Tab_Equipment");
  Click("Button_Shop_Tab_Motos");
  EXPECT_EQ(ads_.interstitials, 0);
  EXPECT_FALSE(dialogue->activeSelf());
  auto saves_logged = [&] {
    const auto lines = game().runtime().log().Lines();
    return std::count(lines.begin(), lines.end(), "SetPlayerPrefData");
  };
  const auto saves = saves_logged();
  Click("Button_Shop_Cerrar");
  EXPECT_FALSE(Active("Panel_Shop"));
  EXPECT_EQ(ads_.interstitials, 1);
  EXPECT_TRUE(dialogue->activeSelf()) << "and comes back when the shop closes";
  EXPECT_EQ(saves_logged(), saves + 1);
}

TEST_F(ShopGame, TheGuidesDialogueComesBackWhicheverListTheShopIsClosedOn) {
  Boot({{"others", kTrained}});
  GameObject* dialogue = GuideObject("Canvas_DIALOGUE", "", true, true);
  // Hidden by the moto list, the shop closed on the equipment list.
  Click("Button_Shop");
  ASSERT_FALSE(dialogue->activeSelf());
  Click("Button_Shop_Tab_Equipment");
  Click("Button_Shop_Cerrar");
  EXPECT_TRUE(dialogue->activeSelf());
  // Shown again once only: the next visit without a dialogue leaves the canvas as it finds it.
  dialogue->SetActive(false);
  Click("Button_Shop");
  Click("Button_Shop_Cerrar");
  EXPECT_FALSE(dialogue->activeSelf());
}

TEST_F(ShopGame, TheFirstClosingIntroducesTheLastBoughtButtonAndTheEquipmentListTheWheels) {
  Boot({{"others", "GuideWelcome:1|GuideMerge:1|GuideRun:1|GuideStore:1|WheelsSave:3"}});
  GameObject* last_bought = GuideObject("Canvas_DIALOGUE", "Panel_Dialogue_LastBuyed", false, false);
  GameObject* wheels_guide = GuideObject("Panel_Guide", "Panel_Guide_Wheels", false, false);
  std::vector<std::string> viewed;
  testing::StandIn<testing::GuideCalls>(game().process().hooks()).guide_viewed = [&](GameObject& canvas, const std::string& step) {
    viewed.push_back(canvas.name() + ":" + step);
  };

  // The guide's store lesson: the hand on "Moto1", and no closing before a purchase.
  Click("Button_Shop");
  EXPECT_FALSE(Interactable("Button_Shop_Cerrar"));
  auto* hand = Object("buy_Moto1/UIPointerHand_Buy")->GetComponent<engine::Image>();
  EXPECT_TRUE(hand->enabled());
  Click("buy_Moto1/Button_Buy");
  EXPECT_TRUE(Interactable("Button_Shop_Cerrar"));
  EXPECT_FALSE(hand->enabled());
  EXPECT_TRUE(Object("Image_Shop_Cerrar_PointerHand")->GetComponent<engine::Image>()->enabled());

  Click("Button_Shop_Tab_Equipment");
  EXPECT_TRUE(wheels_guide->activeInHierarchy()) << "the wheels lesson on the first look at the equipment";
  Click("Button_Shop_Cerrar");
  EXPECT_TRUE(last_bought->activeInHierarchy());
  EXPECT_THAT(viewed, ::testing::ElementsAre("Canvas_DIALOGUE:LastBuyed"));
  EXPECT_EQ(game().game()->guide_flags.Flag("GuideStore2"), 1);
}

TEST_F(ShopGame, TheWheelsExchangeHoldsTheBoardsEarningsBackUntilTheLastLetterIsTaken) {
  Boot({{"money", "MoneySave:0|MoneySaveK:600|MoneySaveM:1"}, {"others", kTrained}});
  Click("Box_wheels");
  auto* wheel = Object("Panel_Wheels")->GetComponent<Wheel>();
  wheel->SetWheelsAmount("150");
  Click("Button_Wheels_Confirm");
  EXPECT_TRUE(InventoryStatics::Current().block_removing);
  EXPECT_TRUE(Object("Panel_Loading")->GetComponent<engine::Image>()->enabled());
  game().board()->AccumulateMoney("K", 5);  // a lap's pay arrives meanwhile
  const LetterMoney& money = game().process().statics().money_letters;
  game().Seconds(0.65);  // "M" and then "K" taken
  EXPECT_EQ(money.digit(2), 0);
  EXPECT_EQ(money.digit(1), 100) << "the 5 K wait";
  game().Seconds(0.4);
  EXPECT_FALSE(InventoryStatics::Current().block_removing);
  EXPECT_FALSE(Object("Panel_Loading")->GetComponent<engine::Image>()->enabled());
  EXPECT_EQ(game().game()->economy.wheels_save, 150);
  game().Seconds(1);
  EXPECT_EQ(money.digit(1), 105) << "paid in once the exchange is over";
}

TEST_F(ShopGame, AnExchangeNoLongerPaidForTakesNothing) {
  Boot({{"money", "MoneySave:0|MoneySaveK:30"}, {"others", kTrained}});
  Click("Box_wheels");
  auto* wheel = Object("Panel_Wheels")->GetComponent<Wheel>();
  wheel->SetWheelsAmount("2");
  ASSERT_TRUE(Interactable("Button_Wheels_Confirm"));
  Click("Button_Wheels_Confirm");
  // Something else spends the money before the removal begins.
  RemoveMoney("K", 15);
  game().Seconds(1.5);
  EXPECT_EQ(game().game()->economy.wheels_save, 0);
  EXPECT_EQ(game().process().statics().money_letters.digit(1), 15);
  EXPECT_FALSE(InventoryStatics::Current().block_removing);
  EXPECT_TRUE(Interactable("Button_Wheels_Cerrar"));
}

TEST(ShopStart, ADamagedRewardsFileStopsTheStartNamingTheItemAndField) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path assets = dir.path() / "assets";
  fs::create_directories(assets / "data");
  for (const auto& entry : fs::directory_iterator(AssetsDir()))
    if (entry.path().filename() != "data") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(AssetsDir() / "data"))
    if (entry.path().filename() != "rewards.json") fs::create_symlink(entry.path(), assets / "data" / entry.path().filename());
  std::ifstream in(AssetsDir() / "data" / "rewards.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "\"name\": \"Earning4\", \"price\": ";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "\"name\": \"Earning4\", \"cost\": ");
  std::ofstream(assets / "data" / "rewards.json") << text;

  GameProcess process(dir.path() / "data");
  process.runtime().device().assets_dir = assets;
  try {
    process.Boot();
    ADD_FAILURE() << "the game started";
  } catch (const RewardsDataError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("rewards.json: Earning4: field \"price\": missing"));
  }
}

}  // namespace
}  // namespace game::testing
