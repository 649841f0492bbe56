// ManagementMoto: the record every moto object carries. The model's values come from its
// template (motos.json) and never change; the board state says where the moto stands and
// whether it runs. A running copy is made from its board moto, so it carries the same values
// (the same `slot_occupied` in particular).
#pragma once

#include <string>

#include "core/letter_money.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class Inventory;
struct Economy;
struct MotoModelData;

class ManagementMoto final : public engine::Component {
  TW_COMPONENT(ManagementMoto)
 public:
  // ---- the model (template values) ----
  std::string real_name;              // "Moto1".."Moto42"
  double progress_value = 0;          // progress weight; 0 means none
  float revenue_amount = 0;           // lap revenue and sale value in the bin ...
  std::string revenue_letter;         // ... in this letter
  float revenue_persec_amount = 0;    // money per second while running ...
  std::string revenue_persec_letter;  // ... in this letter
  std::string merge_free_box, merge_rewarded_box;
  std::string merge_display, merge_money, merge_video, merge_screws;

  // ---- the board ----
  int slot_occupied = 0;                         // slot number the moto stands on
  bool running = false;                          // the board moto has a running copy
  engine::Ref<engine::GameObject> moto_running;  // that copy
  bool meteorology_effect = false;               // the running copy is inside a weather zone

  engine::Ref<Inventory> inventory;

  /// Copies the model's values (template building).
  void ApplyModel(const MotoModelData& model);

  /// What this moto earns a second while it runs: per-second revenue × earning factor × speed
  /// factor, a units amount below 1000 losing its fraction.
  FloatAmount MoneyPerSec(const Economy& economy) const;

  /// Run by a merge on the moto it has just made, with the picture of the merged model: the
  /// first merge into a model after the introduction discovers it (counters, the new-moto
  /// panel, box contents, shop offers, money box, save, progress bar); any other merge only
  /// shows the merge effect.
  void ProgressAtMerge(const std::string& old_moto_sprite);
  /// Sets `moto_status`[name + "Status"] = `status` for every name of the comma-separated
  /// `merge_name` (entries missing from the table are added).
  void SetStatus(const std::string& merge_name, int status);
  /// Routine: opens `panel` once "Panel_NewLevel" is closed (checking every second of real
  /// time), so the new-moto panel never opens on top of the level panel.
  engine::Routine ShowPanelNewMoto(engine::Ref<engine::GameObject> panel);

  /// The board script of "pista2", looked up when not known yet.
  void OnEnable() override;
};

}  // namespace game
