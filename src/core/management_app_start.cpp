// The game manager's life: the step before the first scene, creation, the scene start that
// reads the saved game and brings the board and the screen into their saved state, saving on
// pause and quit, and the restart.
#include <algorithm>
#include <array>
#include <locale>
#include <tuple>

#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "services/services_script_statics.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 5> kRecordKeys = {"moto", "slot", "money", "others", "services"};

CalendarDate DateOf(engine::UtcTime t) {
  const engine::UtcParts p = engine::Split(t);
  return {p.year, p.month, p.day};
}

bool Later(const CalendarDate& a, const CalendarDate& b) {
  return std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day);
}

/// The stored date of the last online start; an absent (or unreadable) date reads as the
/// earliest possible date.
CalendarDate StoredDate(const std::optional<std::string>& stored) {
  if (stored)
    if (auto date = ParseDate(*stored)) return *date;
  return CalendarDate{1, 1, 1};
}

void SetUiText(std::string_view object, const std::string& text) {
  if (auto* label = engine::FindUi<engine::Text>(object)) label->SetText(text);
}

void Deactivate(std::string_view object) {
  if (engine::GameObject* g = engine::GameObject::Find(object)) g->SetActive(false);
}

void DisableButton(std::string_view object) {
  if (engine::GameObject* g = engine::GameObject::Find(object))
    if (auto* button = g->GetComponent<engine::Button>()) button->set_enabled(false);
}

/// Enables the script of class `type` on the scene object `object` (active or not).
void EnableScript(std::string_view object, std::string_view type) {
  engine::GameObject* g = engine::GameObject::FindIncludingInactive(object);
  if (!g) return;
  for (const auto& component : g->components())
    if (component->TypeName() == type) component->set_enabled(true);
}

}  // namespace

ManagementAppStatics& ManagementApp::statics() {
  return engine::Runtime::Current().Statics<ManagementAppStatics>();
}

ManagementApp* ManagementApp::Find() {
  engine::GameObject* g = engine::GameObject::Find("pista2");
  return g ? g->GetComponent<ManagementApp>() : nullptr;
}

// ---- before the first scene ---------------------------------------------------------------------

void ManagementApp::BeforeFirstSceneLoad(engine::Runtime& runtime) {
  engine::Runtime::MakeCurrent(&runtime);
  ManagementAppStatics& s = statics();
  if (s.before_first_scene_done) return;
  s.before_first_scene_done = true;
  engine::Log("Before first Scene loaded");
  runtime.time().targetFrameRate = 60;
  // Every number the game writes or reads uses '.' whatever the device's language; the game's
  // own number text never depends on the locale, and library code running in the process
  // should not either.
  std::locale::global(std::locale::classic());
  s.installer_name = GetInstallerName();

  s.build_config = engine::BuildConfig::Load(runtime.device().assets_dir);
  const std::string password = s.build_config->GetString("secure_store.password");
  const std::string salt = s.build_config->GetString("secure_store.salt");
  s.prefs = std::make_unique<engine::SecurePrefs>(runtime.device().data_dir,
                                                  std::string(engine::SecurePrefs::kDefaultFileName), password, salt);
  for (std::string_view key : kRecordKeys)
    if (!s.prefs->HasKey(key)) s.prefs->SetString(key, "");
  ReadPrefsServices(s.prefs->GetString("services"));

  runtime.scenes().AddSceneLoadedListener([&runtime](const std::string&) {
    ManagementAppStatics& statics = runtime.Statics<ManagementAppStatics>();
    if (statics.first_scene_loaded) return;
    statics.first_scene_loaded = true;
    engine::Log("After first Scene loaded");
  });
}

// ---- creation -----------------------------------------------------------------------------------

void ManagementApp::Awake() {
  engine::Log("awake management");
  if (!engine::Runtime::Current().device().network_reachable) airplane_started = true;
}

// ---- scene start --------------------------------------------------------------------------------

void ManagementApp::Start() {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = statics();
  ManagementLinks& link = s.links;
  const engine::UtcTime now = runtime.Now();

  // 1. banner
  engine::Log("start management");
  if (link.show_banner) link.show_banner();
  // 2. screen elements over their world positions
  PlaceScreenElements();
  // 3. catalogue
  FillMotoCatalogue();
  // 4. which copy of the saved game: the device's records or the cloud's
  const std::array<std::string, 4> records = ChooseSavedGame();
  // 5. motos, with the catalogue for what the record lacks, then the repair of older saves
  ReadPrefsMoto(records[0]);
  const std::string highest = CompleteMotoTables();
  RepairMotoStatus(highest);
  // 6. slots and lines
  ReadPrefsSlot(records[1]);
  // 7. the board from the slot tables, then the progress bar
  if (link.set_up_board) link.set_up_board(*this);
  // 8. money
  ReadPrefsMoney(records[2]);
  DisplayMoney();
  // 9. everything else
  ReadPrefsOthers(records[3], now);
  // 10. income of the running motos
  SetMoneyPerSec();
  // 11. equipment
  const float velocity_read = velocity_factor, earning_read = earning_factor;
  CompleteEquipment();
  // The repair of older saves may change a factor the income was just built with; built with the
  // old one, a moto taken off the track later would leave part of its rate behind.
  if (velocity_factor != velocity_read || earning_factor != earning_read) SetMoneyPerSec();
  DisplayEarning();
  DisplaySpeed();
  DisplayDiscount();
  // 12. guide
  CompleteGuide();
  // 13. turbo time left from the last run
  if (turbo_time > 0 && link.apply_turbo_time) link.apply_turbo_time(turbo_time);
  // 14. screws and wheels
  SetUiText("display_screws", FormatInt(screws_save));
  SetUiText("display_wheels", FormatInt(wheels_save));
  // 15. daily-reward days
  CompleteFidelityDays();
  loaded_ = true;
  // 16. a new day moves the daily rewards on (only online)
  AdvanceDailyRewards(now);
  // 17.
  if (link.SetFidelityAlert) link.SetFidelityAlert(*this);
  // 18. offline earnings
  OfferOfflineEarnings();
  // 19.
  DisplayLevel();
  if (link.SetFlagAlert) link.SetFlagAlert(*this);
  // 20. a new day gives the prize wheel its videos again (online or not)
  if (Later(DateOf(now), StoredDate(last_connection_date))) {
    engine::Log("nuevo día");
    roulette_pending_videos = 3;
  }
  if (link.SetRouletteAlert) link.SetRouletteAlert(*this);
  // 21. scores
  if (level > 0) ReportStartScores();
  // 22. today becomes the last connection (only online)
  if (!airplane_started) last_connection_date = FormatDate(DateOf(now));
  engine::Log("new last_connection_date: " + last_connection_date.value_or(""));
  // 23. controls the guide has not introduced yet
  HideWhatTheGuideHasNotIntroduced();
  // 24.
  EnableStartScripts();
  // 25.
  runtime.analytics().Send("gameStart", {{"language", runtime.device().system_language},
                                         {"level", static_cast<double>(level)},
                                         {"motos", static_cast<double>(unlock_motos)},
                                         {"merge", merges_done},
                                         {"videos", videos_seen}});
  // 26. the introduction on a first run, else the merge lesson's boxes and the music
  if (GuideFlag("GuideWelcome") != 0) {
    if (GuideFlag("GuideMerge") == 0 && GuideFlag("GuideWelcome") == 1 && link.allocate) {
      for (int i = 0; i < 2; ++i) link.allocate("Moto1", "Box5", "", 0, false, false);
    }
    if (airplane_started)
      if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Connection")) panel->SetActive(true);
    StartMusic(s.settings_music == 0 || turbo_time > 0);
  } else {
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Animated")) {
      panel->SetActive(true);
      if (engine::GameObject* parent = panel->parent()) parent->SetActive(true);
    }
    StartMusic(s.settings_music == 0);
    if (link.attach_animated_init) {
      link.attach_animated_init(*gameObject());
    } else {
      StartWithoutIntroduction();
    }
  }
}

void ManagementApp::StartWithoutIntroduction() {
  // A build without the animated introduction starts the player where the introduction leaves
  // them: the guide begins and the merge lesson's two boxes fall, instead of an empty board that
  // waits for a demonstration that never comes.
  engine::Log("no animated introduction in this build: the guide starts at once");
  if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Animated")) panel->SetActive(false);
  guide["GuideWelcome"] = 1;
  const ManagementLinks& link = statics().links;
  if (link.allocate)
    for (int i = 0; i < 2; ++i) link.allocate("Moto1", "Box5", "", 0, false, false);
  if (!engine::Runtime::Current().device().network_reachable)
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Connection")) panel->SetActive(true);
}

void ManagementApp::PlaceScreenElements() {
  auto place = [](std::string_view name, engine::Vec3 world) {
    if (engine::GameObject* g = engine::GameObject::FindIncludingInactive(name))
      if (auto* rect = g->GetComponent<engine::RectTransform>()) rect->PlaceAtWorldPoint(world);
  };
  place("Box_money", {0.25f, 2.7f, 0});
  place("Box_progressbar", {0, 2.175f, 0});
  place("Button_LastBuyed", {0, -2.9f, 0});
  const engine::Device& device = engine::Runtime::Current().device();
  const float r = static_cast<float>(device.screen_width) / static_cast<float>(std::max(1, device.screen_height));
  const float x = r > 0.7f ? 1.0f : r > 0.61f ? 0.95f : 0.9f;
  place("Button_Turbo", {-x, -2.9f, 0});
  place("Button_Shop", {x, -2.9f, 0});
  if (engine::GameObject* garbage = engine::GameObject::Find("garbage"))
    TransformPosition(*garbage);
}

std::array<std::string, 4> ManagementApp::ChooseSavedGame() {
  ManagementAppStatics& s = statics();
  engine::Log("begin reading local playerprefs");
  engine::Log("playerpref_data:" + s.playerpref_data);
  SaveSourceChoice choice = ChooseSaveSource(s.playerpref_data, s.play_time);
  // The game now goes on from the cloud copy, so its saves must count as newer than that copy:
  // with the device's smaller play time, a save that reached only the device would lose to the
  // older cloud copy at the next start.
  if (choice.cloud) s.play_time = choice.play_time;
  std::array<std::string, 4> records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (choice.cloud) records[i] = std::move(choice.records[i]);
    else if (s.prefs) records[i] = s.prefs->GetString(kRecordKeys[i]);
  }
  return records;
}

void ManagementApp::AdvanceDailyRewards(engine::UtcTime now) {
  const CalendarDate today = DateOf(now);
  const CalendarDate stored = StoredDate(last_connection_date);
  engine::Log("today: " + FormatDate(today));
  engine::Log("last_connection_date: " + FormatDate(stored));
  if (airplane_started || !Later(today, stored)) return;
  engine::Log("nuevo día consecutivo");
  for (const std::string& day : list_fidelitydays) {
    int& state = fidelity_reward_status["Fidelity" + day];
    if (state == 0) {
      state = 1;
      break;
    }
  }
}

void ManagementApp::OfferOfflineEarnings() {
  if (airplane_started || total_minutes <= min_minutes_bonification) return;
  const ManagementLinks& link = links();
  if (!link.board_motos) return;
  const std::vector<BoardMotoEarning> motos = link.board_motos();
  if (std::none_of(motos.begin(), motos.end(), [](const BoardMotoEarning& m) { return m.running; })) return;
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Bonification");
  if (!panel) return;
  if (link.set_bonification_minutes)
    link.set_bonification_minutes(*panel, std::min(total_minutes, max_minutes_bonification));
  panel->SetActive(true);
}

void ManagementApp::ReportStartScores() {
  const ManagementAppStatics& s = statics();
  if (!s.links.report_score || !s.build_config) return;
  const std::array<std::pair<std::string_view, std::int64_t>, 7> scores = {{
      {"leaderboard_unlocked_motorcycles", unlock_motos},
      {"leaderboard_levels", level},
      {"leaderboard_mergers_made", static_cast<std::int64_t>(merges_done)},
      {"leaderboard_smashed_insects", static_cast<std::int64_t>(smashed_insects)},
      {"leaderboard_sprinted_motorcycles", static_cast<std::int64_t>(sprints_done)},
      {"leaderboard_watched_videos", static_cast<std::int64_t>(videos_seen)},
      {"leaderboard_total_screws_obtained", static_cast<std::int64_t>(screws_save_total)},
  }};
  for (const auto& [board, score] : scores) {
    try {
      s.links.report_score(score, s.build_config->GetString("games_services.leaderboards." + std::string(board)));
    } catch (const engine::BuildConfigError& e) {
      engine::Log(e.what());
    }
  }
}

void ManagementApp::HideWhatTheGuideHasNotIntroduced() {
  if (GuideFlag("GuideStore") == 0) Deactivate("Button_Shop");
  if (GuideFlag("GuideLastBuyed") == 0) Deactivate("Button_LastBuyed");
  if (GuideFlag("GuideWheels") == 0) Deactivate("Box_wheels");
  if (GuideFlag("GuideScrews") == 0) DisableButton("Box_screws");
  if (GuideFlag("GuideTurbo") == 0) Deactivate("Button_Turbo");
  if (GuideFlag("GuideMenu") == 0) DisableButton("Box_level");
  if (GuideFlag("GuideGarbage") == 0) Deactivate("garbage");
}

void ManagementApp::EnableStartScripts() {
  EnableScript("Button_LastBuyed", "LastBuyed");
  EnableScript("start_line", "StartLine");
  EnableScript("Button_Music", "MusicSound");
  EnableScript("Button_Sound", "MusicSound");
}

void ManagementApp::StartMusic(bool mute) {
  engine::GameObject* music = engine::GameObject::Find("music");
  auto* source = music ? music->GetComponent<engine::AudioSource>() : nullptr;
  if (!source) return;
  source->set_mute(mute);
  source->Play();
}

// ---- pause, quit, restart -------------------------------------------------------------------------

void ManagementApp::OnApplicationPause(bool paused) {
  engine::Log("OnApplicationPause: " + FormatBool(paused));
  if (paused) SetPlayerPrefData();
}

void ManagementApp::OnApplicationQuit() {
  engine::Log("OnApplicationQuit: the application quits");
  SetPlayerPrefData();
}

void ManagementApp::RestartGame(bool save) {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = statics();
  engine::Log("restart game");
  if (save && GuideFlag("GuideWelcome") == 1) {
    total_minutes = MinutesSincePreviousNewYear(runtime.Now());
    s.play_time += runtime.time().time;
    SetPlayerPrefData();
  }
  s.final_letters = LetterSequence();
  s.money_letters = LetterMoney();
  s.money_letters_total = LetterMoney();
  s.money_persec_letters = LetterMoney();
  loaded_ = false;
  if (s.links.clear_board) s.links.clear_board();
  if (s.links.reset_turbo_time) s.links.reset_turbo_time();
  runtime.scenes().LoadScene("Loading");
}


}  // namespace game
