// One moto of the shop's moto list: the entry's look for the moto's status, the affordability
// checks, the three ways to buy (money, screws, a rewarded video) and the guide's hand.
#include <cmath>

#include "board/inventory.h"
#include "board/management_moto.h"
#include "core/currencies.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/number_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "shop/shop_button.h"
#include "shop/shop_calls.h"
#include "shop/shop_texts.h"

namespace game {

namespace {

// Cuts off the fraction, so all frames within one second get the same number. The two video timers
// count in these whole seconds.
int WholeGameSeconds() { return static_cast<int>(engine::GameTime().time); }

}  // namespace

// Sprite and silhouette are always set as a pair, so an image that changes its picture does not
// keep the silhouette of the one before.
void SetPicture(engine::Image* image, const ItemPicture& picture) {
  if (!image) return;
  image->sprite = picture.sprite;
  image->silhouette = picture.silhouette;
}

GameState* ShopButton::Game() { return RunningGame(); }

// ---- filling the entry --------------------------------------------------------------------------

void ShopButtonMoto::Setup(const Item& entry) {
  GameState* game = Game();
  item = entry;
  if (nameLabel) nameLabel->SetText(item.itemName);
  SetPicture(iconImage.get(), item.itemImage);
  // Without a game state the entry has its name and picture, and everything below keeps what the
  // template shows.
  if (!game) return;
  const LetterSequence& letters = shop::Letters();

  // The earnings come from the moto's own template, for example "Motos/Moto1", not from the
  // catalogue. If the template or its ManagementMoto is missing, the label is left alone.
  if (engine::GameObject* model = engine::Runtime::Current().resources().LoadTemplate("Motos/" + item.itemName))
    if (auto* mm = model->GetComponent<ManagementMoto>(); mm && earningsText)
      earningsText->SetText(EarningsText(mm->revenue_persec_amount, mm->revenue_persec_letter, game->economy.earning_factor,
                                         game->economy.velocity_factor, letters));
  // With no discount the label keeps what the entry template shows.
  if (game->economy.discount_factor != 1.f && discountText) discountText->SetText(DiscountText(game->economy.discount_factor));

  // A moto without a status in the catalogue counts as 0 and gets the locked look with the black
  // picture.
  switch (ValueOr(game->catalogue.moto_status, item.itemName + "Status", 0)) {
    case 2: {
      // The catalogue keeps the undiscounted price and the factor is applied on each use: a stored
      // 200 with a factor of 0.9 is passed on as 180. CheckPrice and ChoiceMoney apply it the same
      // way.
      const float p = ValueOr(game->catalogue.moto_price, item.itemName + "Price", 0.f) * game->economy.discount_factor;
      if (currencyText) currencyText->SetText(ShownPriceText(p, ValueOr(game->catalogue.moto_letter, item.itemName + "Letter", ""), letters));
      shop::Show(videoText.get(), false);
      SetPicture(currencyImage.get(), iconMoney);
      break;
    }
    case 3:
      shop::Show(currencyText.get(), false);
      shop::Show(videoText.get(), true);
      SetPicture(currencyImage.get(), iconAd);
      // Hides the video label again and shows the loading indicator; the label returns once a
      // check finds a video ready.
      ViewLoadingVideo(true);
      break;
    case 4:
      if (currencyText) {
        currencyText->SetText(FormatInt(ValueOr(game->catalogue.moto_screws, item.itemName + "Screws", 0)));
        currencyText->fontSize = currencyText->maxSize = 45;
      }
      SetPicture(currencyImage.get(), iconScrews);
      break;
    case 0:
      // Only status 0 swaps in the black picture; status 1 shares the padlock look below but keeps
      // the normal picture.
      SetPicture(iconImage.get(), item.itemImageBlack);
      [[fallthrough]];
    default:  // 1, and codes the shop does not know: shown, not for sale
      shop::Show(currencyText.get(), false);
      shop::Show(videoText.get(), false);
      SetPicture(currencyImage.get(), iconPadlock);
      if (currencyImage) currencyImage->gameObject()->SetLocalScale({0.75f, 0.75f, 0});
      if (blockImage) {
        SetPicture(blockImage.get(), item.itemBlockImage);
        shop::Show(blockImage.get(), true);
      }
      break;
  }
}

// ---- start, reopening, frame step ---------------------------------------------------------------

void ShopButtonMoto::Start() {
  GameState* game = Game();
  if (!game) return;
  shop::FitToCanvasWidth(*gameObject());
  inventory = Inventory::Find();
  // From here on the entry works with this copy, and CheckPrice, OnEnable and the tap handler
  // depend on it. A later change in the catalogue does not reach an entry that has already
  // started.
  status = ValueOr(game->catalogue.moto_status, item.itemName + "Status", 0);
  switch (status) {
    case 2:
      CheckPrice();
      BindTap(&ShopButtonMoto::ChoiceMoney);
      break;
    case 3:
      ViewLoadingVideo(true);
      // Due at once, so the next Update already asks for a video. Of the two video timers one
      // waits for a video to be ready and the other for its outcome; here only the first is on.
      next_check_loadrewarded = WholeGameSeconds();
      next_check_showrewarded = -1;
      BindTap(&ShopButtonMoto::ChoiceVideo);
      break;
    case 4:
      CheckScrews();
      BindTap(&ShopButtonMoto::ChoiceScrews);
      break;
    default:
      if (buttonComponent) buttonComponent->interactable = false;
      break;
  }

  // The guide's hand: on "Moto1" while the guide teaches the shop (the shop cannot be closed
  // before a purchase) and for the first motos, on "Moto2" at the fourth discovery.
  const std::string& label = nameLabel ? nameLabel->text : item.itemName;
  if (label == "Moto1" && game->guide_flags.Flag("GuideStore") == 1 && game->guide_flags.Flag("GuideStore2") == 0) {
    shop::ShowHand(pointerHand.get(), true);
    // ChoiceMoney makes the close button interactable again, both after the guided purchase and
    // when the board cannot take the moto.
    shop::SetButtonInteractable("Button_Shop_Cerrar", false);
  } else if (GuideHandWanted(*game)) {
    shop::ShowHand(pointerHand.get(), true);
  }
}

// Before Start has read the status it is 0 and nothing happens here. Money entries have no branch,
// as Update checks their price at intervals.
void ShopButtonMoto::OnEnable() {
  if (status == 4) {
    CheckScrews();
  } else if (status == 3) {
    if (shop::IsLoadedRewardedVideo()) {
      ViewLoadingVideo(false);
    } else {
      ViewLoadingVideo(true);
      // Restarts the readiness timer from the current second, because the old value may date from
      // before the shop was closed.
      next_check_loadrewarded = WholeGameSeconds();
      next_check_showrewarded = -1;
    }
  }
}

void ShopButtonMoto::Update() {
  const double now = engine::GameTime().time;
  // With next_update at 3, a frame at 3.2 checks and sets it to 3 + 3 = 6; the next check falls in
  // the first frame after 6. The timer runs in entries of every status, and CheckPrice itself
  // turns away those not sold for money.
  if (now > next_update) {
    next_update = static_cast<int>(std::floor(now)) + next_update_secs;
    CheckPrice();
  }
  const int seconds = WholeGameSeconds();
  if (next_check_loadrewarded != -1 && seconds >= next_check_loadrewarded) {
    // Moves the deadline on before asking, which limits the questions to about one a second: asked
    // in second 10, the next is due in second 11.
    ++next_check_loadrewarded;
    if (shop::IsLoadedRewardedVideo()) {
      ViewLoadingVideo(false);
      next_check_loadrewarded = -1;
    }
  }
  if (next_check_showrewarded != -1 && seconds >= next_check_showrewarded) {
    ++next_check_showrewarded;
    const int outcome = shop::CheckShowRewardedVideo();
    if (outcome == -1) return;  // asked again a second later
    // Only outcome 1 earns the moto, which costs nothing and is handed over with queueing on. The
    // effect plays only if Allocate reports success.
    if (outcome == 1 && shop::Allocate(inventory.get(), item.itemName, "Box4", "", 0, true, false))
      PlayPlusMoto(audioClip_BuyWow, false);
    // Reached with or without a reward. The entry goes back to loading and starts looking for its
    // next video, so the button stays disabled until one is ready.
    ViewLoadingVideo(true);
    next_check_showrewarded = -1;
    next_check_loadrewarded = seconds;
  }
}

// ---- checks -------------------------------------------------------------------------------------

bool ShopButtonMoto::ExecuteJob(std::string_view action, JobParameters parameters) {
  // The calling thread is held until the worker has finished, so CheckPrice can set the button and
  // return the answer in the same call. Init has to come first, and Result is read only after the
  // join.
  ThreadedJob job(MoneyJobContext::For(AppStatics(), engine::Runtime::Current().log()));
  job.Init(action, std::move(parameters));
  while (!job.IsDone()) {
  }
  job.WaitFor();  // joins the finished worker
  return job.Result();
}

bool ShopButtonMoto::CheckPrice() {
  // Update calls this for every entry. Without the test, the result would overwrite the button
  // state that a video or screws entry has set for itself.
  if (status != 2) return false;
  GameState* game = Game();
  if (!game) return false;
  // The price only has meaning together with its letter, so the job is given both from the same
  // catalogue entry.
  const float price = ValueOr(game->catalogue.moto_price, item.itemName + "Price", 0.f) * game->economy.discount_factor;
  const bool ok = ExecuteJob(job_kind::kCheckPrice,
                             JobParameters::WithPrice(ValueOr(game->catalogue.moto_letter, item.itemName + "Letter", ""), price));
  if (buttonComponent) buttonComponent->interactable = ok;
  return ok;
}

bool ShopButtonMoto::CheckScrews() {
  GameState* game = Game();
  // A missing game state gives false and so disables the button instead of leaving its old state.
  const bool ok = game && game->economy.screws_save >= ValueOr(game->catalogue.moto_screws, item.itemName + "Screws", 0);
  if (buttonComponent) buttonComponent->interactable = ok;
  return ok;
}

// Indicator and label are opposites, and the button can be tapped only while the label shows.
// Every switch between waiting and ready should go through here to keep the three in step.
void ShopButtonMoto::ViewLoadingVideo(bool active) {
  shop::Show(loadingImage.get(), active);
  shop::Show(videoText.get(), !active);
  if (buttonComponent) buttonComponent->interactable = !active;
}

// ---- purchases ----------------------------------------------------------------------------------

void ShopButtonMoto::ChoiceMoney() {
  // Checked again at the tap, as the last check in Update may be seconds old. A true answer also
  // means that the game state exists, so it is used below without a test.
  if (!CheckPrice()) return;
  GameState* game = Game();
  // Letter and price are copied before Allocate, which raises the stored price; the purchase is
  // thus made at the price valid at the tap.
  const std::string letter = ValueOr(game->catalogue.moto_letter, item.itemName + "Letter", "");
  const float price = ValueOr(game->catalogue.moto_price, item.itemName + "Price", 0.f) * game->economy.discount_factor;
  const bool guided = item.itemName == "Moto1" && game->guide_flags.Flag("GuideStore") == 1 && game->guide_flags.Flag("GuideStore2") == 0;
  // Allocate takes the money and raises the price; with no usable slot nothing is taken.
  if (!shop::Allocate(inventory.get(), item.itemName, "Box2", letter, price, false, false)) {
    // The guide's lesson holds the shop open until this purchase; when the board cannot take
    // the moto the player may still leave.
    if (guided) shop::SetButtonInteractable("Button_Shop_Cerrar", true);
    return;
  }
  PlayPlusMoto(audioClip_BuyMoto, false);

  // After a guided purchase the hand moves from this entry to the close button, to lead the player
  // out of the shop.
  engine::GameObject* close_hand = engine::GameObject::Find("Image_Shop_Cerrar_PointerHand");
  if (guided) {
    shop::ShowHand(pointerHand.get(), false);
    shop::ShowHand(close_hand, true);
    shop::SetButtonInteractable("Button_Shop_Cerrar", true);
  } else if (GuideHandWanted(*game) && shop::HandShown(pointerHand.get())) {
    // Happens only while this entry's hand is visible. Once it is hidden, further purchases of the
    // same moto do not bring up the hand on the close button again.
    shop::ShowHand(pointerHand.get(), false);
    shop::ShowHand(close_hand, true);
  }
}

void ShopButtonMoto::ChoiceScrews() {
  if (!CheckScrews()) return;
  GameState* game = Game();
  RemoveScrews(game->economy, ValueOr(game->catalogue.moto_screws, item.itemName + "Screws", 0));
  // Queued when no slot is free: the screws are never spent for nothing.
  if (shop::Allocate(inventory.get(), item.itemName, "Box5", "", 0, true, false)) PlayPlusMoto(audioClip_BuyWow, true);
  // The balance has changed: with 30 screws and a price of 20 the first check passes, 10 are left,
  // and this one disables the button.
  CheckScrews();
}

// Starts the video and turns on the outcome timer, so Update asks from the next frame on. The
// button stays disabled meanwhile, which prevents a second start; Update settles its state once
// there is an outcome.
void ShopButtonMoto::ChoiceVideo() {
  shop::ShowRewardedVideo();
  next_check_showrewarded = WholeGameSeconds();
  if (buttonComponent) buttonComponent->interactable = false;
}

void ShopButtonMoto::PlayPlusMoto(const std::string& clip, bool fit_to_screen) {
  engine::GameObject* effect = engine::Instantiate(PlusMoto, gameObject());
  if (!effect) return;
  // The moto's picture is the effect's second child; an effect with fewer children plays without
  // it.
  engine::GameObject* picture = effect->childCount() > 1 ? effect->GetChild(1) : nullptr;
  if (fit_to_screen) {
    shop::FitToCanvasWidth(*effect);
    if (picture) shop::FitToCanvasWidth(*picture);
  }
  if (auto* source = effect->GetComponent<engine::AudioSource>(); source && AppStatics().settings_sounds == 1) {
    source->clip = clip;
    source->Play();
  }
  // Copied from the entry's current image, so one effect template serves all motos.
  if (picture && iconImage) {
    if (auto* image = picture->GetComponent<engine::Image>()) {
      image->sprite = iconImage->sprite;
      image->silhouette = iconImage->silhouette;
    }
  }
}

// ---- the guide's hand ---------------------------------------------------------------------------

bool ShopButtonMoto::GuideHandWanted(const GameState& game) const {
  const std::string& label = nameLabel ? nameLabel->text : item.itemName;
  if (label == "Moto1") return game.progress.unlock_motos <= 3;
  if (label == "Moto2") return game.progress.unlock_motos == 4;
  return false;
}

void ShopButtonMoto::BindTap(void (ShopButtonMoto::*handler)()) {
  if (!buttonComponent) return;
  // The entry template's button has no listener; one is bound per entry, to this entry.
  buttonComponent->onClick.RemoveAllListeners();
  // The handler holds a Ref and tests it at the tap, instead of keeping a bare pointer to an entry
  // that a rebuild of the list may have destroyed.
  buttonComponent->onClick.AddListener([self = engine::Ref<ShopButtonMoto>(this), handler] {
    if (ShopButtonMoto* entry = self.get()) (entry->*handler)();
  });
}

}  // namespace game
