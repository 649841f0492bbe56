/*
 * Keeps a quick-buy button in step with the moto named by `economy.last_buyed`. Refresh draws its
 * picture and price, Update repeats CheckPrice on a timer, and Buy runs the same check once more
 * before handing the purchase to Allocate. Display, check and purchase all take their figure from
 * DiscountedPrice, so they agree on what the moto costs.
 */
#include "shop/last_buyed.h"

#include <cmath>

#include "board/inventory.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "guide/lessons.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "shop/shop_calls.h"
#include "shop/shop_texts.h"

namespace game {

namespace {

const engine::Color kAffordableBackground{0, 0, 0, 1};
const engine::Color kUnaffordableBackground{0.5f, 0.5f, 0.5f, 1};
const engine::Color kAffordablePrice{1, 0.9215686f, 0.0156863f, 1};
const engine::Color kUnaffordablePrice{1, 0, 0, 1};

/// The moto's stored price × the discount factor, and its letter.
FloatAmount DiscountedPrice(const GameState& game, const std::string& moto) {
  // A moto missing from either map leaves that part of the amount at its default. A stored price
  // of 200 with a factor of 0.9 gives 180.
  FloatAmount out;
  if (auto it = game.catalogue.moto_price.find(moto + "Price"); it != game.catalogue.moto_price.end()) out.amount = it->second * game.economy.discount_factor;
  if (auto it = game.catalogue.moto_letter.find(moto + "Letter"); it != game.catalogue.moto_letter.end()) out.letter = it->second;
  return out;
}

}  // namespace

GameState* LastBuyed::Game() { return RunningGame(); }

void LastBuyed::OnEnable() {
  engine::Log("OnEnable lastbuyed");
  // Refresh does nothing while the button is inactive, so changes made in that time are picked up
  // here.
  Refresh();
  // OnEnable runs at each activation; a second listener would make one tap buy twice.
  if (bound_) return;
  auto* button = gameObject()->GetComponent<engine::Button>();
  if (!button) return;
  bound_ = true;
  // Holds a Ref and not a bare pointer, so a tap does nothing once the component is gone. The
  // board is looked up at the tap, not at binding.
  button->onClick.AddListener([self = engine::Ref<LastBuyed>(this)] {
    if (LastBuyed* last = self.get()) last->Buy(Inventory::Find());
  });
}

void LastBuyed::Refresh() {
  if (!gameObject()->activeSelf()) return;
  GameState* game = Game();
  if (!game) return;
  if (engine::GameObject* model = engine::Runtime::Current().resources().LoadTemplate("Motos/" + game->economy.last_buyed))
    if (auto* picture = model->GetComponent<engine::SpriteRenderer>(); picture && Image_LastBuyed_Moto)
      Image_LastBuyed_Moto->sprite = picture->sprite;
  const FloatAmount price = DiscountedPrice(*game, game->economy.last_buyed);
  if (Text_LastBuyed) Text_LastBuyed->SetText(ShownPriceText(price.amount, price.letter, shop::Letters()));
}

void LastBuyed::Update() {
  const double now = engine::GameTime().time;
  if (now > next_update) {
    // Counted from the whole second: a check at 10.4 sets 13, and the first frame after 13 checks
    // again.
    next_update = static_cast<int>(std::floor(now)) + next_update_secs;
    CheckPrice();
  }
}

bool LastBuyed::ExecuteJob(std::string_view action, JobParameters parameters) {
  ThreadedJob job(MoneyJobContext::For(AppStatics(), engine::Runtime::Current().log()));
  job.Init(action, std::move(parameters));
  // Blocks the calling thread until the worker is done, so callers can use the answer on their
  // next line.
  return job.WaitFor();
}

bool LastBuyed::CheckPrice() {
  GameState* game = Game();
  // Without a running game the button keeps its present look.
  if (!game) return false;
  const FloatAmount price = DiscountedPrice(*game, game->economy.last_buyed);
  const bool ok = ExecuteJob(job_kind::kCheckPrice, JobParameters::WithPrice(price.letter, price.amount));
  if (auto* background = gameObject()->GetComponent<engine::Image>())
    background->color = ok ? kAffordableBackground : kUnaffordableBackground;
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->interactable = ok;
  if (Text_LastBuyed) Text_LastBuyed->color = ok ? kAffordablePrice : kUnaffordablePrice;
  return ok;
}

void LastBuyed::Buy(Inventory* inventory) {
  GameState* game = Game();
  if (!game || game->guide_flags.Flag("GuideLastBuyed") != 1) return;
  // The button's state can be some seconds old, so the money is checked again at the tap.
  if (CheckPrice()) {
    const FloatAmount price = DiscountedPrice(*game, game->economy.last_buyed);
    // Straight onto a free slot (no box); Allocate takes the money, raises the price and calls
    // Refresh. With no usable slot nothing is taken.
    const std::string moto = game->economy.last_buyed;
    // The sound plays only when Allocate reports success and sounds are on.
    if (shop::Allocate(inventory, moto, "", price.letter, price.amount, false, false) &&
        AppStatics().settings_sounds == 1)
      if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->Play();
  }
  if (!panel_dialogue_lastbuyed)
    panel_dialogue_lastbuyed = engine::GameObject::FindIncludingInactive("Panel_Dialogue_LastBuyed");
  // Reached whether or not the purchase went through, so a tap without enough money also ends the
  // lesson.
  LastBuyedLessonDone(game->guide_flags, panel_dialogue_lastbuyed.get());
}

}  // namespace game
