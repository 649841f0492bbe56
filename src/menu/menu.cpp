/*
 * Fills the settings panel afresh each time it is enabled, from the shared settings and from the
 * running game's progress, economy and guide flags. Without a running game the totals and the help
 * list are left as they were, while the rest still runs. Taps go the other way: the toggles change
 * the settings through the MusicSound buttons, and GuideViewed writes a guide flag. OnDisable
 * brings back a dialogue canvas that OnEnable covered, then saves the game.
 */
#include "menu/menu.h"

#include <cmath>

#include "core/letter_money.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/state/services_statics.h"
#include "core/subsystem_hooks.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "menu/music_sound.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->SetText(text);
}

/// A counter kept as a double, as a whole number ("0", "1583").
std::string Whole(double value) { return FormatDouble(std::floor(value)); }

// Searches inactive objects too, so a hidden button is still found. The result is null when the
// button or its script is missing, and the callers then change nothing.
MusicSound* SwitchOn(std::string_view button) {
  engine::GameObject* g = engine::GameObject::FindIncludingInactive(button);
  return g ? g->GetComponent<MusicSound>() : nullptr;
}

}  // namespace

// Only the value 1 counts as on. The toggles are set without notifying, so showing a state does
// not fire their change handlers.
void Menu::ShowSwitches() {
  const ManagementAppStatics& s = AppStatics();
  if (engine::Toggle* t = toggleSettingsSounds.get()) t->SetIsOnWithoutNotify(s.settings_sounds == 1);
  if (engine::Toggle* t = toggleSettingsMusic.get()) t->SetIsOnWithoutNotify(s.settings_music == 1);
}

void Menu::Start() {
  ShowSwitches();
  Show(textServices, "Google Play Services:");
}

void Menu::OnEnable() {
  GameState* game = RunningGame();
  // 1. the banner
  Hooks().ads().ShowBanner();
  ShowSwitches();
  if (game) {
    // 2. and 3. the totals
    const ManagementAppStatics& s = AppStatics();
    const Progress& p = game->progress;
    const Economy& e = game->economy;
    Show(totalCoinsEarned, MoneyText(s.money_letters_total, s.final_letters, e.decimal_separator));
    Show(unlockMotos, FormatInt(p.unlock_motos));
    // Whole rounds down: a total of 12.9 is shown as 12.
    Show(totalWheelsEarned, Whole(e.wheels_save_total));
    Show(totalScrewsEarned, Whole(e.screws_save_total));
    Show(mergesDone, Whole(p.merges_done));
    Show(videosSeen, Whole(p.videos_seen));
    Show(smashedInsects, Whole(p.smashed_insects));
    Show(sprintsDone, Whole(p.sprints_done));
  }
  // 4. the connect button's look
  if (ServicesScriptStatics::Current().services_on) Hooks().games().Connected();
  else Hooks().games().Disconnected();
  if (game) {
    const GuideFlags& flags = game->guide_flags;
    // 5. entries read are ticked; nothing here ever unticks one
    for (auto& [toggle, flag] : toggleGuides)
      if (engine::Toggle* t = toggle.get(); t && flags.Flag(flag) == 1) t->SetIsOnWithoutNotify(true);
    // 6. the entries of features not taught yet stay hidden
    if (engine::GameObject* box = box_guide_missions.get()) box->SetActive(flags.Flag("GuideMission") != 0);
    if (engine::GameObject* box = box_guide_roulette.get()) box->SetActive(flags.Flag("GuideRoulette") != 0);
  }
  // 7. opening the menu completes the guide's menu step; another step's dialogue only waits
  // under the menu until it closes.
  if (!panel_dialogue_menu) panel_dialogue_menu = engine::GameObject::FindIncludingInactive("Panel_Dialogue_Menu");
  engine::GameObject* dialogue = panel_dialogue_menu.get();
  // A menu step on the screen is closed with its parent canvas and not remembered, so OnDisable
  // leaves it closed. Only when it is not showing is the other canvas hidden and kept for its
  // return.
  if (dialogue && dialogue->activeInHierarchy()) {
    dialogue->SetActive(false);
    if (engine::GameObject* canvas = dialogue->parent()) canvas->SetActive(false);
  } else if (engine::GameObject* canvas = engine::GameObject::Find("Canvas_DIALOGUE")) {
    canvas->SetActive(false);
    hidden_dialogue_canvas_ = canvas;
  }
}

void Menu::OnDisable() {
  if (engine::GameObject* canvas = hidden_dialogue_canvas_.get()) canvas->SetActive(true);
  // Cleared so that a later closing, after an opening that hid nothing, does not switch on an old
  // canvas.
  hidden_dialogue_canvas_ = nullptr;
  if (GameState* game = RunningGame()) SetPlayerPrefData(*game);
}

void Menu::ToggleSounds(bool on) {
  if (MusicSound* sound = SwitchOn("Button_Sound")) {
    if (on) sound->SetSoundOn();
    else sound->SetSoundOff();
  }
}

void Menu::ToggleMusic(bool on) {
  if (MusicSound* music = SwitchOn("Button_Music")) {
    if (on) music->SetMusicOn();
    else music->SetMusicOff();
  }
}

// For example, "Run5" sets "GuideRun5"; a help entry tied to that flag is ticked at the next
// OnEnable.
void Menu::GuideViewed(const std::string& name) {
  if (GameState* game = RunningGame()) game->guide_flags.Set("Guide" + name, 1);
}

}  // namespace game
