// Progression in the running game: what a discovery changes (statuses in list order, boxes,
// counters, reports, the new-moto panel with its pictures), what the new-moto panel does as it
// opens and closes (the hand, the sounds, the dialogue canvas, the next guide step, the rating
// invitation, the save), and the level panel's table of rewards, its own timer and its amounts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/new_level.h"
#include "board/new_moto.h"
#include "guide/lessons.h"
#include "board_game.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/ui/ui.h"

namespace game {
namespace {

using engine::GameObject;
using testing::BoardGame;
using testing::PastIntroduction;

// Panels and hands start inactive, so the search has to include inactive objects. The result is
// null when the scene has no such name.
GameObject* Find(const char* name) { return GameObject::FindIncludingInactive(name); }

std::string PictureOf(const char* name) {
  GameObject* g = Find(name);
  auto* image = g ? g->GetComponent<engine::Image>() : nullptr;
  // A missing object or image gives a text that matches no picture, so the comparison fails with a
  // readable message instead of a crash.
  return image ? image->sprite : "(none)";
}

bool HandShown(const char* name) {
  GameObject* hand = Find(name);
  // The hand counts as shown only if both its picture and its animation are enabled. The object's
  // active flag is not looked at, and an existing hand must carry both components.
  return hand && hand->GetComponent<engine::Image>()->enabled() && hand->GetComponent<engine::Animator>()->enabled();
}

/// The guide's dialogue canvas with the panels the new-moto panel's closing may show, hidden.
/// `without` leaves one panel out.
GameObject* DialogueCanvas(const std::string& without = "") {
  GameObject* canvas = GameObject::FindIncludingInactive("Canvas_DIALOGUE");
  EXPECT_NE(canvas, nullptr) << "the game scene has no dialogue canvas";
  // The expectation above records the failure but does not leave the function, and the fatal form
  // cannot be used in one that returns a value.
  if (!canvas) return nullptr;
  // A panel the scene lacks: the game's panel of that name is put out of reach.
  if (!without.empty())
    if (GameObject* panel = canvas->FindChild(without)) panel->set_name(without + "_Missing");
  // Closed, as a scene starts it (the early guide may have opened a dialogue meanwhile).
  for (std::size_t i = 0; i < canvas->childCount(); ++i) canvas->GetChild(i)->SetActive(false);
  // The panels' own flags were cleared before the canvas's, so a panel found active later was
  // opened by the code under test and not merely uncovered with its canvas.
  canvas->SetActive(false);
  return canvas;
}

TEST(Discovery, StatusListsApplyInOrderAndTheBoxesAndCountersFollow) {
  BoardGame game({{"slot", "Slot1Moto:Moto2"}, {"others", PastIntroduction("UnlockMotos:4|FreeBox:Moto1|RewardedBox:Moto1")}});
  ASSERT_TRUE(game.ready());
  GameState& m = *game.game();
  std::vector<std::pair<std::string, double>> progress;
  testing::StandIn<testing::GamesServiceCalls>().report_progress = [&](const std::string& name, int num, double total) {
    EXPECT_EQ(num, 1);
    progress.emplace_back(name, total);
  };
  std::vector<std::int64_t> scores;
  testing::StandIn<testing::GamesServiceCalls>().report_score = [&](std::int64_t score, const std::string&) { scores.push_back(score); };
  int shop_refreshes = 0;
  testing::StandIn<testing::ShopCalls>().refresh_moto_shop = [&] { ++shop_refreshes; };

  // A model whose lists overlap, with a name that is no model, an empty free-box name and a
  // rewarded-box name.
  ManagementMoto& moto = *game.ManagedOn(1);
  // Only the values of the moto on slot 1 are replaced by those of Moto5. Its picture stays that
  // of Moto2, which the last check relies on.
  moto.real_name = "Moto5";
  moto.merge_display = "Moto5,Moto2,Moto99";
  moto.merge_money = "Moto2,Moto1";
  moto.merge_video = "Moto3";
  moto.merge_screws = "Moto3,Moto4";
  moto.merge_free_box = "";
  moto.merge_rewarded_box = "Moto2";
  // Status 0 marks the model as not yet discovered; with another status the merge would not count
  // as a discovery.
  m.catalogue.moto_status["Moto5Status"] = 0;
  // The argument is the picture of the two motos that merged, which the panel then shows twice as
  // the old ones.
  moto.ProgressAtMerge("Motos/variants/Moto4");

  EXPECT_EQ(m.catalogue.moto_status["Moto5Status"], 1);
  EXPECT_EQ(m.catalogue.moto_status["Moto2Status"], 2);  // shown, then for money: the later list wins
  EXPECT_EQ(m.catalogue.moto_status["Moto1Status"], 2);
  EXPECT_EQ(m.catalogue.moto_status["Moto3Status"], 4);  // for a video, then for screws
  EXPECT_EQ(m.catalogue.moto_status["Moto4Status"], 4);
  // The names are not checked against the catalogue here, so an unknown one gets a status entry
  // too.
  EXPECT_EQ(m.catalogue.moto_status["Moto99Status"], 1);
  // The video list sets this as well as the status, and the screws list that later changes Moto3's
  // status to 4 leaves it alone.
  EXPECT_EQ(m.catalogue.video_moto, "Moto3");
  // An empty box name keeps the box as it was, while the named rewarded box replaces the old one.
  EXPECT_EQ(m.progress.free_box, "Moto1");
  EXPECT_EQ(m.progress.rewarded_box, "Moto2");
  EXPECT_EQ(m.progress.money_box, "Moto5");
  // The saved count of 4 rises by one, and the new total goes to the progress report, the score
  // and the record alike.
  EXPECT_EQ(m.progress.unlock_motos, 5);
  EXPECT_EQ(m.rewards.mission_unlock, 1);
  EXPECT_EQ(progress, (std::vector<std::pair<std::string, double>>{{"UnlockMotos", 5}}));
  EXPECT_EQ(scores, std::vector<std::int64_t>{5});
  EXPECT_EQ(shop_refreshes, 1);
  // The record already holds the new count, so the discovery is saved without waiting for the
  // panel to close.
  EXPECT_NE(game.process().Record("others").find("UnlockMotos:5|"), std::string::npos);

  ASSERT_TRUE(Find("Panel_NewMoto")->activeSelf());
  EXPECT_EQ(PictureOf("Image_OldMoto1"), "Motos/variants/Moto4");
  EXPECT_EQ(PictureOf("Image_OldMoto2"), "Motos/variants/Moto4");
  EXPECT_EQ(PictureOf("Image_NewMoto"), "Motos/variants/Moto2");  // the moto object's own picture
}

TEST(Discovery, KnownModelsAndTheIntroductionOnlySparkle) {
  struct Case {
    const char* what;
    int status;
    const char* welcome;
  } cases[] = {
      {"known model", 1, "1"},
      {"for sale", 2, "1"},
      {"during the introduction", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own game, so the particle count at the end cannot include a sparkle from
    // an earlier case.
    BoardGame game({{"slot", "Slot1Moto:Moto2"},
                    {"others", std::string("GuideWelcome:") + c.welcome + "|GuideMerge:1|UnlockMotos:3|MoneyBox:Moto1"}});
    ASSERT_TRUE(game.ready());
    GameState& m = *game.game();
    m.catalogue.moto_status["Moto2Status"] = c.status;
    m.guide_flags.guide["GuideWelcome"] = std::stoi(c.welcome);  // as while the introduction runs
    game.ManagedOn(1)->ProgressAtMerge("Motos/variants/Moto1");
    // The count, the money box and the status must all keep their starting values: a merge that is
    // no discovery changes no progress.
    EXPECT_EQ(m.progress.unlock_motos, 3);
    EXPECT_EQ(m.progress.money_box, "Moto1");
    EXPECT_EQ(m.catalogue.moto_status["Moto2Status"], c.status);
    EXPECT_FALSE(Find("Panel_NewMoto")->activeSelf());
    // Exactly one effect shows that the merge was still handled, and not just ignored.
    EXPECT_EQ(GameObject::FindAll("Particle_Moto_Merge(Clone)").size(), 1u);
  }
}

TEST(NewMotoPanel, TheClosingOffersTheFirstDueGuideStep) {
  struct Case {
    int unlocked;
    std::string done;  // guide flags already set
    const char* step;  // nullptr: none due
  } cases[] = {
      {5, "", nullptr},
      {6, "", "Meteorology"},
      {9, "", "Menu"},  // several due: the menu comes first
      {9, "GuideMenu:1", "Meteorology"},
      {9, "GuideMenu:1|GuideMeteorology:1", "Mission"},
      {9, "GuideMenu:1|GuideMeteorology:1|GuideMission:1", "Roulette"},
      {9, "GuideMenu:1|GuideMeteorology:1|GuideMission:1|GuideRoulette:1", nullptr},
      {10, "GuideMenu:1|GuideMeteorology:1|GuideMission:1|GuideRoulette:1", "Wheels"},
      {14, "GuideMenu:1|GuideMeteorology:1|GuideMission:1|GuideRoulette:1|GuideWheels:1", nullptr},
      {15, "GuideMenu:1|GuideMeteorology:1|GuideMission:1|GuideRoulette:1|GuideWheels:1", "Screws"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlocked) + " motos, done: " + c.done);
    // The separator is added only when there are flags to follow. For 9 motos with the menu step
    // done the record reads "UnlockMotos:9|GuideMenu:1", and the weather step is due.
    BoardGame game({{"others", PastIntroduction("UnlockMotos:" + std::to_string(c.unlocked) + (c.done.empty() ? "" : "|" + c.done))}});
    ASSERT_TRUE(game.ready());
    // The choice is asked for directly before the panel is touched; the closing below must then
    // arrive at the same step.
    const NewMotoGuideStep* due = DueNewMotoGuideStep(*game.game());
    EXPECT_EQ(due ? std::string(due->step) : "none", c.step ? c.step : "none");

    GameObject* canvas = DialogueCanvas();
    std::vector<std::string> viewed;
    testing::StandIn<testing::GuideCalls>().guide_viewed = [&](GameObject& on, const std::string& step) {
      // Comparing addresses makes sure the step is reported on the scene's own dialogue canvas.
      EXPECT_EQ(&on, canvas);
      viewed.push_back(step);
    };
    GameObject* panel = Find("Panel_NewMoto");
    panel->SetActive(true);
    game.Frames(1);
    panel->SetActive(false);
    // With no step due, the closing must neither report a step nor open the empty canvas.
    if (!c.step) {
      EXPECT_TRUE(viewed.empty());
      EXPECT_FALSE(canvas->activeSelf());
      continue;
    }
    // One entry only: even when several steps are due, as at 9 motos, a single closing reports
    // just the first.
    EXPECT_EQ(viewed, std::vector<std::string>{c.step});
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(Find(due->panel)->activeSelf());
  }
}

TEST(NewMotoPanel, TheWeatherStepBringsTheNextEventForwardAndAMissingPanelShowsNothing) {
  {
    BoardGame game({{"others", PastIntroduction("UnlockMotos:6")}});
    ASSERT_TRUE(game.ready());
    DialogueCanvas();
    // The clock needs a known value that is not a whole number, so the check below also shows that
    // the fraction is dropped before 1 is taken off.
    game.Seconds(3.5);
    GameObject* panel = Find("Panel_NewMoto");
    panel->SetActive(true);
    panel->SetActive(false);
    EXPECT_EQ(game.game()->timers.next_insect, 2);  // game time 3.5 s: 3 − 1
    EXPECT_TRUE(Find("Panel_Dialogue_Meteorology")->activeSelf());
  }
  {
    // Without its panel the step is not shown (nor recorded), and no later step takes its place.
    BoardGame game({{"others", PastIntroduction("UnlockMotos:9")}});
    ASSERT_TRUE(game.ready());
    // At 9 motos the menu step comes first, and its panel is the one put out of reach. The weather
    // step is due as well, which makes it the one that could wrongly step in.
    GameObject* canvas = DialogueCanvas("Panel_Dialogue_Menu");
    int viewed = 0;
    testing::StandIn<testing::GuideCalls>().guide_viewed = [&](GameObject&, const std::string&) { ++viewed; };
    // Taken before the closing, so the last check can show that the weather step's effect on this
    // timer did not happen either.
    const int next_insect = game.game()->timers.next_insect;
    GameObject* panel = Find("Panel_NewMoto");
    panel->SetActive(true);
    panel->SetActive(false);
    EXPECT_EQ(viewed, 0);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FALSE(Find("Panel_Dialogue_Meteorology")->activeSelf());
    EXPECT_EQ(game.game()->timers.next_insect, next_insect);
  }
}

TEST(NewMotoPanel, OpeningHidesTheDialoguesPointsAtCloseOnlyAfterTheFirstDiscoveryAndFollowsTheSoundSwitch) {
  struct Case {
    int unlocked;
    int sounds;
    bool hand;
  } cases[] = {{2, 1, true}, {3, 0, false}, {2, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlocked) + " motos, sounds " + std::to_string(c.sounds));
    BoardGame game({{"others", PastIntroduction("UnlockMotos:" + std::to_string(c.unlocked) +
                                                "|SettingsSounds:" + std::to_string(c.sounds))}});
    ASSERT_TRUE(game.ready());
    GameObject* canvas = DialogueCanvas();
    // The canvas and one of its dialogues are opened first, since hiding them could not be noticed
    // if they were closed already.
    canvas->SetActive(true);
    GameObject* merge_dialogue = Find("Panel_Dialogue_Merge");
    merge_dialogue->SetActive(true);
    int banners = 0;
    testing::StandIn<testing::AdsCalls>().show_banner = [&] { ++banners; };

    GameObject* panel = Find("Panel_NewMoto");
    // No frame runs between this call and the checks, so everything checked below has to happen
    // during the activation itself.
    panel->SetActive(true);
    EXPECT_EQ(banners, 1);
    // The hand depends on the count alone: it shows at 2 motos with the sounds on or off, and not
    // at 3.
    EXPECT_EQ(HandShown("Image_NewMoto_Cerrar_PointerHand"), c.hand);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_FALSE(merge_dialogue->activeSelf());
    auto* script = panel->GetComponent<NewMoto>();
    for (GameObject* effect : {script->celebration_flash.get(), script->fireworks1.get(), script->fireworks2.get(),
                               script->fireworks3.get()}) {
      ASSERT_NE(effect, nullptr);
      // Mute is the reverse of the setting: sounds 0 must give a muted source, sounds 1 an audible
      // one.
      EXPECT_EQ(effect->GetComponentInChildren<engine::AudioSource>()->mute(), c.sounds == 0);
    }
    // The games service has leaderboards: the button to them shows.
    EXPECT_TRUE(script->button_leaderboard->activeSelf());
  }
}

TEST(NewMotoPanel, ClosingAtTwelveMotosInvitesARatingAndEveryClosingSaves) {
  for (int unlocked : {11, 12, 13}) {
    SCOPED_TRACE(unlocked);
    // The guide steps due by 13 motos are marked as done, so the closing has no dialogue to offer
    // and only the invitation varies between the cases.
    BoardGame game({{"others", PastIntroduction("UnlockMotos:" + std::to_string(unlocked) +
                                                "|GuideMenu:1|GuideMeteorology:1|GuideMission:1|GuideRoulette:1|GuideWheels:1")}});
    ASSERT_TRUE(game.ready());
    // The game's own invitation, hidden until the closing opens it.
    GameObject* rate = GameObject::FindIncludingInactive("Panel_Rate");
    ASSERT_NE(rate, nullptr);
    ASSERT_FALSE(rate->activeSelf());
    // This value is set in memory only. Finding it in the record afterwards proves that the
    // closing wrote the save.
    game.game()->economy.screws_save = 77;
    GameObject* panel = Find("Panel_NewMoto");
    panel->SetActive(true);
    panel->SetActive(false);
    // The invitation belongs to the count of exactly 12; the neighbours 11 and 13 show that it is
    // not a lower limit.
    EXPECT_EQ(rate->activeSelf(), unlocked == 12);
    EXPECT_NE(game.process().Record("others").find("ScrewsSave:77|"), std::string::npos);
  }
}

TEST(NewLevelPanel, RewardsByLevel) {
  struct Row {
    std::vector<int> levels;
    bool line, slot;
  } rows[] = {
      {{3, 6, 9, 12, 15}, true, true},
      {{1, 2, 4, 18}, false, true},
      {{5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 57}, false, false},
  };
  // Multiples of three bring a line and a slot, but only up to 15: level 18 brings a slot alone.
  // Levels 19, 20 and 57 check that nothing follows after that.
  for (const Row& row : rows)
    for (int level : row.levels) {
      SCOPED_TRACE(level);
      EXPECT_EQ(LevelRewardsFor(level).line, row.line);
      EXPECT_EQ(LevelRewardsFor(level).slot, row.slot);
    }
}

TEST(NewLevelPanel, ClosesItselfAfterTwoSecondsExceptAtLevelOne) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    BoardGame game({{"others", PastIntroduction("Level:" + std::to_string(level))}});
    ASSERT_TRUE(game.ready());
    GameObject* canvas = DialogueCanvas();
    canvas->SetActive(true);
    game.runtime().time().timeScale = 0;  // real seconds count, also while the game stands still
    GameObject* panel = Find("Panel_NewLevel");
    panel->SetActive(true);
    EXPECT_FALSE(canvas->activeSelf());
    // At level 1 the panel waits for the player, so the hand points at its close button; at level
    // 2 the timer makes that needless.
    EXPECT_EQ(HandShown("Image_NewLevel_Cerrar_PointerHand"), level == 1);
    // The two waits enclose the limit: after 1.9 s the panel must still be open, after 2.1 s in
    // all it must have closed, except at level 1.
    game.Seconds(1.9);
    EXPECT_TRUE(panel->activeSelf());
    game.Seconds(0.2);
    EXPECT_EQ(panel->activeSelf(), level == 1);
    // The dialogue canvas the panel hid comes back with its closing.
    EXPECT_EQ(canvas->activeSelf(), level != 1);
  }
}

TEST(NewLevelPanel, TheSceneMaySetOtherAmounts) {
  // Level 3 is chosen because it brings both a line and a slot, so all three amounts come into
  // play.
  BoardGame game({{"others", PastIntroduction("Level:3|ScrewsSave:1|ScrewsSaveTotal:1")}});
  ASSERT_TRUE(game.ready());
  GameObject* panel = Find("Panel_NewLevel");
  auto* script = panel->GetComponent<NewLevel>();
  // The amounts must be set before the panel is activated, because the activation both shows them
  // and pays them out.
  script->amount_screw = 5;
  script->amount_slot = 2;
  script->amount_line = 2;
  panel->SetActive(true);
  EXPECT_EQ(engine::ShownUiText(script->image_screw.get()).value_or(""), "+5");
  EXPECT_EQ(engine::ShownUiText(script->image_slot.get()).value_or(""), "+2");
  EXPECT_EQ(engine::ShownUiText(script->image_line.get()).value_or(""), "+2");
  // The saved screw plus the five of the reward: 1 + 5 = 6, credited at once and not at the
  // closing.
  EXPECT_EQ(game.game()->economy.screws_save, 6);
  // Two slots are opened, the fifth being the last; the sixth still closed shows that no more than
  // the set amount was given.
  EXPECT_EQ(game.game()->board.slot_status["Slot5Status"], 1);
  EXPECT_EQ(game.game()->board.slot_status["Slot6Status"], 0);
  EXPECT_EQ(game.start_line()->total_arrows, 5);
  game.Seconds(2.1);
  ASSERT_FALSE(panel->activeSelf());
  // The state has held 6 since the opening, but the number on the screen is checked only after the
  // panel has closed and had three seconds to catch up.
  game.Seconds(3);
  EXPECT_EQ(engine::FindUi<engine::Text>("display_screws")->text, "6");
}

}  // namespace
}  // namespace game
