#include "board/management_moto.h"

#include "board/inventory.h"
#include "board/moto_data.h"
#include "core/management_app.h"

namespace game {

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

FloatAmount ManagementMoto::MoneyPerSec(const ManagementApp& m) const {
  return RunningMotoRatePerSec(revenue_persec_amount, revenue_persec_letter, m.earning_factor, m.velocity_factor);
}

void ManagementMoto::OnEnable() {
  if (!managementApp) managementApp = ManagementApp::Find();
  if (!inventory) inventory = Inventory::Find();
}

}  // namespace game
