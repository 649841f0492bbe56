/*
 * Carries a reward offer from opening to payment. A Prepare function fills in the offer,
 * activating the panel runs OnEnable, Confirm starts a video, and Update polls the ad hook until a
 * result arrives. A watched video grants boxes and screws right there in Update, while money is
 * only doubled there and credited later by Close. The two next_check fields are timer and switch
 * in one, with -1 turning a poll off.
 */
#include "services/video_rewarded.h"

#include <cmath>

#include "board/inventory.h"
#include "core/currencies.h"
#include "core/number_text.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "engine/core/runtime.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "ui/effects.h"

namespace game {

namespace {

// Cut to whole seconds, so a poll that moves its due time on by one runs about once a second and
// not on each frame.
int WholeGameSeconds() { return static_cast<int>(engine::GameTime().time); }

/// An amount as the panels show it ("600", "1.2").
std::string AmountText(float amount) { return FormatFloat(amount); }

}  // namespace

// Writes all four offer fields, because the component keeps the values of the last offer and
// SetRevenue changes `amount` and `letter` in place.
void PrepareMoneyBoxOffer(engine::GameObject& panel, float amount, const std::string& letter) {
  if (auto* offer = panel.GetComponent<VideoRewarded>()) {
    offer->reward = "money";
    offer->amount = amount;
    offer->letter = letter;
    offer->reward_without_video = true;
  }
}

void PrepareVideoOffer(engine::GameObject& panel, const std::string& reward, float amount, const std::string& letter) {
  if (auto* offer = panel.GetComponent<VideoRewarded>()) {
    offer->reward = reward;
    offer->amount = amount;
    offer->letter = letter;
    offer->reward_without_video = false;
  }
}

// ---- opening -------------------------------------------------------------------------------------

void VideoRewarded::OnEnable() {
  Hooks().ads().ShowBanner();
  // Close pays on this flag, so one left over from an earlier opening would pay a video offer that
  // was not watched.
  video_seen = false;

  auto show_quantity = [this](const std::string& text) {
    if (engine::Text* q = quantity.get()) q->SetText(text);
  };
  if (engine::Image* picture = image.get()) {
    if (reward == "money") picture->sprite = money;
    else if (reward == "box") picture->sprite = box;
    else if (reward == "screw") picture->sprite = screw;
  }
  if (!reward_without_video) {
    if (reward == "money") show_quantity(AmountText(amount) + " " + letter);
    else show_quantity(AmountText(amount));
  }

  ShowVideoReady(Hooks().ads().IsLoadedRewardedVideo());
  // Due at once when no video is loaded, so the next Update asks again.
  next_check_loadrewarded = Hooks().ads().IsLoadedRewardedVideo() ? -1 : WholeGameSeconds();
  next_check_showrewarded = -1;

  // The first video offer a player meets points at its close button.
  GameState* game = RunningGame();
  if (game && game->guide_flags.Flag("GuideInsects2") == 0 && !reward_without_video) {
    if (engine::GameObject* hand = engine::GameObject::Find("Image_Video_Cerrar_PointerHand")) {
      if (auto* picture = hand->GetComponent<engine::Image>()) picture->set_enabled(true);
      if (auto* animator = hand->GetComponent<engine::Animator>()) animator->set_enabled(true);
    }
    // Set even when the hand is not found, so the hint gets a single chance.
    game->guide_flags.Set("GuideInsects2", 1);
  }
}

void VideoRewarded::ShowVideoReady(bool ready) {
  if (engine::Button* button = buttonVideo.get()) button->interactable = ready;
  if (engine::GameObject* g = imageVideo.get()) g->SetActive(ready);
  if (engine::GameObject* g = imageLoadingVideo.get()) g->SetActive(!ready);
}

// ---- the video -----------------------------------------------------------------------------------

void VideoRewarded::Confirm() {
  Hooks().ads().ShowRewardedVideo();
  // Blocks a second request while the result of this one is awaited.
  if (engine::Button* button = buttonVideo.get()) button->interactable = false;
  if (engine::GameObject* g = imageVideo.get()) g->SetActive(true);
  if (engine::GameObject* g = imageLoadingVideo.get()) g->SetActive(false);
  next_check_showrewarded = WholeGameSeconds();
}

void VideoRewarded::Update() {
  const int now = WholeGameSeconds();
  if (next_check_loadrewarded != -1 && now >= next_check_loadrewarded) {
    ++next_check_loadrewarded;
    if (Hooks().ads().IsLoadedRewardedVideo()) {
      ShowVideoReady(true);
      next_check_loadrewarded = -1;
    }
  }
  if (next_check_showrewarded == -1 || now < next_check_showrewarded) return;
  ++next_check_showrewarded;
  // 0 ends the wait without a reward and goes back to polling for a loaded video, 1 is a watched
  // video, and other values leave the poll running for the next second.
  const int outcome = Hooks().ads().CheckShowRewardedVideo();
  if (outcome == 0) {
    ShowVideoReady(false);
    next_check_showrewarded = -1;
    next_check_loadrewarded = now;
  } else if (outcome == 1) {
    // Switched off before the reward is granted, so later frames cannot grant it again.
    next_check_showrewarded = -1;
    video_seen = true;
    GameState* game = RunningGame();
    if (reward == "money") {
      SetRevenue();
    } else if (reward == "box" && game) {
      Inventory* board = Inventory::Find();
      // Rounds up, so 2.2 gives 3 boxes; screws are cut down instead, 12.9 giving 12.
      const int boxes = static_cast<int>(std::ceil(amount));
      for (int i = 0; i < boxes && board; ++i) board->Allocate(game->progress.rewarded_box, "Box3", "", 0, true, false);
    } else if (reward == "screw" && game) {
      AddScrews(game->economy, static_cast<int>(amount), false);  // the counter follows the flight
    }
    StartCoroutine(ScheduleClose());
  }
}

void VideoRewarded::SetRevenue() {
  // Changes the field itself, so Close credits the doubled sum. For example, 600 becomes 1200 and
  // then 1.2 with the next letter of final_letters, while 400 becomes 800 and keeps its letter.
  amount *= 2;
  if (amount >= 1000) {
    amount /= 1000;
    const LetterSequence& letters = AppStatics().final_letters;
    if (auto index = letters.IndexOf(letter); index && *index + 1 < letters.size()) letter = letters[*index + 1];
  }
  if (reward_without_video)
    if (engine::Text* text = revenueText.get()) text->SetText(AmountText(amount) + " " + letter);
}

engine::Routine VideoRewarded::ScheduleClose() {
  // Real time, so the wait also ends while game time stands still.
  co_await engine::WaitRealtime(1);
  Close();
}

// ---- closing -------------------------------------------------------------------------------------

void VideoRewarded::Close() {
  if (reward_without_video || video_seen) {
    if (reward == "money") {
      if (Inventory* board = Inventory::Find()) board->AccumulateMoney(letter, amount);
      if (engine::GameObject* flight = particle_money.get()) {
        flight->SetActive(true);  // a flight that has landed has put itself away
        PlayRewardFlight(*flight, 20);
      }
    } else if (reward == "screw") {
      // Update has already added the screws; only their flight is played here.
      if (engine::GameObject* flight = particle_screws.get()) {
        flight->SetActive(true);
        PlayRewardFlight(*flight, static_cast<int>(amount));
      }
    }
  }
  gameObject()->SetActive(false);
}

}  // namespace game
