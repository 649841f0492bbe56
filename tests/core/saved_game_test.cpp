// The five saved records: how they are written, read back, repaired and chosen between the
// device and the cloud, and what a damaged record does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "game_process.h"
#include "core/saved_game.h"
#include "core/state/services_statics.h"

namespace game {
namespace {

using testing::DetachedManager;

// Keeps empty fields: n separators give n + 1 items, so "a||b" gives "a", "", "b", an empty text
// gives one empty item, and a separator at the very end gives a last item "". The record checks
// below rely on this to notice a trailing '|'.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// "MoneySaveTotal" itself begins with "MoneySave", so counting the balance items needs
// `exclude_total`; without it the totals would be counted with them and 682 would come out as
// 1364.
std::size_t CountPrefix(const std::vector<std::string>& items, const std::string& prefix, bool exclude_total) {
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [&](const std::string& i) {
    return i.rfind(prefix, 0) == 0 && !(exclude_total && i.rfind("MoneySaveTotal", 0) == 0);
  }));
}

/// A manager with the whole new-game state, as the scene start leaves it with empty records.
void NewGame(GameState& m) {
  FillMotoCatalogue(m.catalogue);
  ReadPrefsMoto(m, "");
  CompleteMotoTables(m.catalogue);
  ReadPrefsSlot(m, "");
  // Takes no manager: the money lives in the statics, so this acts on the process current at the
  // time of the call, and a DetachedManager must already exist.
  ReadPrefsMoney("");
  CompleteEquipment(m.catalogue, m.economy);
  CompleteGuide(m.guide_flags);
  CompleteFidelityDays(m.catalogue, m.rewards);
}

// ---- writing ------------------------------------------------------------------------------------

TEST(SavedGameRecords, NewGameRecordsHaveTheirExactForm) {
  DetachedManager m;
  NewGame(*m);

  const std::string money = BuildPrefsMoney();
  // A balance is written as one number from 0 to 999 for each letter, lowest letter first, so the
  // 20 K of a new game is a 0 for the units and a 20 for K. The substr just keeps the failure
  // message short.
  EXPECT_EQ(money.rfind("MoneySave:0|MoneySaveK:20|MoneySaveM:0|", 0), 0u) << money.substr(0, 60);
  const auto money_items = Split(money, '|');
  EXPECT_EQ(CountPrefix(money_items, "MoneySave", true), 682u);
  EXPECT_EQ(CountPrefix(money_items, "MoneySaveTotal", false), 682u);
  // The 682 balance items take indexes 0 to 681, so index 682 must be the first total. The total
  // starts at the same 20 K as the balance.
  EXPECT_EQ(money_items[682], "MoneySaveTotal:0");
  EXPECT_EQ(money_items[683], "MoneySaveTotalK:20");
  EXPECT_EQ(money_items.back(), "MoneySaveTotalZZ:0");  // no '|' after the last item

  // Moto1 starts with status 2 and the others with 0. A price is written with its letter apart:
  // Moto3 costs 300 × 4 = 1200, which is letter K and price 1.2, while 300 and 600 stay below 1000
  // and have an empty letter.
  const std::string moto = BuildPrefsMoto(*m);
  EXPECT_EQ(moto.rfind("Moto1Status:2|Moto1Letter:|Moto1Price:300|Moto2Status:0|Moto2Letter:|Moto2Price:600|"
                       "Moto3Status:0|Moto3Letter:K|Moto3Price:1.2|",
                       0),
            0u);
  // Three items for each of the 42 models: status, letter and price. The price in screws is not
  // saved, because it comes from the catalogue on each load.
  EXPECT_EQ(Split(moto, '|').size(), 42u * 3);
  // 300 × 2^11 = 614400, which is 614.4 K.
  EXPECT_NE(moto.find("Moto12Price:614.4|"), std::string::npos);
  // The tail has no '|' after it, so comparing the very end of the record also proves that no
  // separator follows the last item.
  const std::string tail = "|Moto42Status:0|Moto42Letter:T|Moto42Price:659.7";
  EXPECT_EQ(moto.substr(moto.size() - tail.size()), tail);

  const auto slot = Split(BuildPrefsSlot(*m), '|');
  // 15 slots of 8 items, then 10 lines of one item. Slot n begins at index 8 × (n − 1), so slot 3
  // is at 16 and slot 4 at 24, and the lines begin at 120. An ASSERT, because the indexes below
  // would run past the end of a shorter record.
  ASSERT_EQ(slot.size(), 15u * 8 + 10);
  EXPECT_EQ(slot[0], "Slot1Status:1");
  EXPECT_EQ(slot[1], "Slot1Moto:");
  EXPECT_EQ(slot[2], "Slot1MotoRunning:0");
  EXPECT_EQ(slot[7], "Slot1MotoPercentage:0");
  EXPECT_EQ(slot[16], "Slot3Status:1");
  EXPECT_EQ(slot[24], "Slot4Status:0");
  EXPECT_EQ(slot[120], "Line1Status:1");
  EXPECT_EQ(slot[122], "Line3Status:1");
  EXPECT_EQ(slot[123], "Line4Status:0");
  EXPECT_EQ(slot[129], "Line10Status:0");

  const auto others = Split(BuildPrefsOthers(*m), '|');
  // 34 single values, 7 fidelity days, 27 equipment items and 34 guide flags, in that order. The
  // groups therefore start at indexes 0, 34, 41 and 68, which the checks below use.
  ASSERT_EQ(others.size(), 34u + 7 + 27 + 34);
  EXPECT_EQ(others[0], "VelocityFactor:1");
  // The value depends on the clock at the time of writing, so the test compares the name alone.
  EXPECT_EQ(others[3].rfind("TotalMinutes:", 0), 0u);
  EXPECT_EQ(others[10], "LastBuyed:Moto1");
  EXPECT_EQ(others[27], "ExchangeLine1:True");
  EXPECT_EQ(others[33], "LastConnectionDate:");
  EXPECT_EQ(others[34], "FidelityDay1:0");
  EXPECT_EQ(others[41], "EquipmentSpeed1:0");
  // Equipment is written number by number, not kind by kind: the first discount comes two items
  // after the first speed, before any second speed.
  EXPECT_EQ(others[43], "EquipmentDiscount1:0");
  EXPECT_EQ(others[68], "GuideWelcome:0");
  EXPECT_EQ(others.back(), "GuideMeteorology5:0");

  m.statics().play_time = 500.5;
  EXPECT_EQ(BuildPrefsServices(), "ServicesAllow:True|PlayTime:500.5|Ads:True");
}

TEST(SavedGameRecords, TotalMinutesCountsFromThePreviousNewYear) {
  // 2025 has 365 days: on 1 January 2026 at 01:30 the count is a year and 90 minutes.
  EXPECT_EQ(MinutesSincePreviousNewYear(engine::FromParts(2026, 1, 1, 1, 30, 59)), 365 * 1440 + 90);
  EXPECT_EQ(MinutesSincePreviousNewYear(engine::FromParts(2025, 3, 1)), (366 + 31 + 28) * 1440);  // 2024 is leap
}

// A record holds just the minute count, not the year it was counted from, so a save and a load on
// the two sides of New Year count from different starting days. Saved on 31 December 2026 at 23:00
// the count is 729 × 1440 + 1380 = 1051140; on 1 January 2027 at 01:00 it is 365 × 1440 + 60 =
// 525660. The difference is −525480, and adding the 525600 minutes of 2025 gives the 120 expected.
TEST(SavedGameRecords, MinutesAwayAreRightAcrossNewYear) {
  struct Case {
    const char* what;
    engine::UtcTime saved_at, read_at;
    int minutes;
  } cases[] = {
      {"same day", engine::FromParts(2026, 6, 1, 10, 0, 0), engine::FromParts(2026, 6, 1, 11, 30, 20), 90},
      {"over New Year", engine::FromParts(2026, 12, 31, 23, 0, 0), engine::FromParts(2027, 1, 1, 1, 0, 0), 120},
      {"over New Year after a leap year", engine::FromParts(2025, 12, 31, 23, 30, 0),
       engine::FromParts(2026, 1, 1, 0, 15, 0), 45},
      {"over New Year, a month away", engine::FromParts(2026, 12, 15), engine::FromParts(2027, 1, 14), 30 * 1440},
      {"clock set back", engine::FromParts(2026, 6, 1, 10, 10, 0), engine::FromParts(2026, 6, 1, 10, 0, 0), 0},
  };
  for (const Case& c : cases) {
    // The saved time passes through the same count the record would hold, so the row checks
    // writing and reading together. The year to add back is the one the save counted from: 366
    // days for a save in 2025, which counts from 2024, and 365 for one in 2026.
    EXPECT_EQ(MinutesSinceSave(MinutesSincePreviousNewYear(c.saved_at), c.read_at), c.minutes) << c.what;
  }
  // Counts no save can hold give no overflow and no negative minutes.
  EXPECT_EQ(MinutesSinceSave(std::numeric_limits<int>::max(), engine::FromParts(2026, 6, 1)), 0);
  EXPECT_GE(MinutesSinceSave(std::numeric_limits<int>::min(), engine::FromParts(2026, 6, 1)), 0);
}

// ---- reading ------------------------------------------------------------------------------------

TEST(SavedGameRecords, WrittenRecordsReadBackToTheSameState) {
  DetachedManager a;
  NewGame(*a);
  a->catalogue.moto_status["Moto3Status"] = 1;
  // Status 3 marks a model offered for a video. The offer itself is not set here, because reading
  // the record must work it out again from this status.
  a->catalogue.moto_status["Moto4Status"] = 3;
  // 345.6 has no exact float, so this also checks that the written text is precise enough to read
  // back to the same float.
  a->catalogue.moto_price["Moto1Price"] = 345.6f;
  a->board.slot_status["Slot5Status"] = 1;
  a->board.slot_moto["Slot5Moto"] = "Moto7";
  a->board.slot_moto_running["Slot5MotoRunning"] = 1;
  a->board.slot_moto_percentage["Slot5MotoPercentage"] = 0.4375f;
  a->board.line_status["Line4Status"] = 1;
  // On top of the 20 K of a new game: 3.5 M + 20 K + 12 = 3520012, which is shown further down as
  // "3.520 M". The 12 units are below what that text shows, so it is the comparison of the money
  // records that proves they survive.
  ASSERT_TRUE(AddMoney({{"M", 3.5f}, {"", 12}}, false));
  a->economy.velocity_factor = 1.25f;
  a->economy.last_buyed = "Moto7";
  a->economy.screws_save = 42;
  a->progress.merges_done = 1234;
  a->rewards.exchange_slot2 = false;
  a->rewards.last_connection_date = "12/22/2026";
  a->guide_flags.guide["GuideWelcome"] = 1;
  a->rewards.fidelity_reward_status["FidelityDay3"] = 2;
  a->economy.equipment["EquipmentEarning4"] = 1;
  a.statics().settings_music = 0;
  // All four records are written before `b` exists, since the money functions take no manager and
  // work on the statics in force when they are called.
  const std::string moto = BuildPrefsMoto(*a), slot = BuildPrefsSlot(*a), money = BuildPrefsMoney(),
                    others = BuildPrefsOthers(*a);

  DetachedManager b;
  // `b` takes the steps of a real load: the catalogue first, then the records, then the Complete
  // calls. Completing must change nothing here, because the records of a whole game lack nothing.
  FillMotoCatalogue(b->catalogue);
  ReadPrefsMoto(*b, moto);
  CompleteMotoTables(b->catalogue);
  ReadPrefsSlot(*b, slot);
  ReadPrefsMoney(money);
  ReadPrefsOthers(*b, others, engine::Runtime::Current().Now());
  CompleteEquipment(b->catalogue, b->economy);
  CompleteGuide(b->guide_flags);
  CompleteFidelityDays(b->catalogue, b->rewards);
  // Writing `b` again and comparing the texts checks all the saved fields at once, including those
  // not named in this test.
  EXPECT_EQ(BuildPrefsMoto(*b), moto);
  EXPECT_EQ(BuildPrefsSlot(*b), slot);
  EXPECT_EQ(BuildPrefsMoney(), money);
  EXPECT_EQ(BuildPrefsOthers(*b), others);
  // No item of the records names the video offer; it follows from Moto4Status:3.
  EXPECT_EQ(b->catalogue.video_moto, "Moto4");
  EXPECT_EQ(MoneyText(b.statics().money_letters, b.statics().final_letters), "3.520 M");
  EXPECT_EQ(b.statics().settings_music, 0);
  EXPECT_EQ(b->economy.last_buyed, "Moto7");
}

TEST(SavedGameRecords, CatalogueCompletesWhatARecordLacks) {
  DetachedManager m;
  FillMotoCatalogue(m->catalogue);
  // An older catalogue without Moto42, and a screws price that must not count.
  std::string record;
  // Moto5 and Moto9 both get status 3, so two models compete for the single video offer. The items
  // carry no letter or price, so those come from the catalogue for all the models.
  for (int n = 1; n <= 41; ++n) record += "Moto" + FormatInt(n) + "Status:" + (n == 5 || n == 9 ? "3" : "0") + "|";
  record += "Moto1Screws:999";
  ReadPrefsMoto(*m, record);
  CompleteMotoTables(m->catalogue);
  EXPECT_EQ(m->catalogue.moto_status["Moto42Status"], 0);
  EXPECT_EQ(m->catalogue.moto_letter["Moto42Letter"], "T");
  EXPECT_FLOAT_EQ(m->catalogue.moto_price["Moto42Price"], 659.7f);
  EXPECT_EQ(m->catalogue.moto_screws["Moto42Screws"], 30);
  // The 999 of the record is ignored: the price in screws is the catalogue's, 0 for the first
  // model.
  EXPECT_EQ(m->catalogue.moto_screws["Moto1Screws"], 0);
  EXPECT_EQ(m->catalogue.video_moto, "Moto9");  // the last model offered for a video wins
}

TEST(SavedGameRecords, CatalogueFollowsThePriceRule) {
  // 300 × 2^(n − 1) in the largest letter that keeps it at 1 or more, cut to two decimals;
  // screws 0 for the first model, then 6 to 30.
  const char* letters[] = {"", "K", "M", "B", "T"};
  int previous_screws = 0;
  for (int n = 1; n <= kCatalogueSize; ++n) {
    const CatalogueMoto& m = Catalogue()[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(m.name, "Moto" + FormatInt(n));
    EXPECT_EQ(m.status, n == 1 ? 2 : 0);
    double price = 300.0 * std::pow(2.0, n - 1);
    int letter = 0;
    // The dearest model, Moto42, costs about 6.597 × 10^14 and needs four divisions, so `letter`
    // ends at 4, the last entry of `letters`. A longer catalogue would need more letters here.
    while (price >= 1000) {
      price /= 1000;
      ++letter;
    }
    EXPECT_EQ(m.letter, letters[letter]) << m.name;
    // The price is stored as text, hence ParseDouble. The 1e-9 inside the floor makes up for
    // binary rounding: a product that lands a hair below a whole number would otherwise lose a
    // hundredth.
    EXPECT_NEAR(*ParseDouble(m.price), std::floor(price * 100 + 1e-9) / 100, 1e-9) << m.name;
    EXPECT_GE(m.screws, previous_screws);
    EXPECT_LE(m.screws, 30);
    previous_screws = m.screws;
  }
  // Together with the loop, which proves that the price in screws never falls and never passes 30,
  // these two values fix the shape: it jumps from 0 to 6 at Moto2 and stays at 30 from Moto23 on.
  EXPECT_EQ(Catalogue()[1].screws, 6);
  EXPECT_EQ(Catalogue()[22].screws, 30);
}

// The repair sets the statuses again around the highest discovered model and derives the contents
// of the three boxes from it. In the repaired rows the money box holds the model that gets status
// 4, the rewarded box the one two below the model with status 3, and the free box the one four
// below that: for Moto21 these are Moto19, Moto14 and Moto10.
TEST(SavedGameRecords, StatusRepairOfOlderSaves) {
  struct Case {
    const char* highest_saved;
    // A sample of models with the status each must have after the repair. Before it they are all
    // at 1, so an expected 1 means either left alone or set to 1.
    std::vector<std::pair<const char*, int>> expected;
    // "Moto1" is the new-game content of a box, so it stands for a box the repair did not touch.
    const char* free_box;
    const char* rewarded_box;
    const char* money_box;
  } cases[] = {
      {"Moto21", {{"Moto21", 1}, {"Moto18", 1}, {"Moto15", 2}, {"Moto16", 3}, {"Moto19", 4}, {"Moto20", 1}},
       "Moto10", "Moto14", "Moto19"},
      {"Moto23", {{"Moto23", 1}, {"Moto20", 1}, {"Moto17", 2}, {"Moto16", 2}, {"Moto18", 3}, {"Moto21", 4}},
       "Moto12", "Moto16", "Moto21"},
      {"Moto28", {{"Moto28", 1}, {"Moto24", 1}, {"Moto20", 2}, {"Moto16", 2}, {"Moto21", 3}, {"Moto25", 4}},
       "Moto15", "Moto19", "Moto25"},
      // No repair below Moto18 or above Moto28.
      {"Moto17", {{"Moto17", 1}, {"Moto15", 1}, {"Moto16", 1}}, "Moto1", "Moto1", "Moto1"},
      {"Moto29", {{"Moto29", 1}, {"Moto15", 1}, {"Moto16", 1}}, "Moto1", "Moto1", "Moto1"},
  };
  for (const Case& c : cases) {
    DetachedManager m;
    FillMotoCatalogue(m->catalogue);
    // Every model up to the highest discovered (status 1), whatever the repair overwrites.
    std::string record;
    // The loop has no upper bound and stops on the name itself, so `highest_saved` must be "Moto"
    // and a number from 1 up, without leading zeros.
    for (int n = 1;; ++n) {
      const std::string name = "Moto" + FormatInt(n);
      record += name + "Status:1|";
      if (name == c.highest_saved) break;
    }
    ReadPrefsMoto(*m, record);
    // Returns the highest model the record shows as discovered, which is what the repair is
    // steered by, so completing has to come before repairing.
    const std::string highest = CompleteMotoTables(m->catalogue);
    EXPECT_EQ(highest, c.highest_saved);
    RepairMotoStatus(*m, highest);
    for (const auto& [moto, status] : c.expected)
      EXPECT_EQ(m->catalogue.moto_status[std::string(moto) + "Status"], status) << c.highest_saved << " " << moto;
    EXPECT_EQ(m->progress.free_box, c.free_box) << c.highest_saved;
    EXPECT_EQ(m->progress.rewarded_box, c.rewarded_box) << c.highest_saved;
    EXPECT_EQ(m->progress.money_box, c.money_box) << c.highest_saved;

    // A saved box content counts only where the repair left "Moto1".
    ReadPrefsOthers(*m, "FreeBox:Moto5|MoneyBox:Moto6", engine::Runtime::Current().Now());
    // The others record is read after the repair, so the repaired content wins over a saved one:
    // with Moto21 the free box stays at Moto10, while with Moto17, where nothing was repaired, it
    // becomes the Moto5 of the record.
    EXPECT_EQ(m->progress.free_box, std::string(c.free_box) == "Moto1" ? "Moto5" : c.free_box);
    EXPECT_EQ(m->progress.money_box, std::string(c.money_box) == "Moto1" ? "Moto6" : c.money_box);
  }
}

TEST(SavedGameRecords, HighestDiscoveredModelIgnoresZeroStatuses) {
  DetachedManager m;
  FillMotoCatalogue(m->catalogue);
  // Any status above 0 counts as discovered, so the highest is Moto21 although Moto22 and Moto30
  // also appear in the record.
  ReadPrefsMoto(*m, "Moto21Status:2|Moto22Status:0|Moto30Status:0");
  EXPECT_EQ(CompleteMotoTables(m->catalogue), "Moto21");
  DetachedManager empty;
  FillMotoCatalogue(empty->catalogue);
  ReadPrefsMoto(*empty, "");
  EXPECT_EQ(CompleteMotoTables(empty->catalogue), "");  // the catalogue's own statuses do not count
}

TEST(SavedGameRecords, EquipmentRepair) {
  struct Case {
    const char* record;
    float velocity, earning;
  } cases[] = {
      {"VelocityFactor:1.9|EquipmentSpeed9:1", 1.5f, 1.0f},
      {"VelocityFactor:1.9|EquipmentSpeed9:0", 1.9f, 1.0f},
      {"VelocityFactor:1.9", 1.9f, 1.0f},
      {"VelocityFactor:1.85|EquipmentSpeed9:1", 1.85f, 1.0f},
      {"EarningFactor:1.9|EquipmentEarning9:1", 1.0f, 2.5f},
      {"EarningFactor:1.9|EquipmentEarning9:0|VelocityFactor:1.9|EquipmentSpeed9:1", 1.5f, 1.9f},
  };
  for (const Case& c : cases) {
    DetachedManager m;
    ReadPrefsOthers(*m, c.record, engine::Runtime::Current().Now());
    // The repair happens in this call, not while reading, because it needs both the factor and the
    // equipment item, whatever their order in the record.
    CompleteEquipment(m->catalogue, m->economy);
    EXPECT_FLOAT_EQ(m->economy.velocity_factor, c.velocity) << c.record;
    EXPECT_FLOAT_EQ(m->economy.earning_factor, c.earning) << c.record;
    // The list is filled up to its 27 entries even when the record names one or none.
    EXPECT_EQ(m->economy.equipment.size(), 27u) << c.record;
  }
}

TEST(SavedGameRecords, OthersRecordSetsItsFields) {
  DetachedManager m;
  // No Complete call follows, so what is checked below comes from the record or from the new-game
  // state alone.
  ReadPrefsOthers(*m, 
      "LastBuyed:Moto7|Level:12|LevelProgress:0.25|ScrewsSaveTotal:1234|ExchangeSlot1:False|SettingsSounds:0|"
      "RoulettePendingVideos:1|LastConnectionDate:1/5/2026|GuideWelcome:1|FidelityDay2:1|EquipmentOld:1|Unknown:5",
      engine::Runtime::Current().Now());
  EXPECT_EQ(m->economy.last_buyed, "Moto7");
  EXPECT_EQ(m->progress.level, 12);
  EXPECT_FLOAT_EQ(m->progress.level_progress, 0.25f);
  EXPECT_DOUBLE_EQ(m->economy.screws_save_total, 1234);
  EXPECT_FALSE(m->rewards.exchange_slot1);
  EXPECT_EQ(m.statics().settings_sounds, 0);
  EXPECT_EQ(m->rewards.roulette_pending_videos, 1);
  // The date is month first and is brought to two digits for month and day, so "1/5/2026" is kept
  // as "01/05/2026".
  EXPECT_EQ(m->rewards.last_connection_date, "01/05/2026");
  EXPECT_EQ(m->guide_flags.Flag("GuideWelcome"), 1);
  EXPECT_EQ(m->rewards.fidelity_reward_status["FidelityDay2"], 1);
  EXPECT_EQ(m->economy.equipment["EquipmentOld"], 1);  // entries outside the lists stay in the tables
  EXPECT_EQ(m->rewards.total_minutes, 0);              // no TotalMinutes item: nothing away
}

// This record needs no GameState: its three values go to statics, so it can be read before a
// manager is there. They are spread over two classes, with `services_allow` apart from the play
// time and the ads flag, and the unknown item is passed over.
TEST(SavedGameRecords, ServicesRecordBeforeTheFirstScene) {
  DetachedManager m;
  ReadPrefsServices("ServicesAllow:False|PlayTime:812.25|Ads:False|Other:1");
  EXPECT_FALSE(ServicesScriptStatics::Current().services_allow);
  EXPECT_DOUBLE_EQ(m.statics().play_time, 812.25);
  EXPECT_FALSE(m.statics().ads);
}

// ---- damaged records -------------------------------------------------------------------------------

TEST(SavedGameRecords, DamagedMotoRecordKeepsItsGoodItems) {
  DetachedManager m;
  FillMotoCatalogue(m->catalogue);
  // Each item is judged alone, so a bad one costs no more than itself. An unreadable value does
  // not use up its name: Moto2Status:x is dropped, the 1 after it is taken, and the 4 after that
  // is refused as a repeat.
  ReadPrefsMoto(*m, 
      "Moto1Status:2|garbage||Moto2Status:x|Moto3Status:9|Moto2Status:1|Moto2Status:4|Moto4Letter:QQQ|"
      "Moto5Price:-1|Moto6Price:NaN|Moto7Price:2.5|Moto8Letter:AB|:|Moto9Status:");
  CompleteMotoTables(m->catalogue);
  EXPECT_EQ(m->catalogue.moto_status["Moto1Status"], 2);
  EXPECT_EQ(m->catalogue.moto_status["Moto2Status"], 1);  // the first readable value of a repeated item
  EXPECT_EQ(m->catalogue.moto_status["Moto3Status"], 0);  // not a status: the catalogue's
  EXPECT_EQ(m->catalogue.moto_status["Moto9Status"], 0);
  // QQQ is not in the letter sequence, so the catalogue's K stays (Moto4 costs 2400, or 2.4 K). AB
  // for Moto8 is accepted below because it is in the sequence, though no catalogue price uses it.
  EXPECT_EQ(m->catalogue.moto_letter["Moto4Letter"], "K");
  // A price below 0 and a NaN are both refused, and completing puts the catalogue's 4.8 and 9.6
  // there; the readable 2.5 of Moto7 stays although the catalogue says otherwise.
  EXPECT_FLOAT_EQ(m->catalogue.moto_price["Moto5Price"], 4.8f);
  EXPECT_FLOAT_EQ(m->catalogue.moto_price["Moto6Price"], 9.6f);
  EXPECT_FLOAT_EQ(m->catalogue.moto_price["Moto7Price"], 2.5f);
  EXPECT_EQ(m->catalogue.moto_letter["Moto8Letter"], "AB");
  EXPECT_TRUE(m.Logged("item without ':' skipped: garbage"));
  EXPECT_TRUE(m.Logged("Moto3Status:9 skipped (not a status 0..4)"));
  EXPECT_TRUE(m.Logged("Moto2Status:4 skipped (repeated item)"));
}

// In the first row the 1500 of K carries 1 into M and leaves 500, while the −3 of M counts as 0,
// so the balance is 1.500 M. In the row with just a total and junk the readable total is given up
// too: without a balance both amounts go back to the 20 K of a new game.
TEST(SavedGameRecords, DamagedMoneyRecord) {
  struct Case {
    const char* record;
    const char* balance;
    const char* total;
    const char* log;
  } cases[] = {
      // A digit above 999 carries, a negative one reads as 0, unknown letters and bad numbers go.
      {"MoneySave:5|MoneySaveK:1500|MoneySaveM:-3|MoneySaveXYZ:4|MoneySaveB:abc|MoneySaveTotalK:7", "1.500 M",
       "7.000 K", "MoneySaveXYZ:4 skipped (not a letter of the letter sequence)"},
      // A letter missing from the record does not move the higher ones down.
      {"MoneySave:0|MoneySaveM:3|MoneySaveTotalM:3", "3.000 M", "3.000 M", ""},
      // Listed in another order, digits still mean what their letters say.
      {"MoneySaveB:2|MoneySaveK:7|MoneySave:0", "2.000 B", "0", ""},
      // Nothing readable: a new game's money, not an empty sequence.
      {"MoneySaveTotalK:5|junk", "20.000 K", "20.000 K", "no readable balance"},
      {"MoneySave:1|MoneySave:2", "1", "0", "MoneySave:2 skipped (repeated item)"},
  };
  for (const Case& c : cases) {
    DetachedManager m;
    ReadPrefsMoney(c.record);
    const ManagementAppStatics& s = m.statics();
    // The letter sequence keeps its full length whatever the record lists, and the money per
    // second has one digit for each letter, so the same index means the same letter in all of
    // them.
    EXPECT_EQ(s.final_letters.size(), 682u) << c.record;
    EXPECT_EQ(MoneyText(s.money_letters, s.final_letters), c.balance) << c.record;
    EXPECT_EQ(MoneyText(s.money_letters_total, s.final_letters), c.total) << c.record;
    EXPECT_EQ(s.money_persec_letters.size(), 682u);
    // MoneyText and the carrying both count on each digit lying between 0 and 999.
    for (int d : s.money_letters.digits()) EXPECT_TRUE(d >= 0 && d <= 999) << c.record;
    // An empty `log` means that the row expects no particular message.
    if (*c.log) {
      EXPECT_TRUE(m.Logged(c.log)) << c.record;
    }
  }
}

TEST(SavedGameRecords, DamagedSlotRecordTakesNewGameValuesForWhatIsMissing) {
  DetachedManager m;
  // A bad value, a missing item and an impossible combination all end at the new-game value, while
  // a valid value that merely differs from it, such as Line2Status:0, is kept.
  ReadPrefsSlot(*m, 
      "Slot1Status:2|Slot2Moto:|Slot2MotoRunning:1|Slot4Status:1|Slot4Moto:Moto77|Slot5Status:1|Slot5Moto:Moto7|"
      "Slot5MotoRunning:1|Slot5MotoPositionX:1e40|Line2Status:0|Line11Status:1");
  EXPECT_EQ(m->board.slot_status["Slot1Status"], 1);       // bad value: the new-game value
  // The record says 1, but a slot without a model cannot have one running, so the two items have
  // to agree.
  EXPECT_EQ(m->board.slot_moto_running["Slot2MotoRunning"], 0);  // nothing to run on slot 2
  EXPECT_EQ(m->board.slot_status["Slot4Status"], 1);
  EXPECT_EQ(m->board.slot_moto["Slot4Moto"], "");          // not a model of the catalogue
  // Accepted although this test never fills `m->catalogue`: the slot reader does not depend on
  // FillMotoCatalogue having run.
  EXPECT_EQ(m->board.slot_moto["Slot5Moto"], "Moto7");
  EXPECT_EQ(m->board.slot_moto_running["Slot5MotoRunning"], 1);
  // 1e40 is larger than a float can hold, so it must not reach the field as infinity.
  EXPECT_FLOAT_EQ(m->board.slot_moto_position_x["Slot5MotoPositionX"], 0);
  EXPECT_EQ(m->board.line_status["Line2Status"], 0);
  EXPECT_EQ(m->board.line_status["Line3Status"], 1);
  // Uses count, because operator[] would create a missing entry and hide the gap.
  for (int i = 1; i <= 15; ++i) EXPECT_TRUE(m->board.slot_status.count("Slot" + FormatInt(i) + "Status"));
  EXPECT_TRUE(m.Logged("missing entries take their new-game values"));
}

TEST(SavedGameRecords, DamagedOthersRecordKeepsItsGoodItems) {
  DetachedManager m;
  // The good items stand between bad ones on purpose: Level, ScrewsSave and GuideRun must still
  // arrive, and each bad item must leave its field at the new-game value.
  ReadPrefsOthers(*m, 
      "TotalMinutes:abc|Level:5|LevelProgress:x|LastBuyed:Moto99|LastConnectionDate:13/45/2026|SettingsMusic:7|"
      "VelocityFactor:Infinity|ScrewsSave:12|ExchangeLine1:maybe|GuideMerge:one|GuideRun:1|broken",
      engine::Runtime::Current().Now());
  EXPECT_EQ(m->progress.level, 5);
  EXPECT_FLOAT_EQ(m->progress.level_progress, 0);
  EXPECT_EQ(m->economy.last_buyed, "Moto1");
  // There is no month 13, so the field stays without a date instead of taking a corrected one.
  EXPECT_FALSE(m->rewards.last_connection_date.has_value());
  EXPECT_EQ(m.statics().settings_music, 1);
  EXPECT_FLOAT_EQ(m->economy.velocity_factor, 1);
  EXPECT_EQ(m->economy.screws_save, 12);
  EXPECT_TRUE(m->rewards.exchange_line1);
  EXPECT_EQ(m->guide_flags.Flag("GuideMerge"), 0);
  EXPECT_EQ(m->guide_flags.Flag("GuideRun"), 1);
  EXPECT_EQ(m->rewards.total_minutes, 0);
}

/// The value of item `name` in a written record ("" when it is not there).
std::string WrittenItem(const std::string& record, const std::string& name) {
  // The ':' is part of the comparison, so that "ScrewsSave" does not find "ScrewsSaveTotal".
  for (const std::string& item : Split(record, '|'))
    if (item.rfind(name + ":", 0) == 0) return item.substr(name.size() + 1);
  return "";
}

// A number outside what a game can reach is not kept: a factor, a turbo, a position or a status
// falls back to its new-game value; a balance, a count or a share of a bar is held to its range
// (the player keeps the progress it shows). Inside the range every value is kept as it was.
TEST(SavedGameRecords, NumbersOutsideTheirRangeFallBackOrAreClamped) {
  struct Case {
    // Which of the records the item belongs to; it selects the reading and writing functions in
    // the loop.
    const char* record;
    const char* item;
    const char* value;
    // The text expected after reading the item and writing the record again, so the check covers
    // both directions.
    const char* written;
    const char* log;  // "" when the value is kept as it is
  };
  // The two treatments side by side: Level:-5 is held to its bound and becomes 0, while
  // DiscountFactor:-5 is dropped and becomes the new-game 1, not the lower bound 0.01. Values
  // exactly on a bound, such as Level:100000, are inside the range and give no message.
  const Case cases[] = {
      {"others", "Level", "-5", "0", "Level:-5 outside 0 to 100000; 0 is kept"},
      {"others", "Level", "100001", "100000", "outside 0 to 100000; 100000 is kept"},
      {"others", "Level", "100000", "100000", ""},
      {"others", "ScrewsSave", "-5", "0", "ScrewsSave:-5 outside 0 to 999999999; 0 is kept"},
      {"others", "ScrewsSave", "2000000000", "999999999", "999999999 is kept"},
      {"others", "WheelsSave", "250", "250", ""},
      {"others", "UnlockMotos", "9999", "42", "UnlockMotos:9999 outside 1 to 42; 42 is kept"},
      {"others", "UnlockMotos", "0", "1", "1 is kept"},
      {"others", "DiscountFactor", "-5", "1", "DiscountFactor:-5 skipped (outside 0.01 to 1; the new-game value is kept)"},
      {"others", "DiscountFactor", "0.8", "0.8", ""},
      {"others", "EarningFactor", "1e38", "1", "EarningFactor:1e38 skipped (outside 1 to 10"},
      {"others", "EarningFactor", "2.5", "2.5", ""},
      {"others", "VelocityFactor", "1.9", "1.9", ""},  // older saves: the equipment repair needs it
      {"others", "VelocityFactor", "0.5", "1", "VelocityFactor:0.5 skipped (outside 1 to 10"},
      {"others", "TurboFactor", "3", "1", "TurboFactor:3 skipped (outside 1 to 2"},
      {"others", "TurboTime", "1e30", "0", "TurboTime:1e30 skipped (outside 0 to 7200"},
      {"others", "TurboTime", "-1", "0", "TurboTime:-1 skipped"},
      {"others", "TurboTime", "3600", "3600", ""},
      {"others", "LevelProgress", "7", "1", "LevelProgress:7 outside 0 to 1; 1 is kept"},
      {"others", "LevelProgress", "-0.5", "0", "0 is kept"},
      {"others", "MergesDone", "-3", "0", "MergesDone:-3 outside 0 to 1E+15; 0 is kept"},
      {"others", "SprintsDone", "1e300", "1E+15", "1E+15 is kept"},
      {"others", "MissionMerge", "150", "100", "MissionMerge:150 outside 0 to 100; 100 is kept"},
      {"others", "RoulettePendingVideos", "9", "3", "3 is kept"},
      {"others", "EquipmentSpeed3", "2", "0", "EquipmentSpeed3:2 skipped (outside 0 to 1"},
      {"others", "GuideMerge", "-1", "0", "GuideMerge:-1 skipped (outside 0 to 1"},
      {"others", "FidelityDay2", "3", "0", "FidelityDay2:3 skipped (outside 0 to 2"},
      {"others", "FidelityDay2", "2", "2", ""},
      {"services", "PlayTime", "-40", "0", "PlayTime:-40 outside 0 to 1000000000000; 0 is kept"},
      {"services", "PlayTime", "812.25", "812.25", ""},
      {"slot", "Slot1MotoPercentage", "2.5", "1", "Slot1MotoPercentage:2.5 outside 0 to 1; 1 is kept"},
      {"slot", "Slot1MotoPositionX", "1e30", "0", "Slot1MotoPositionX:1e30 skipped (outside -50 to 50"},
      {"slot", "Slot1MotoPositionY", "-2.5", "-2.5", ""},
      {"moto", "Moto5Price", "1e7", "4.8", "Moto5Price:1e7 skipped (outside 0 to 1000000"},  // the catalogue's
      {"moto", "Moto5Price", "999.5", "999.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + ":" + c.value);
    DetachedManager m;
    const std::string record = std::string(c.item) + ":" + c.value;
    const std::string kind = c.record;
    std::string written;
    if (kind == "others") {
      ReadPrefsOthers(*m, record, engine::Runtime::Current().Now());
      // Run after the read, so it adds the equipment, guide and fidelity entries the one-item
      // record lacks without replacing the item under test. It also runs the equipment repair,
      // which leaves a VelocityFactor of 1.9 alone because the ninth speed item is not owned.
      NewGame(*m);
      written = BuildPrefsOthers(*m);
    } else if (kind == "services") {
      ReadPrefsServices(record);
      written = BuildPrefsServices();
    } else if (kind == "slot") {
      // Needs no completing step, since the slot reader fills in the missing entries itself.
      ReadPrefsSlot(*m, record);
      written = BuildPrefsSlot(*m);
    } else {
      // The value a refused price falls back to is the catalogue's, so it must be there: 4.8 for
      // Moto5.
      FillMotoCatalogue(m->catalogue);
      ReadPrefsMoto(*m, record);
      CompleteMotoTables(m->catalogue);
      written = BuildPrefsMoto(*m);
    }
    EXPECT_EQ(WrittenItem(written, c.item), c.written);
    if (*c.log) {
      EXPECT_TRUE(m.Logged(c.log));
    } else {
      // A value kept as it was must also be kept silently, or normal saves would fill the log.
      EXPECT_FALSE(m.Logged(std::string(c.item) + ":" + c.value)) << "a value inside the range was logged";
    }
  }
}

// ---- record syntax --------------------------------------------------------------------------------

TEST(SavedGameRecords, ItemNamesSplitLikeThePattern) {
  // A name is letters, then digits, then letters. It matches from the start but need not match to
  // the end: in "Moto1Status2" the final 2 is left out. A name that lacks one of the three parts
  // does not match at all.
  struct Case {
    const char* name;
    bool matches;
    const char *word, *number, *field;
  } cases[] = {
      {"Moto12Price", true, "Moto", "12", "Price"},
      {"Slot3MotoRunning", true, "Slot", "3", "MotoRunning"},
      {"Line10Status", true, "Line", "10", "Status"},
      {"Moto1Status2", true, "Moto", "1", "Status"},
      {"Moto1", false, "", "", ""},
      {"12Status", false, "", "", ""},
      {"MotoStatus", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    auto parts = MatchItemName(c.name);
    ASSERT_EQ(parts.has_value(), c.matches) << c.name;
    // Rows that must not match have no parts to compare, and reading the empty optional would be
    // undefined.
    if (!parts) continue;
    EXPECT_EQ(parts->word, c.word);
    EXPECT_EQ(parts->number, c.number);
    EXPECT_EQ(parts->field, c.field);
  }
}

TEST(SavedGameRecords, ChoosingBetweenDeviceAndCloud) {
  // A cloud copy is five records joined by '#' (moto, slots, money, others, services), each with
  // its own items joined by '|'. These are the first four; the rows add the fifth, which carries
  // the play time.
  const std::string four = "Moto1Status:2#Slot1Status:1#MoneySave:0|MoneySaveK:99#Level:3";
  struct Case {
    std::string cloud;
    // The cloud wins only with a strictly longer play time: 800 against 500.5 takes it, while 800
    // against 800 stays with the device. A play time that cannot be read, NaN included, leaves the
    // device's records in use.
    double device_play_time;
    bool takes_cloud;
    const char* log;
  } cases[] = {
      {"", 500.5, false, "get local save data"},
      {four + "#ServicesAllow:True|PlayTime:800|Ads:True", 500.5, true, "get cloud save data"},
      {four + "#ServicesAllow:True|PlayTime:800|Ads:True", 800, false, "get local save data 2"},
      {four + "#ServicesAllow:True|PlayTime:800|Ads:True", 800.5, false, "get local save data 2"},
      {"####PlayTime:1", 0, true, "get cloud save data"},
      {"a#b#c#ServicesAllow:True|PlayTime:800", 0, false, "records instead of 5"},
      {four + "#ServicesAllow:True|Ads:True", 0, false, "no readable PlayTime"},
      {four + "#PlayTime:soon", 0, false, "no readable PlayTime"},
      {four + "#PlayTime:NaN", 0, false, "no readable PlayTime"},
      {four + "#PlayTime:800#extra", 0, false, "records instead of 5"},
  };
  for (const Case& c : cases) {
    DetachedManager m;
    SaveSourceChoice choice = ChooseSaveSource(c.cloud, c.device_play_time);
    EXPECT_EQ(choice.cloud, c.takes_cloud) << c.cloud;
    EXPECT_TRUE(m.Logged(c.log)) << c.cloud;
    // The copy "####PlayTime:1" is taken as well, since four '#' make five records and empty ones
    // are allowed, but it has no contents to compare.
    if (choice.cloud && c.cloud.rfind("Moto1", 0) == 0) {
      // The services record has served for the choice and is not among the four handed back. The
      // money record must still contain its '|', as the copy is cut at '#' alone.
      ASSERT_EQ(choice.records.size(), 4u);
      EXPECT_EQ(choice.records[2], "MoneySave:0|MoneySaveK:99");
      EXPECT_EQ(choice.records[3], "Level:3");
    }
  }
}

TEST(SavedGameRecords, ACloudCopyThatCannotBeThisGamesLosesToTheDevice) {
  // Whatever its play time says: the cloud copy is outside input.
  static constexpr char kWithNul[] = "Moto1Status:2#Slot1Status:1#MoneySave:0#Level:3\0#PlayTime:900";
  // The whole copy that several rows damage in one place. Cut before "#Level" it has three records
  // left, and its first 20 characters hold two.
  const std::string good = "Moto1Status:2#Slot1Status:1#MoneySave:0|MoneySaveK:99#Level:3#ServicesAllow:True|PlayTime:900|Ads:True";
  struct Case {
    // A std::string and not a char pointer, because one row contains a NUL byte: built from its
    // length, it keeps the text after that byte, where a plain pointer would end there. The −1
    // leaves out the literal's own terminator.
    std::string cloud;
    const char* log;
  } cases[] = {
      {good.substr(0, good.find("#Level")), "records instead of 5"},         // cut short
      {good.substr(0, 20), "records instead of 5"},
      {"{\"level\": 12, \"coins\": 99000, \"PlayTime\": 1e9}", "records instead of 5"},  // another game's
      {"Moto1Status:2#Slot1Status:1#Money Save:0#Level:3#PlayTime:900", "has the item \"Money Save:0\""},
      {"Moto1Status:2#Slot1Status#MoneySave:0#Level:3#PlayTime:900", "has the item \"Slot1Status\""},
      {"Moto1Status:2#Slot1Status:1#MoneySave:0#Level:3:4#PlayTime:900", "has the item \"Level:3:4\""},
      {"Moto1Status:2||Moto2Status:0#Slot1Status:1#MoneySave:0#Level:3#PlayTime:900", "has the item \"\""},
      {"Moto1Status:2#Slot1Status:1#MoneySave:0#Level:3#PlayTime:900|", "has the item \"\""},
      {"Moto1Status:2#Slot1Status:1#MoneySave:0#:3#PlayTime:900", "has the item \":3\""},
      {good + "\n", "not text of a saved game"},
      {"Moto1Status:2#Slot1Status:1#MoneySave:0#LastBuyed:Mot\xc3\xb6#PlayTime:900", "not text of a saved game"},
      {std::string(kWithNul, sizeof(kWithNul) - 1), "not text of a saved game"},
  };
  for (const Case& c : cases) {
    DetachedManager m;
    // The device has played 1 second against the 900 of most rows, so play time alone would choose
    // the cloud; the refusal must come from the form of the copy.
    SaveSourceChoice choice = ChooseSaveSource(c.cloud, 1);
    EXPECT_FALSE(choice.cloud) << c.cloud;
    EXPECT_TRUE(m.Logged("cloud saved game ignored")) << c.cloud;
    EXPECT_TRUE(m.Logged(c.log)) << c.cloud;
    EXPECT_TRUE(m.Logged("get local save data")) << c.cloud;
  }
  DetachedManager m;
  // The counterpart of the loop: with the same device time the undamaged copy is taken, so the
  // refusals above are due to the damage.
  EXPECT_TRUE(ChooseSaveSource(good, 1).cloud) << "the same copy whole is taken";
}

}  // namespace
}  // namespace game
