/*
 * Carries a model's values on a moto object and works out what a merge into that model unlocks.
 * ProgressAtMerge looks the model up in the catalogue's status table: a known model only gets the
 * merge effect, while a new one updates the counters, box contents and shop statuses and then
 * saves. SetStatus writes that same table, so a discovery also decides how the next merge into the
 * model is treated.
 */
#include "board/management_moto.h"

#include <string_view>

#include "board/board_calls.h"
#include "board/inventory.h"
#include "board/moto_data.h"
#include "core/reports.h"
#include "core/saved_game.h"
#include "core/state/game_state.h"
#include "core/subsystem_hooks.h"
#include "ui/effects.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

// A panel without the named child, or a child without an Image, is left as it is.
void SetPicture(engine::GameObject& panel, std::string_view image_name, const std::string& sprite) {
  engine::GameObject* holder = board::FindBelow(panel, image_name);
  if (!holder) return;
  if (auto* image = holder->GetComponent<engine::Image>()) image->sprite = sprite;
}

}  // namespace

void ManagementMoto::ApplyModel(const MotoModelData& model) {
  real_name = model.name;
  progress_value = model.progress_value;
  revenue_amount = model.revenue_amount;
  revenue_letter = model.revenue_letter;
  revenue_persec_amount = model.revenue_persec_amount;
  revenue_persec_letter = model.revenue_persec_letter;
  merge_free_box = model.merge_free_box;
  merge_rewarded_box = model.merge_rewarded_box;
  merge_display = model.merge_display;
  merge_money = model.merge_money;
  merge_video = model.merge_video;
  merge_screws = model.merge_screws;
}

FloatAmount ManagementMoto::MoneyPerSec(const Economy& economy) const {
  return RunningMotoRatePerSec(revenue_persec_amount, revenue_persec_letter, economy.earning_factor,
                               economy.velocity_factor);
}

void ManagementMoto::OnEnable() {
  if (!inventory) inventory = Inventory::Find();
}

// ---- discovery ---------------------------------------------------------------------------------

void ManagementMoto::ProgressAtMerge(const std::string& old_moto_sprite) {
  GameState* game = RunningGame();
  if (!game) return;
  CatalogueTables& catalogue = game->catalogue;
  Progress& progress = game->progress;
  // Looked up with find so that the test adds no entry; a model missing from the table counts as
  // undiscovered, just like status 0.
  const auto status = catalogue.moto_status.find(real_name + "Status");
  const bool undiscovered = status == catalogue.moto_status.end() || status->second == 0;
  // Known models, and every merge of the introduction, only sparkle.
  if (!undiscovered || game->guide_flags.Flag("GuideWelcome") != 1) {
    ShowParticle("Particle_Moto_Merge", gameObject(), 0, 0, 0, "", 0, 0);
    return;
  }

  game->rewards.mission_unlock = 1;
  Hooks().events().SetFlagAlert(*game);

  progress.unlock_motos += 1;
  ReportProgress("UnlockMotos", 1, progress.unlock_motos);
  ReportLeaderboard("leaderboard_unlocked_motorcycles", progress.unlock_motos);

  if (engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_NewMoto")) {
    std::string picture;
    if (auto* own = gameObject()->GetComponent<engine::SpriteRenderer>()) picture = own->sprite;
    SetPicture(*panel, "Image_OldMoto1", old_moto_sprite);
    SetPicture(*panel, "Image_OldMoto2", old_moto_sprite);
    SetPicture(*panel, "Image_NewMoto", picture);
    // Opened through a routine because the level panel may be showing; the rest of the discovery
    // does not wait for it.
    StartCoroutine(ShowPanelNewMoto(panel));
  }

  // An empty name means this model changes nothing, so the box contents set by an earlier
  // discovery stay.
  if (!merge_free_box.empty()) progress.free_box = merge_free_box;
  if (!merge_rewarded_box.empty()) progress.rewarded_box = merge_rewarded_box;

  // In this order: a name in two lists ends with the later status.
  if (!merge_display.empty()) SetStatus(merge_display, 1);
  if (!merge_money.empty()) SetStatus(merge_money, 2);
  if (!merge_video.empty()) {
    SetStatus(merge_video, 3);
    // Takes the whole string as one name, which holds because ParseMotoData rejects a
    // `merge_video` with more than one moto.
    catalogue.video_moto = merge_video;
  }
  if (!merge_screws.empty()) SetStatus(merge_screws, 4);

  progress.money_box = real_name;
  // Saved only after the counters, boxes, statuses and money box are all set, so the save does not
  // hold half a discovery.
  SetPlayerPrefData(*game);

  if (!inventory) inventory = Inventory::Find();
  if (Inventory* board = inventory.get()) board->SetProgressBar(true);

  Hooks().shop().RefreshMotoShop();
}

// `merge_name` must not be empty: the loop runs at least once and would write an entry under the
// bare key "Status". ProgressAtMerge tests each list before calling.
void ManagementMoto::SetStatus(const std::string& merge_name, int status) {
  GameState* game = RunningGame();
  if (!game) return;
  std::string_view rest = merge_name;
  while (true) {
    // "Moto5,Moto6" has its comma at 5, giving "Moto5Status"; dropping 6 characters leaves
    // "Moto6", which has no comma and ends the loop.
    const std::size_t comma = rest.find(',');
    game->catalogue.moto_status[std::string(rest.substr(0, comma)) + "Status"] = status;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

engine::Routine ManagementMoto::ShowPanelNewMoto(engine::Ref<engine::GameObject> panel) {
  while (engine::GameObject::Find("Panel_NewLevel")) co_await engine::WaitRealtime(1);
  // The panel may have been destroyed during the wait, so the reference is tested again before
  // use.
  if (panel) panel->SetActive(true);
  co_await engine::NextFrame();
}

}  // namespace game
