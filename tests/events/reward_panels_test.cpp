// The missions panel, the calendar and the reward buttons of the main screen in the running game
// scene: the badges and glows by guide step and by what can be claimed, the amounts of
// rewards.json on the panels (and a damaged file stopping the start), a purchase's effect at once,
// and the calendar's visit paying one flight with the sum of its claims.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "board/board_game.h"
#include "events/rewards/fidelity.h"
#include "events/rewards/mission.h"
#include "events/rewards/reward_alerts.h"
#include "events/rewards/reward_amounts.h"
#include "engine/fx/particle_system.h"
#include "shop/rewards_data.h"
#include "ui/management_particle.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

// Relies on Find passing over inactive objects, which FindIncludingInactive is used for elsewhere.
// False therefore means hidden or absent alike.
bool Shown(std::string_view name) { return GameObject::Find(name) != nullptr; }

// Invokes the handler directly, so it first checks that a player could press the button, then runs
// one frame for the effects to show. A failed ASSERT leaves only this helper; the calling test
// carries on.
void Click(BoardGame& game, std::string_view name) {
  auto* button = engine::FindUi<engine::Button>(name);
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->IsInteractable()) << name;
  button->onClick.Invoke();
  game.Frames(1);
}

TEST(RewardButtons, EachShowsItsBadgeAndGlowExactlyWhileThereIsSomethingToTake) {
  // The others string is added to a save that is past the introduction, as name:value pairs split
  // by bars. The calendar badge is expected where no last connection is given, since a new day
  // then makes a reward claimable, and not where the last connection is set. The mission badge
  // needs a goal reached or passed, and the wheel's badge needs both the taught step and videos
  // left.
  struct Case {
    const char* what;
    const char* others;
    bool roulette, roulette_badge, flag, flag_badge, fidelity_badge;
  } cases[] = {
      {"steps not taught: wheel and flag hidden; a new day to claim", "", false, false, false, false, true},
      {"taught, videos left, nothing complete", "GuideMission:1|GuideRoulette:1", true, true, true, false, true},
      {"no videos left today", "GuideMission:1|GuideRoulette:1|RoulettePendingVideos:0|LastConnectionDate:12/23/2026",
       true, false, true, false, false},
      {"a mission complete", "GuideMission:1|GuideRoulette:1|MissionWatch:5|LastConnectionDate:12/23/2026", true, true,
       true, true, false},
      {"a mission past its goal, the wheel untaught", "GuideMission:1|MissionMerge:130|LastConnectionDate:12/23/2026",
       false, false, true, true, false},
      {"a day claimed, none claimable", "FidelityDay1:2|LastConnectionDate:12/23/2026", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The records are handed over at construction, so each case needs a game of its own.
    BoardGame game({{"others", PastIntroduction(c.others)}});
    ASSERT_TRUE(game.ready());
    EXPECT_EQ(Shown("Button_Roulette"), c.roulette);
    EXPECT_EQ(Shown("Button_Roulette/Image_Roulette_Badge"), c.roulette_badge);
    EXPECT_EQ(Shown("Bright_Roulette"), c.roulette_badge);
    EXPECT_EQ(Shown("Button_Flag"), c.flag);
    EXPECT_EQ(Shown("Button_Flag/SpriteFlagAlert"), c.flag_badge);
    EXPECT_EQ(Shown("Bright_Flag"), c.flag_badge);
    // The saved alert number has to agree with the badge on screen, 1 for shown and 0 for hidden.
    EXPECT_EQ(game.game()->rewards.alert_flag, c.flag_badge ? 1 : 0);
    // Unlike the wheel and the flag, the calendar button waits for no guide step, so it is
    // expected in every case.
    EXPECT_TRUE(Shown("Button_Fidelity"));
    EXPECT_EQ(Shown("Button_Fidelity/Image_Fidelity_Badge"), c.fidelity_badge);
    EXPECT_EQ(Shown("Bright_Fidelity"), c.fidelity_badge);
  }
}

TEST(RewardPanels, ThePricesAndTheDailyRewardsComeFromTheRewardsFile) {
  BoardGame game({{"others", PastIntroduction("GuideMission:1")}});
  ASSERT_TRUE(game.ready());
  const RewardAmounts& amounts = RewardAmountsStatics::Current().amounts;
  for (const char* name : {"Line1", "Line2", "Slot1", "Slot2", "Slot3", "Ads"}) {
    std::string exchange = name;
    // Scene objects are named with a capital and the file's exchanges without: Line1 becomes
    // line1. The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& ch : exchange) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The panels are still closed at this point, so their texts can be found only by a lookup that
    // includes inactive objects.
    const GameObject* price = GameObject::FindIncludingInactive(std::string("Text_Exchange_") + name);
    ASSERT_NE(price, nullptr) << name;
    EXPECT_EQ(price->GetComponent<engine::Text>()->text, FormatInt(amounts.PriceOf(exchange))) << name;
  }
  for (int n = 1; n <= 7; ++n) {
    const GameObject* number = GameObject::FindIncludingInactive("Box_Day" + FormatInt(n) + "_RewardNumber");
    ASSERT_NE(number, nullptr) << n;
    EXPECT_EQ(number->GetComponent<engine::Text>()->text, FormatInt(amounts.DayScrews(n))) << n;
  }
}

TEST(RewardPanels, ADamagedDailyRewardStopsTheStartNamingTheDayAndField) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  const fs::path assets = dir.path() / "assets";
  // Here data is a real folder while its neighbours are links to the shipped assets. That lets one
  // file be replaced without copying the rest or writing into the shipped folder.
  fs::create_directories(assets / "data");
  for (const auto& entry : fs::directory_iterator(testing::AssetsDir()))
    if (entry.path().filename() != "data") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(testing::AssetsDir() / "data"))
    if (entry.path().filename() != "rewards.json") fs::create_symlink(entry.path(), assets / "data" / entry.path().filename());
  std::ifstream in(testing::AssetsDir() / "data" / "rewards.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "{\"day\": \"Day5\", \"screws\": ";
  // The edit matches exact spacing, so a reformatted file stops here with a clear failure instead
  // of replace throwing on npos.
  ASSERT_NE(text.find(from), std::string::npos);
  // Only the key changes, from screws to screw. The text stays valid JSON, so the error has to
  // come from the field check and not from the JSON parser.
  text.replace(text.find(from), from.size(), "{\"day\": \"Day5\", \"screw\": ");
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // Boot reads it.
  std::ofstream(assets / "data" / "rewards.json") << text;

  testing::GameProcess process(dir.path() / "data");
  // Has to be set before Boot, which loads the rewards file during the start.
  process.runtime().device().assets_dir = assets;
  try {
    process.Boot();
    ADD_FAILURE() << "the game started";
  } catch (const RewardsDataError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("rewards.json: Day5: field \"screws\": missing"));
  }
}

TEST(RewardPanels, ABoughtSlotOrLineIsOnTheBoardAtOnceAndItsScrewsAreTaken) {
  BoardGame game({{"others", PastIntroduction("GuideMission:1|ScrewsSave:500")}});
  ASSERT_TRUE(game.ready());
  Click(game, "Button_Flag");
  ASSERT_TRUE(Shown("Panel_Missions"));
  const RewardAmounts& amounts = RewardAmountsStatics::Current().amounts;
  ASSERT_NE(game.start_line(), nullptr);
  // Taken before any purchase, as the base for the one extra arrow that Line1 must add.
  const int lines = game.start_line()->total_arrows;

  Click(game, "Button_Exchange_Slot1");
  // The first slot on sale is the board's slot 4, so its state is kept under Slot4Status.
  EXPECT_EQ(game.game()->board.slot_status["Slot4Status"], 1);
  EXPECT_EQ(Inventory::SlotPos(4).at("active"), 1.0f) << "the slot's object is on the board";
  // The flag turns false once the purchase is made.
  EXPECT_FALSE(game.game()->rewards.exchange_slot1);
  Click(game, "Button_Exchange_Line1");
  EXPECT_EQ(game.start_line()->total_arrows, lines + 1);
  EXPECT_EQ(game.game()->economy.screws_save, 500 - amounts.PriceOf("slot1") - amounts.PriceOf("line1"));
  // A purchase updates the counter straight away, whereas the calendar's claims leave it waiting
  // for their flight.
  EXPECT_EQ(engine::FindUi<engine::Text>("display_screws")->text, FormatInt(game.game()->economy.screws_save));

  // Bought: the check mark instead of the price, the button off for good.
  EXPECT_TRUE(Shown("Image_Exchange_Slot1_Check"));
  EXPECT_FALSE(Shown("Text_Exchange_Slot1"));
  EXPECT_FALSE(Shown("Image_Exchange_Slot1_Screw"));
  game.Seconds(4);  // a round of the affordability check leaves a bought purchase alone
  EXPECT_FALSE(engine::FindUi<engine::Button>("Button_Exchange_Slot1")->IsInteractable());
  // The 500 screws must cover slot1 and line1 and still leave enough for slot2, or this button
  // would be off for want of screws.
  EXPECT_TRUE(engine::FindUi<engine::Button>("Button_Exchange_Slot2")->IsInteractable());
}

TEST(RewardPanels, AVisitsClaimsFlyAsOneFlightWithTheirSumWhenTheCalendarCloses) {
  // Status 1 is a day ready to claim and 2 one already claimed. Day3 is therefore skipped when the
  // new day looks for the first unclaimed one.
  BoardGame game({{"others", PastIntroduction("ScrewsSave:4|FidelityDay1:1|FidelityDay2:1|FidelityDay3:2|"
                                              "LastConnectionDate:12/22/2026")}});
  ASSERT_TRUE(game.ready());
  // The new day made the first unclaimed day (Day4) claimable beside Day1 and Day2.
  Click(game, "Button_Fidelity");
  GameObject* panel = GameObject::Find("Panel_Fidelity");
  ASSERT_NE(panel, nullptr);
  auto* fidelity = panel->GetComponent<Fidelity>();
  GameObject* flight = fidelity->particle_screws.get();
  ASSERT_NE(flight, nullptr);
  const RewardAmounts& amounts = RewardAmountsStatics::Current().amounts;
  // Day3 is left out because it was claimed before this visit.
  const int sum = amounts.DayScrews(1) + amounts.DayScrews(2) + amounts.DayScrews(4);
  for (const char* day : {"Box_Day1_RewardClaim", "Box_Day2_RewardClaim", "Box_Day4_RewardClaim"}) Click(game, day);
  EXPECT_FALSE(engine::FindUi<engine::Button>("Box_Day3_RewardClaim")->IsInteractable());
  EXPECT_FALSE(flight->activeInHierarchy()) << "nothing flies before the panel closes";
  // The saved balance is credited at each claim, so it is already complete while the display still
  // reads 4. Closing the game before the flight lands would not change what was earned.
  EXPECT_EQ(game.game()->economy.screws_save, 4 + sum);
  EXPECT_EQ(engine::FindUi<engine::Text>("display_screws")->text, "4") << "the counter waits for the flight";

  Click(game, "Button_Fidelity_Cerrar");
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_TRUE(flight->activeInHierarchy());
  // The flight carries the whole sum, with as many particles as screws and a step of 1.
  EXPECT_EQ(flight->GetComponent<ManagementParticle>()->amount, sum);
  EXPECT_EQ(flight->GetComponent<ManagementParticle>()->less_amount, 1);
  EXPECT_EQ(flight->GetComponent<engine::ParticleSystem>()->maxParticles, sum);
  // The running total is cleared once the flight starts. Left as it was, the next visit would fly
  // the same screws again.
  EXPECT_EQ(fidelity->total_amount, 0);
  // The next visit without a claim flies nothing.
  game.Seconds(12);
  // By now the flight has landed and the counter has caught up with the balance.
  EXPECT_EQ(engine::FindUi<engine::Text>("display_screws")->text, FormatInt(4 + sum));
  Click(game, "Button_Fidelity");
  Click(game, "Button_Fidelity_Cerrar");
  EXPECT_FALSE(flight->activeInHierarchy());
  // The claim moved Day4 from 1 to 2. With no day left at 1, the calendar's glow is off as well.
  EXPECT_EQ(game.game()->rewards.fidelity_reward_status["FidelityDay4"], 2);
  EXPECT_FALSE(Shown("Bright_Fidelity"));
}

}  // namespace
}  // namespace game
