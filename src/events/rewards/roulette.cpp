/*
 * Takes a spin of the prize wheel from the button press to the payout. SpinRoulette locks the
 * controls and starts SpinningRoulette, which draws the prize, sets the target `speed` in stages
 * and watches the colliders for the moment to stop. Spinning runs beside it and turns the picture
 * towards that speed for as long as `spin` is true, so `spin` is the signal between the two
 * routines. The cost is taken and the prize given only after the wheel has stopped. Update polls
 * the ads through two timers, and a watched video ends in the same SpinRoulette.
 */
#include "events/rewards/roulette.h"

#include <algorithm>
#include <cmath>

#include "board/inventory.h"
#include "core/currencies.h"
#include "core/letter_money.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/sound_switch.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/rng.h"
#include "events/rewards/reward_alerts.h"
#include "ui/effects.h"

namespace game {

namespace {

// Cutting off the fraction means a check set for `now + 1` can come due in less than a second: set
// at 7.9 s it is stored as 8 and runs at 8.0 s.
int WholeGameSeconds() { return static_cast<int>(engine::GameTime().time); }

// The values index Roulette::sectors and kRouletteSectors, so all three must keep the same order.
enum Sector { kMoto = 0, k20Screws = 1, kTurbo = 2, k5Screws = 3, kMoney = 4 };

/// How quickly the wheel follows a change of speed: it covers about 63% of the change in this many
/// real seconds, so it runs up, slows down and settles into its creep without a jolt.
constexpr float kEaseSeconds = 0.25f;

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
  if (engine::Button* b = button.get()) b->interactable = on;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* g = object.get()) g->SetActive(shown);
}

}  // namespace

// In each row the stop sector is the one before the reward sector, counted round the five: Turbo
// (2) has 20Screws (1), and Moto (0) wraps back to Money (4). A change to the sector order has to
// be carried through both columns.
const RoulettePrize& PrizeOfRoll(int roll) {
  static const RoulettePrize prizes[] = {
      {"20screws", "20Screws", k20Screws, kMoto},
      {"turbo", "Turbo", kTurbo, k20Screws},
      {"5screws", "5Screws", k5Screws, kTurbo},
      {"money", "Money", kMoney, k5Screws},
      {"moto", "Moto", kMoto, kMoney},
  };
  // Indexed by roll - 1 and giving a row of `prizes`: roll 6 reads entry 5, which is 3, the money
  // row. The first row has one roll in nine, each other row two.
  static constexpr int kPrizeOfRoll[9] = {0, 1, 1, 2, 2, 3, 3, 4, 4};
  return prizes[kPrizeOfRoll[std::clamp(roll, 1, 9) - 1]];
}

// The upper bound is exclusive; the rolls are 1 to 9.
int DrawRoll(engine::Rng& rng) { return rng.Range(1, 10); }

// Example: a price of 600 doubles to 1200, which becomes 1.2 in the next letter, while 300 gives
// 600 and keeps its letter.
RouletteMoney MoneyPrize(float price, const std::string& letter, const LetterSequence& letters) {
  RouletteMoney money{2 * price, letter};
  if (money.amount >= 1000) {
    money.amount = std::round(money.amount / 1000 * 1000) / 1000;  // thousands, to three decimals
    if (auto index = letters.IndexOf(letter); index && *index + 1 < letters.size()) money.letter = letters[*index + 1];
  }
  return money;
}

std::string MoneyPrizeText(const RouletteMoney& money) { return FormatFloat(money.amount) + " " + money.letter; }

// ---- opening -------------------------------------------------------------------------------------

void Roulette::OnEnable() {
  GameState* game = RunningGame();
  Hooks().ads().ShowBanner();
  // A panel closed while it turned (a restart) left its controls as the spin had them.
  spin = false;
  turning = 0;
  SetInteractable(ButtonFree, true);
  SetInteractable(ButtonClose, true);
  SetUpVideoButton();
  if (game)
    if (engine::Text* t = TextPendingVideos.get()) t->SetText(FormatInt(game->rewards.roulette_pending_videos));
  CheckScrews();
  if (game) {
    if (engine::Image* moto = ImageMoto.get()) moto->sprite = "Motos/variants/" + game->catalogue.video_moto;
    const std::string& model = game->progress.money_box;
    // GivePrize works the prize out with the same expression; change both together, or the wheel
    // shows a different sum from the one it pays.
    const RouletteMoney money = MoneyPrize(ValueOr(game->catalogue.moto_price, model + "Price", 0.0f),
                                           ValueOr(game->catalogue.moto_letter, model + "Letter", std::string()),
                                           AppStatics().final_letters);
    if (engine::Text* t = TextMoney.get()) t->SetText(MoneyPrizeText(money));
  }
  dialogue_aside.PanelOpened(panel_dialogue_roulette, "Panel_Dialogue_Roulette");
}

// Both timers are switched off first, so that no check left from before can fire into the new
// state. Of the three outcomes only the waiting one starts a timer again.
void Roulette::SetUpVideoButton() {
  GameState* game = RunningGame();
  next_check_showrewarded = -1;
  next_check_loadrewarded = -1;
  if (!game || game->rewards.roulette_pending_videos <= 0) {
    SetInteractable(ButtonVideo, false);
    SetShown(ImageVideo, true);
    SetShown(ImageLoadingVideo, false);
  } else if (Hooks().ads().IsLoadedRewardedVideo()) {
    EnableButtonVideo();
  } else {
    DisableButtonVideo();
    ViewLoadingVideo(true);
    // Set to the present second rather than the next, so the following Update already looks for a
    // loaded video.
    next_check_loadrewarded = WholeGameSeconds();
  }
}

// ---- the buttons ---------------------------------------------------------------------------------

bool Roulette::CheckScrews() {
  // Has to run again after anything that changes the screws, since the button keeps its last
  // state: the panel's opening, the payment and the prize each call it. Exactly 5 screws are
  // enough.
  GameState* game = RunningGame();
  const bool enough = game && game->economy.screws_save >= amout_screws;
  SetInteractable(ButtonScrews, enough);
  return enough;
}

void Roulette::EnableButtonVideo() {
  GameState* game = RunningGame();
  if (!game || game->rewards.roulette_pending_videos <= 0) return;
  SetInteractable(ButtonVideo, true);
  SetShown(ImageVideo, true);
  SetShown(ImageLoadingVideo, false);
}

void Roulette::DisableButtonVideo() { SetInteractable(ButtonVideo, false); }

void Roulette::ViewLoadingVideo(bool active) {
  GameState* game = RunningGame();
  if (!game || game->rewards.roulette_pending_videos <= 0) return;
  SetShown(ImageLoadingVideo, active);
  SetShown(ImageVideo, !active);
}

// Only makes the request; Update asks for the outcome about once a second and starts the spin. The
// button goes off at once so that a second press cannot ask again meanwhile.
void Roulette::ShowRewardedVideo() {
  if (spin) return;
  Hooks().ads().ShowRewardedVideo();
  next_check_showrewarded = WholeGameSeconds();
  DisableButtonVideo();
}

void Roulette::Update() {
  // The needle's picture springs back after each pin, in real time.
  if (needle_kick != 0) {
    // Exponential decay with a time constant of 0.1 s, independent of the frame rate: a flick of
    // 22 degrees is down to about 8 after 0.1 s and under the 0.05 cut-off after about 0.6 s.
    needle_kick *= std::exp(-static_cast<float>(engine::GameTime().unscaledDeltaTime) / 0.1f);
    // The decay alone would never reach zero; the snap lays the picture exactly straight and ends
    // this work until the next pin.
    if (std::abs(needle_kick) < 0.05f) needle_kick = 0;
    if (engine::GameObject* needle = needle_picture.get()) needle->SetLocalRotation(needle_kick);
  }
  GameState* game = RunningGame();
  if (!game || game->rewards.roulette_pending_videos <= 0) return;
  const int now = WholeGameSeconds();
  // While the wheel turns nothing may offer the video: the spin's end sets the button up again.
  if (!spin && next_check_loadrewarded != -1 && now >= next_check_loadrewarded) {
    next_check_loadrewarded = now + 1;
    if (Hooks().ads().IsLoadedRewardedVideo()) {
      EnableButtonVideo();
      next_check_loadrewarded = -1;
    }
  }
  // Outcome 0 gives the request up and goes back to waiting for a loaded video, 1 starts the spin,
  // and any other value leaves the timer running for another look.
  if (next_check_showrewarded != -1 && now >= next_check_showrewarded) {
    next_check_showrewarded = now + 1;
    const int outcome = Hooks().ads().CheckShowRewardedVideo();
    if (outcome == 0) {
      DisableButtonVideo();
      ViewLoadingVideo(true);
      next_check_showrewarded = -1;
      next_check_loadrewarded = now;
    } else if (outcome == 1) {
      // Switched off before the spin so that one watched video is acted on once.
      next_check_showrewarded = -1;
      SpinRoulette(1);
    }
  }
}

// ---- the spin ------------------------------------------------------------------------------------

void Roulette::SpinRoulette(int type) {
  if (spin) return;
  DisableButtonVideo();
  SetInteractable(ButtonScrews, false);
  SetInteractable(ButtonFree, false);
  SetInteractable(ButtonClose, false);  // a closed panel would stop the wheel before it pays
  StartCoroutine(SpinningRoulette(type));
  engine::Log("spinning");
}

// `sector` must be 0 to 4; it is not checked here.
bool Roulette::NeedleTouches(int sector) const {
  return engine::Physics2D::IsTouching(collider_aguja.get(), sectors[static_cast<std::size_t>(sector)].get());
}

bool Roulette::NeedleOnPin() const {
  for (const auto& pin : collider_pilar)
    if (engine::Physics2D::IsTouching(collider_aguja.get(), pin.get())) return true;
  return false;
}

// Should the needle touch two sectors at once, the one earlier in kRouletteSectors is returned.
std::string Roulette::SectorUnderNeedle() const {
  for (std::size_t k = 0; k < sectors.size(); ++k)
    if (NeedleTouches(static_cast<int>(k))) return kRouletteSectors[k];
  return "";
}

// The first three stages last about four seconds whatever the prize. After them the wheel keeps
// its 100 degrees per second until the needle meets the stop sector, then creeps into the reward
// sector: for turbo it waits for 20Screws, then for Turbo.
engine::Routine Roulette::SpinningRoulette(int type) {
  engine::Log("start SpinningRoulette()");
  last_roll = DrawRoll(engine::Runtime::Current().rng());
  const RoulettePrize& prize = PrizeOfRoll(last_roll);
  engine::Log(prize.log_name);
  const double started = engine::GameTime().unscaledTime;

  // Must be set before Spinning starts, because that routine's loop ends as soon as it finds
  // `spin` false.
  spin = true;
  StartCoroutine(Spinning());
  speed = 500;
  co_await engine::WaitRealtime(2);
  speed = 300;
  co_await engine::WaitRealtime(1);
  speed = 100;
  co_await engine::WaitRealtime(1);
  // Without its colliders the wheel could never find the sector: it stops where it is.
  const bool can_stop = collider_aguja && sectors[static_cast<std::size_t>(prize.stop_sector)] &&
                        sectors[static_cast<std::size_t>(prize.reward_sector)];
  while (can_stop && !NeedleTouches(prize.stop_sector)) co_await engine::WaitRealtime(check_secs);
  // The needle is looked at every 0.2 s, in which the wheel covers about 20 degrees at speed 100
  // but only about 4 at speed 20. The creep therefore makes it stop close behind the edge of the
  // reward sector.
  speed = 20;
  while (can_stop && !NeedleTouches(prize.reward_sector)) co_await engine::WaitRealtime(check_secs);
  // Ends the loop in Spinning, and lets Update look for a loaded video again.
  spin = false;
  spin_seconds = static_cast<float>(engine::GameTime().unscaledTime - started);
  engine::Log("stop spinning");

  GameState* game = RunningGame();
  if (game) {
    // The cost is taken here, not at the button press, and before GivePrize, so a screws prize is
    // added to what is left after paying.
    if (type == 2) {
      RemoveScrews(game->economy, amout_screws);
    } else if (type == 1) {
      game->rewards.roulette_pending_videos = std::max(0, game->rewards.roulette_pending_videos - 1);
      if (engine::Text* t = TextPendingVideos.get()) t->SetText(FormatInt(game->rewards.roulette_pending_videos));
      SetRouletteAlert(*game);
    } else {
      // A free spin leaves the free state: its button and the thanks are hidden and the two paid
      // buttons appear. The calls below then decide whether those can be used.
      SetShown(TextThanks, false);
      if (engine::Button* b = ButtonFree.get()) b->gameObject()->SetActive(false);
      if (engine::Button* b = ButtonVideo.get()) b->gameObject()->SetActive(true);
      if (engine::Button* b = ButtonScrews.get()) b->gameObject()->SetActive(true);
    }
  }
  SetInteractable(ButtonFree, true);
  SetInteractable(ButtonClose, true);
  CheckScrews();
  SetUpVideoButton();
  GivePrize(prize);
  CheckScrews();  // a screws prize may just have paid for the next spin
}

engine::Routine Roulette::Spinning() {
  engine::Log("start Spinning()");
  auto* needle_sound = collider_aguja ? collider_aguja->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
  // Read before the loop so that a wheel starting with the needle already on a pin does not tick
  // for it.
  bool was_on_pin = NeedleOnPin();
  while (spin) {
    const float dt = static_cast<float>(engine::GameTime().unscaledDeltaTime);
    // The exponential form gives the same run-up at any frame rate: from rest towards 500 the
    // wheel turns at about 316 degrees per second after 0.25 s.
    turning += (speed - turning) * (1 - std::exp(-dt / kEaseSeconds));
    if (engine::GameObject* wheel = ImageRoulette.get())
      wheel->SetLocalRotation(std::fmod(wheel->localRotation() + turning * dt, 360.0f));
    const bool on_pin = NeedleOnPin();
    // Only the change from no pin to a pin counts; otherwise the sound and the flick would start
    // again in every frame the needle spends on it.
    if (on_pin && !was_on_pin) {
      PlayEffectSound(needle_sound, true);
      // The pin passing under it pushes the needle's tip along with the wheel (anticlockwise
      // turning moves the top of the wheel to the left); the reading stays where it is.
      needle_kick = -needle_flick;
    }
    was_on_pin = on_pin;
    co_await engine::EndOfFrame();
  }
  // The next spin has to ease up from a standstill.
  turning = 0;
}

void Roulette::GivePrize(const RoulettePrize& prize) {
  GameState* game = RunningGame();
  if (!game) return;
  engine::GameObject* sector = nullptr;
  if (engine::BoxCollider2D* c = sectors[static_cast<std::size_t>(prize.reward_sector)].get()) sector = c->gameObject();
  // The branches compare the names in PrizeOfRoll's table, so a name changed in one place only
  // would pay nothing.
  if (prize.name == "20screws" || prize.name == "5screws") {
    const int screws = prize.name == "20screws" ? 20 : 5;
    ShowParticle("Particle_Screws_Circle", sector, 0, 0, 0, "", 0, 0);
    AddScrews(game->economy, screws, false);  // the counter counts up as the screws arrive
    if (engine::GameObject* flight = particle_screws.get()) {
      flight->SetActive(true);  // a flight that has landed has put itself away
      PlayRewardFlight(*flight, screws);
    }
  } else if (prize.name == "turbo") {
    ShowParticle("Particle_Turbo_Circle", sector, 0, 0, 0, "", 0, 0);
    Hooks().turbo().ApplyTurboTime(turbo_seconds);
  } else if (prize.name == "money") {
    ShowParticle("Particle_Money_Circle", sector, 0, 0, 0, "", 0, 0);
    const std::string& model = game->progress.money_box;
    const RouletteMoney money = MoneyPrize(ValueOr(game->catalogue.moto_price, model + "Price", 0.0f),
                                           ValueOr(game->catalogue.moto_letter, model + "Letter", std::string()),
                                           AppStatics().final_letters);
    // Without a board no money is credited, though the flight below still plays; its 20 does not
    // depend on the sum won.
    if (Inventory* board = Inventory::Find()) board->AccumulateMoney(money.letter, money.amount);
    if (engine::GameObject* flight = particle_money.get()) {
      flight->SetActive(true);
      PlayRewardFlight(*flight, 20);
    }
  } else if (prize.name == "moto") {
    ShowParticle("Particle_Star_Circle", sector, 0, 0, 0, "", 0, 0);
    if (Inventory* board = Inventory::Find()) board->Allocate(game->catalogue.video_moto, "Box4", "", 0, true, false);
  }
}

// ---- closing -------------------------------------------------------------------------------------

void Roulette::OnDisable() {
  // Comes before the early return, so the wheel's loop is told to end in both cases.
  spin = false;
  if (gameObject()->destroyPending()) return;  // the scene is going away, not the panel closing
  dialogue_aside.PanelClosed();
  if (GameState* game = RunningGame()) SetPlayerPrefData(*game);
}

}  // namespace game
