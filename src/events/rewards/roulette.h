// Roulette: the script of the prize wheel "Panel_Roulette". A spin is paid with a rewarded video
// (three a UTC day), with 5 screws, or is free after an interstitial. The prize is drawn before
// the wheel moves; the wheel then runs fast, slows and creeps until the needle rests on the drawn
// sector, so the animation always ends on the prize it pays: 20 screws, 150 s of turbo, 5 screws,
// twice the money box's price, or the video moto in a box (queued while the board is full).
//
// The wheel's five sectors and five pins are colliders on the turning picture, the needle a
// capsule above it: the wheel stops when the needle touches the drawn sector, and ticks whenever
// it meets a pin. Going round in the turning direction the needle meets Moto, 20Screws, Turbo,
// 5Screws, Money, then Moto again; each prize's stop sector is the one met just before it.
//
// The panel's states: free (free button and thanks, after an interstitial), normal (video and
// screws buttons) and spinning (every spin button and the close button disabled).
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/ui.h"
#include "events/rewards/dialogue_aside.h"

namespace engine {
class AudioSource;
class Rng;
}

namespace game {

class LetterSequence;

/// One line of the prize table.
struct RoulettePrize {
  std::string name;      // "20screws", "turbo", "5screws", "money", "moto"
  std::string log_name;  // "20Screws", "Turbo", "5Screws", "Money", "Moto"
  int reward_sector = 0;  // index into Roulette::sectors (the order of kRouletteSectors)
  int stop_sector = 0;    // the sector the needle meets just before the reward sector
};

/// The sectors in the order the needle meets them: Moto, 20Screws, Turbo, 5Screws, Money.
inline constexpr std::array<const char*, 5> kRouletteSectors = {"Moto", "20Screws", "Turbo", "5Screws", "Money"};

/// The prize of a roll 1..9: 1 "20screws", 2-3 "turbo", 4-5 "5screws", 6-7 "money", 8-9 "moto"
/// (a roll outside 1..9 counts as the nearest end).
const RoulettePrize& PrizeOfRoll(int roll);

/// A spin's roll 1..9, drawn from the game's random generator before the wheel moves.
int DrawRoll(engine::Rng& rng);

/// The money prize: twice `price` in `letter`; from 1000 on divided by 1000, rounded to three
/// decimals, in the next letter of `letters`.
struct RouletteMoney {
  float amount = 0;
  std::string letter;
};
RouletteMoney MoneyPrize(float price, const std::string& letter, const LetterSequence& letters);
/// What the wheel shows for it: the amount in its shortest form, a blank and the letter ("600 ",
/// "1.2 K").
std::string MoneyPrizeText(const RouletteMoney& money);

class Roulette final : public engine::Component {
  TW_COMPONENT(Roulette)
 public:
  static constexpr int amout_screws = 5;          // price of a screws spin
  static constexpr float turbo_seconds = 150;     // the turbo prize, real seconds
  static constexpr float check_secs = 0.2f;       // the needle is looked at this often, real time
  static constexpr float needle_flick = 22;       // degrees a pin flicks the needle's picture aside

  // ---- scene references ----
  engine::Ref<engine::CapsuleCollider2D> collider_aguja;  // the needle; its audio source ticks
  engine::Ref<engine::GameObject> needle_picture;         // the needle's picture, flicked by the pins
  std::array<engine::Ref<engine::CircleCollider2D>, 5> collider_pilar;  // the pins between sectors
  engine::Ref<engine::GameObject> ImageRoulette;          // the turning wheel
  engine::Ref<engine::Image> ImageMoto;                   // picture of the moto prize
  std::array<engine::Ref<engine::BoxCollider2D>, 5> sectors;  // in kRouletteSectors order
  engine::Ref<engine::Text> TextMoney;
  engine::Ref<engine::Button> ButtonVideo;
  engine::Ref<engine::Text> TextPendingVideos;
  engine::Ref<engine::GameObject> ImageVideo, ImageLoadingVideo;
  engine::Ref<engine::Button> ButtonScrews;
  engine::Ref<engine::GameObject> TextThanks;
  engine::Ref<engine::Button> ButtonFree;
  engine::Ref<engine::Button> ButtonClose;                // off while the wheel turns
  engine::Ref<engine::GameObject> particle_screws, particle_money;  // flights to the counters
  engine::Ref<engine::GameObject> panel_dialogue_roulette;  // found by name when not set
  DialogueAside dialogue_aside;

  // ---- state ----
  bool spin = false;     // the wheel turns while true
  float speed = 0;       // degrees per second the wheel is heading for (real time) ...
  float turning = 0;     // ... and the speed it turns at now, easing towards it
  float needle_kick = 0;  // degrees the needle's picture is flicked aside by the last pin
  int next_check_loadrewarded = -1;  // whole game seconds; −1: off
  int next_check_showrewarded = -1;
  int last_roll = 0;     // the roll of the last spin (1..9)
  float spin_seconds = 0;  // real seconds the last spin turned

  /// Spin type: 0 free, 1 video, 2 screws. Disables the spin buttons and turns the wheel; nothing
  /// while a spin runs.
  void SpinRoulette(int type);
  /// The video button: asks for a rewarded video; a watched one spins.
  void ShowRewardedVideo();
  /// The screws button usable exactly while the player holds 5 screws; returns that.
  bool CheckScrews();
  /// The video button usable (its video picture) while video spins are left.
  void EnableButtonVideo();
  void DisableButtonVideo();
  /// While video spins are left: the loading picture when `active`, else the video picture.
  void ViewLoadingVideo(bool active);
  /// The sector the needle touches now ("Moto", ... ), "" between sectors.
  std::string SectorUnderNeedle() const;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine SpinningRoulette(int type);
  engine::Routine Spinning();
  /// The video button as the panel opens: usable, waiting for a video, or off for the day.
  void SetUpVideoButton();
  void GivePrize(const RoulettePrize& prize);
  bool NeedleTouches(int sector) const;
  bool NeedleOnPin() const;
};

}  // namespace game
