#include "events/turbo.h"

#include <algorithm>
#include <cmath>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/currencies.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"
#include "ui/touch_on_ui.h"

namespace game {

namespace {

/// The button picture while a turbo runs.
constexpr engine::Color kTurboGrey{0.5f, 0.5f, 0.5f, 1};
/// Animator speeds of a running copy's drive: with and without turbo.
constexpr float kTurboDrive = 4, kNormalDrive = 2;

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
  if (engine::Button* b = button.get()) b->interactable = on;
}

/// A guide hand of the panel shown (its picture and its tapping) or hidden.
void ShowHand(const engine::Ref<engine::GameObject>& hand, bool on) {
  engine::GameObject* g = hand.get();
  if (!g) return;
  if (auto* image = g->GetComponent<engine::Image>()) image->set_enabled(on);
  if (auto* animator = g->GetComponent<engine::Animator>()) animator->set_enabled(on);
}

/// The flame (first child) of every running copy on or off, and the copies' drive with it.
void ShowFlames(bool on) {
  for (const auto& [id, moto] : Inventory::motos().entries()) {
    const ManagementMoto* board_moto = MotoOf(moto.get());
    if (!board_moto || !board_moto->running) continue;
    engine::GameObject* copy = board_moto->moto_running.get();
    if (!copy) continue;
    if (copy->childCount() > 0) {
      engine::GameObject* flame = copy->GetChild(0);
      flame->SetActive(on);
      if (auto* sparks = flame->GetComponent<engine::ParticleSystem>()) {
        if (on) sparks->Play();
        else sparks->Stop();
      }
    }
    // The copy carries the drive's animator (its board moto stands still, see-through).
    if (auto* animator = copy->GetComponent<engine::Animator>()) animator->speed = on ? kTurboDrive : kNormalDrive;
  }
}

engine::AudioSource* MusicSource(const engine::Ref<engine::GameObject>& music) {
  engine::GameObject* g = music.get();
  return g ? g->GetComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

TurboStatics& TurboStatics::Current() { return engine::Runtime::Current().Statics<TurboStatics>(); }

std::string FormatTurboTime(float seconds) {
  const int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
  const int rest = whole % 60;
  return FormatInt(whole / 60) + ":" + (rest < 10 ? "0" : "") + FormatInt(rest);
}

Turbo* Turbo::Find() {
  engine::GameObject* button = engine::GameObject::FindIncludingInactive("Button_Turbo");
  return button ? button->GetComponent<Turbo>() : nullptr;
}

// ---- the button ----------------------------------------------------------------------------------

void Turbo::Awake() {
  // The colour is taken before any turbo can grey the picture (a saved turbo resumes in the
  // manager's start, which may run before this button's).
  if (auto* image = gameObject()->GetComponent<engine::Image>()) original_color = image->color;
}

void Turbo::Start() {
  if (!music) music = engine::GameObject::Find("music");
  // The guide's canvases are built after the main screen.
  if (!canvas_dialogue) canvas_dialogue = engine::GameObject::FindIncludingInactive("Canvas_DIALOGUE");
  if (!panel_dialogue_turbo) panel_dialogue_turbo = engine::GameObject::FindIncludingInactive("Panel_Dialogue_Turbo");
}

void Turbo::OnEnable() {
  if (!CountingDown() && TurboStatics::Current().time_amount > 0 && !(panel && panel->activeSelf())) StartCountdown();
}

void Turbo::OnDisable() { countdown_ = 0; }

std::string Turbo::FormatTime() const { return FormatTurboTime(TurboStatics::Current().time_amount); }

void Turbo::DisplayTimePanel() {
  if (engine::Text* t = displayTimePanel.get()) t->SetText(FormatTime());
}

void Turbo::DisplayScrewAmount() {
  if (engine::Text* t = displayScrewAmount.get()) t->SetText(FormatInt(TurboStatics::Current().screws_amount));
}

// ---- the panel -----------------------------------------------------------------------------------

void Turbo::Refresh() {
  TurboStatics& s = TurboStatics::Current();
  GameState* game = RunningGame();
  Hooks().ads().ShowBanner();
  s.time_amount = 0;
  s.screws_amount = 0;
  DisplayTimePanel();
  DisplayScrewAmount();
  const int screws = game ? game->economy.screws_save : 0;
  SetInteractable(buttonAddScrews, screws >= s.amount);
  SetInteractable(buttonRemoveScrews, false);
  SetInteractable(buttonConfirm, false);
  SetInteractable(buttonClose, true);
  ShowHand(pointerHandAdd, false);
  ShowHand(pointerHandConfirm, false);
  if (engine::GameObject* hint = hint_screws.get()) hint->SetActive(screws < s.amount);

  // The lesson leads through one step and the confirm, the close button held back meanwhile. A
  // player who cannot pay a step yet is not held in a panel they cannot finish.
  guided_ = game && game->guide_flags.Flag("GuideTurbo2") == 0 && game->guide_flags.Flag("GuideMenu") == 0 &&
            screws >= s.amount;
  if (!guided_) return;
  ShowHand(pointerHandAdd, true);
  SetInteractable(buttonClose, false);
  SetInteractable(buttonAddScrews, true);
  if (engine::GameObject* dialogue = panel_dialogue_turbo.get(); dialogue && dialogue->activeInHierarchy()) {
    dialogue->SetActive(false);
    if (engine::GameObject* canvas = dialogue->parent()) canvas->SetActive(false);
  } else if (engine::GameObject* canvas = canvas_dialogue.get(); canvas && canvas->activeSelf()) {
    canvas->SetActive(false);
    dialogue_active = true;
  }
}

void Turbo::AddTime() {
  TurboStatics& s = TurboStatics::Current();
  GameState* game = RunningGame();
  const int screws = game ? game->economy.screws_save : 0;
  if (s.screws_amount + s.amount > screws || s.time_amount + s.seconds > max_seconds) return;  // never beyond what plus allows
  s.screws_amount += s.amount;
  s.time_amount += static_cast<float>(s.seconds);
  DisplayTimePanel();
  DisplayScrewAmount();
  SetInteractable(buttonAddScrews, screws - s.amount >= s.screws_amount && s.time_amount < max_seconds);
  SetInteractable(buttonRemoveScrews, true);
  SetInteractable(buttonConfirm, true);
  if (guided_) {
    ShowHand(pointerHandAdd, false);
    ShowHand(pointerHandConfirm, true);
    SetInteractable(buttonAddScrews, false);
    SetInteractable(buttonRemoveScrews, false);
    SetInteractable(buttonConfirm, true);
  }
}

void Turbo::RemoveTime() {
  TurboStatics& s = TurboStatics::Current();
  if (s.screws_amount < s.amount) return;
  s.screws_amount -= s.amount;
  s.time_amount -= static_cast<float>(s.seconds);
  DisplayTimePanel();
  DisplayScrewAmount();
  if (s.screws_amount < s.amount) {
    SetInteractable(buttonRemoveScrews, false);
    SetInteractable(buttonConfirm, false);
  }
  SetInteractable(buttonAddScrews, true);
}

void Turbo::Close() {
  ShowHand(pointerHandAdd, false);
  ShowHand(pointerHandConfirm, false);
  // A choice the player did not confirm is not turbo time: left in `time_amount`, it would keep
  // the next reward from starting a countdown.
  if (!CountingDown()) {
    TurboStatics::Current().time_amount = 0;
    TurboStatics::Current().screws_amount = 0;
  }
  guided_ = false;
  if (dialogue_active) {
    dialogue_active = false;
    if (engine::GameObject* canvas = canvas_dialogue.get()) canvas->SetActive(true);
  }
}

// ---- turbo time ----------------------------------------------------------------------------------

void Turbo::PlayTurboMusic() {
  if (!music) music = engine::GameObject::Find("music");
  if (engine::AudioSource* background = MusicSource(music)) background->set_mute(true);
  auto* own = gameObject()->GetComponent<engine::AudioSource>();
  if (own && AppStatics().settings_music == 1 && !own->isPlaying()) own->Play();
}

void Turbo::ApplyTurboTime(float amount) {
  TurboStatics& s = TurboStatics::Current();
  GameState* game = RunningGame();
  if (amount > 0) {
    if (!std::isfinite(amount)) return;
    PlayTurboMusic();
    s.time_amount += amount;
    if (!CountingDown()) StartCountdown();
  } else {
    // The panel's confirm: only a choice the player can pay for.
    if (!game || CountingDown() || s.screws_amount <= 0 || s.time_amount <= 0 ||
        s.screws_amount > game->economy.screws_save)
      return;
    PlayTurboMusic();
    RemoveScrews(game->economy, s.screws_amount);
    s.screws_amount = 0;
    StartCountdown();
    if (guided_) {
      ShowHand(pointerHandConfirm, false);
      SetInteractable(buttonClose, true);
      SetInteractable(buttonRemoveScrews, true);
      SetInteractable(buttonAddScrews, true);
      game->guide_flags.Set("GuideTurbo2", 1);
    }
  }
  // The saved game holds the time from now on, not only from the first tick: bought turbo time
  // survives a save a moment after the purchase.
  if (game) game->economy.turbo_time = s.time_amount;
}

void Turbo::StartCountdown() { countdown_ = StartCoroutine(Countdown()); }

void Turbo::TurboOn() {
  if (auto* image = gameObject()->GetComponent<engine::Image>()) image->color = kTurboGrey;
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->interactable = false;
  if (GameState* game = RunningGame()) game->economy.turbo_factor = 2;
  ShowFlames(true);
}

void Turbo::TurboOff() {
  if (GameState* game = RunningGame()) {
    game->economy.turbo_factor = 1;
    game->economy.turbo_time = 0;
  }
  if (engine::Text* label = displayTimeButton.get()) {
    if (auto* localized = label->gameObject()->GetComponent<LocalizedText>()) localized->SetFormat("hud_turbo", true);
    else label->SetText("Turbo");
  }
  if (auto* image = gameObject()->GetComponent<engine::Image>()) image->color = original_color;
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->interactable = true;
  ShowFlames(false);
  if (engine::AudioSource* background = MusicSource(music); background && AppStatics().settings_music == 1)
    background->set_mute(false);
  if (auto* own = gameObject()->GetComponent<engine::AudioSource>()) own->Stop();
}

engine::Routine Turbo::Countdown() {
  TurboStatics& s = TurboStatics::Current();
  co_await engine::WaitRealtime(0.3);
  TurboOn();
  while (s.time_amount > 0) {
    if (engine::Text* label = displayTimeButton.get()) label->SetText(FormatTime());
    if (engine::GameTime().timeScale == 0) {
      co_await engine::NextFrame();  // the guide has stopped the game: no tick
      continue;
    }
    co_await engine::WaitRealtime(1);
    // A saved time with a fraction ends at 0 rather than below it, so the turbo always ends.
    s.time_amount = std::max(0.0f, s.time_amount - 1);
    if (GameState* game = RunningGame()) game->economy.turbo_time = s.time_amount;
  }
  countdown_ = 0;
  TurboOff();
}

// ---- the panel's script --------------------------------------------------------------------------

void TurboPanel::OnEnable() {
  if (Turbo* t = turbo.get()) t->Refresh();
}

void TurboPanel::OnDisable() {
  if (Turbo* t = turbo.get()) t->Close();
  if (GameState* game = RunningGame()) SetPlayerPrefData(*game);
}

// ---- the pickup ----------------------------------------------------------------------------------

void TurboUp::Start() { StartCoroutine(Expire()); }

engine::Routine TurboUp::Expire() {
  co_await engine::WaitRealtime(5);
  if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(true);
  co_await engine::WaitRealtime(5);
  engine::Destroy(gameObject());
}

void TurboUp::OnPointerUp() {
  if (taken_ || CheckTouchOnUI()) return;
  taken_ = true;
  if (Turbo* turbo = Turbo::Find()) turbo->ApplyTurboTime(turbo_seconds);
  if (engine::GameObject* offer = engine::GameObject::FindIncludingInactive("Panel_Video")) offer->SetActive(true);
  engine::Destroy(gameObject());
}

engine::GameObject* DropTurboPickup(engine::Vec3 at, bool show_hint) {
  engine::GameObject* pickup = engine::Instantiate("Icons/Turbo2Up", at);
  if (pickup && show_hint && pickup->childCount() > 0) pickup->GetChild(0)->SetActive(true);
  return pickup;
}

// ---- the hooks -----------------------------------------------------------------------------------

void TurboButtonHooks::ApplyTurboTime(float seconds) {
  if (Turbo* turbo = Turbo::Find()) turbo->ApplyTurboTime(seconds);
}

void TurboButtonHooks::ResetTurboTime() {
  TurboStatics& s = TurboStatics::Current();
  s.time_amount = 0;
  s.screws_amount = 0;
}

float TurboButtonHooks::TimeAmount() const { return TurboStatics::Current().time_amount; }

}  // namespace game
