// The game manager's life: the step before the first scene, creation, the scene start that
// reads the saved game and brings the board and the screen into their saved state, saving on
// pause and quit, and the restart.
#include <algorithm>
#include <array>
#include <locale>
#include <tuple>

#include "core/management_app.h"

#include "core/catalogue.h"
#include "core/level.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/reports.h"
#include "core/save_notice.h"
#include "core/saved_game.h"
#include "core/screen_fit.h"
#include "core/state/app_statics.h"
#include "core/state/services_statics.h"
#include "core/store_links.h"
#include "core/subsystem_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"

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

ManagementApp* ManagementApp::Running() {
  ManagementApp* manager = AppStatics().manager.get();
  return manager && manager->gameObject()->activeInHierarchy() ? manager : nullptr;
}

GameState* RunningGame() {
  ManagementApp* manager = ManagementApp::Running();
  return manager ? &manager->state : nullptr;
}

// ---- before the first scene ---------------------------------------------------------------------

void ManagementApp::BeforeFirstSceneLoad(engine::Runtime& runtime) {
  engine::Runtime::MakeCurrent(&runtime);
  ManagementAppStatics& s = AppStatics();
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
                                                  std::string(engine::SecurePrefs::kDefaultFileName), password, salt,
                                                  engine::KeyDerivationLimits::Phone(), runtime.device().store_files);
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

std::future<void> ManagementApp::DeriveStoreKeyAhead(const std::filesystem::path& assets_dir) {
  try {
    const engine::BuildConfig config = engine::BuildConfig::Load(assets_dir);
    return engine::SecurePrefs::DeriveKeyAhead(config.GetString("secure_store.password"),
                                               config.GetString("secure_store.salt"),
                                               engine::KeyDerivationLimits::Phone());
  } catch (const std::exception&) {
    std::promise<void> nothing;
    nothing.set_value();
    return nothing.get_future();
  }
}

// ---- creation -----------------------------------------------------------------------------------

void ManagementApp::Awake() {
  engine::Log("awake management");
  AppStatics().manager = this;
  if (!engine::Runtime::Current().device().network_reachable) state.airplane_started = true;
}

// ---- scene start --------------------------------------------------------------------------------

void ManagementApp::Start() {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = AppStatics();
  SubsystemHooks& hooks = Hooks();
  GameState& g = state;
  const engine::UtcTime now = runtime.Now();

  // 1. banner
  engine::Log("start management");
  hooks.ads().ShowBanner();
  // 2. screen elements over their world positions
  PlaceScreenElements();
  // 3. catalogue
  FillMotoCatalogue(g.catalogue);
  // 4. which copy of the saved game: the device's records or the cloud's
  const std::array<std::string, 4> records = ChooseSavedGame();
  // 5. motos, with the catalogue for what the record lacks, then the repair of older saves
  ReadPrefsMoto(g, records[0]);
  const std::string highest = CompleteMotoTables(g.catalogue);
  RepairMotoStatus(g, highest);
  // 6. slots and lines
  ReadPrefsSlot(g, records[1]);
  // 7. the board from the slot tables, then the progress bar
  hooks.board().SetUpBoard(g);
  // 8. money
  ReadPrefsMoney(records[2]);
  DisplayMoney();
  // 9. everything else
  ReadPrefsOthers(g, records[3], now);
  // 10. income of the running motos
  SetMoneyPerSec(g.economy);
  // 11. equipment
  const float velocity_read = g.economy.velocity_factor, earning_read = g.economy.earning_factor;
  CompleteEquipment(g.catalogue, g.economy);
  // The repair of older saves may change a factor the income was just built with; built with the
  // old one, a moto taken off the track later would leave part of its rate behind.
  if (g.economy.velocity_factor != velocity_read || g.economy.earning_factor != earning_read) SetMoneyPerSec(g.economy);
  DisplayEarning(g.economy);
  DisplaySpeed(g.economy);
  DisplayDiscount(g.economy);
  // 12. guide
  CompleteGuide(g.guide_flags);
  // 13. turbo time left from the last run
  if (g.economy.turbo_time > 0) hooks.turbo().ApplyTurboTime(g.economy.turbo_time);
  else g.economy.turbo_factor = 1;  // no time left: no turbo, whatever factor the save held
  // 14. screws and wheels
  SetUiText("display_screws", FormatInt(g.economy.screws_save));
  SetUiText("display_wheels", FormatInt(g.economy.wheels_save));
  // 15. daily-reward days
  CompleteFidelityDays(g.catalogue, g.rewards);
  g.loaded = true;
  // 16. a new day moves the daily rewards on (only online)
  AdvanceDailyRewards(now);
  // 17.
  hooks.events().SetFidelityAlert(g);
  // 18. offline earnings
  OfferOfflineEarnings();
  // 19.
  DisplayLevel(g.progress);
  hooks.events().SetFlagAlert(g);
  // 20. a new day gives the prize wheel its videos again (online or not)
  if (Later(DateOf(now), StoredDate(g.rewards.last_connection_date))) {
    engine::Log("nuevo día");
    g.rewards.roulette_pending_videos = 3;
  }
  hooks.events().SetRouletteAlert(g);
  // 21. scores
  if (g.progress.level > 0) ReportAllScores(g);
  // 22. today becomes the last connection (only online)
  if (!g.airplane_started) g.rewards.last_connection_date = FormatDate(DateOf(now));
  engine::Log("new last_connection_date: " + g.rewards.last_connection_date.value_or(""));
  // 23. controls the guide has not introduced yet
  HideWhatTheGuideHasNotIntroduced();
  // 24.
  EnableStartScripts();
  // A store that could not read its saved game says now that this session will not be saved.
  if (s.prefs) ReportStoreAtStart(*s.prefs);
  // 25.
  runtime.analytics().Send("gameStart", {{"language", runtime.device().system_language},
                                         {"level", static_cast<double>(g.progress.level)},
                                         {"motos", static_cast<double>(g.progress.unlock_motos)},
                                         {"merge", g.progress.merges_done},
                                         {"videos", g.progress.videos_seen}});
  // 26. the introduction on a first run, else the merge lesson's boxes and the music
  const GuideFlags& flags = g.guide_flags;
  if (flags.Flag("GuideWelcome") != 0) {
    if (flags.Flag("GuideMerge") == 0 && flags.Flag("GuideWelcome") == 1)
      for (int i = 0; i < 2; ++i) hooks.board().Allocate("Moto1", "Box5", "", 0, false, false);
    if (g.airplane_started)
      if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Connection")) panel->SetActive(true);
    StartMusic(s.settings_music == 0 || g.economy.turbo_time > 0);
  } else {
    if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Animated")) {
      panel->SetActive(true);
      if (engine::GameObject* parent = panel->parent()) parent->SetActive(true);
    }
    StartMusic(s.settings_music == 0);
    hooks.panels().AttachAnimatedInit(*gameObject());
  }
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
  ManagementAppStatics& s = AppStatics();
  engine::Log("begin reading local playerprefs");
  // Its size only: the log is no place for the whole saved game.
  engine::Log("playerpref_data: " + FormatInt(static_cast<int>(std::min<std::size_t>(s.playerpref_data.size(), 1u << 30))) +
              " characters");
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
  const CalendarDate stored = StoredDate(state.rewards.last_connection_date);
  engine::Log("today: " + FormatDate(today));
  engine::Log("last_connection_date: " + FormatDate(stored));
  if (state.airplane_started || !Later(today, stored)) return;
  engine::Log("nuevo día consecutivo");
  for (const std::string& day : state.catalogue.list_fidelitydays) {
    int& day_state = state.rewards.fidelity_reward_status["Fidelity" + day];
    if (day_state == 0) {
      day_state = 1;
      break;
    }
  }
}

void ManagementApp::OfferOfflineEarnings() {
  if (state.airplane_started || state.rewards.total_minutes <= Rewards::min_minutes_bonification) return;
  const std::vector<BoardMotoEarning> motos = Hooks().board().BoardMotos();
  if (std::none_of(motos.begin(), motos.end(), [](const BoardMotoEarning& m) { return m.running; })) return;
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Bonification");
  if (!panel) return;
  Hooks().panels().SetBonificationMinutes(*panel, std::min(state.rewards.total_minutes, Rewards::max_minutes_bonification));
  panel->SetActive(true);
}

void ManagementApp::HideWhatTheGuideHasNotIntroduced() {
  const GuideFlags& flags = state.guide_flags;
  if (flags.Flag("GuideStore") == 0) Deactivate("Button_Shop");
  if (flags.Flag("GuideLastBuyed") == 0) Deactivate("Button_LastBuyed");
  if (flags.Flag("GuideWheels") == 0) Deactivate("Box_wheels");
  if (flags.Flag("GuideScrews") == 0) DisableButton("Box_screws");
  if (flags.Flag("GuideTurbo") == 0) Deactivate("Button_Turbo");
  if (flags.Flag("GuideMenu") == 0) DisableButton("Box_level");
  if (flags.Flag("GuideGarbage") == 0) Deactivate("garbage");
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
  if (paused) SetPlayerPrefData(state);
}

void ManagementApp::OnApplicationQuit() {
  engine::Log("OnApplicationQuit: the application quits");
  SetPlayerPrefData(state);
}

void ManagementApp::RestartGame(bool save) {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = AppStatics();
  engine::Log("restart game");
  if (save && state.guide_flags.Flag("GuideWelcome") == 1) {
    state.rewards.total_minutes = MinutesSincePreviousNewYear(runtime.Now());
    s.play_time += runtime.time().time;
    SetPlayerPrefData(state);
  }
  s.final_letters = LetterSequence();
  s.money_letters = LetterMoney();
  s.money_letters_total = LetterMoney();
  s.money_persec_letters = LetterMoney();
  state.loaded = false;
  Hooks().board().ClearBoard();
  Hooks().turbo().ResetTurboTime();
  runtime.scenes().LoadScene("Loading");
}


}  // namespace game
