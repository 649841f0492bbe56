// Screws and wheels: the two small currencies of the game manager and their counters on the main
// screen. Screws come from rewards and are spent in the shop, on turbo and in the missions;
// wheels are bought with money and spent on equipment.
#include <string>

#include "core/currencies_internal.h"
#include "core/management_app.h"
#include "core/number_text.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

void ShowNumber(std::string_view name, int value) {
  if (auto* text = engine::FindUi<engine::Text>(name)) text->SetText(FormatInt(value));
}

}  // namespace

void ReportProgress(const std::string& achievement, int num, double total) {
  const ManagementLinks& link = ManagementApp::links();
  if (link.report_progress) link.report_progress(achievement, num, total);
}

void ReportLeaderboard(std::string_view leaderboard, std::int64_t score) {
  const ManagementAppStatics& s = ManagementApp::statics();
  if (!s.links.report_score || !s.build_config) return;
  try {
    s.links.report_score(score, s.build_config->GetString("games_services.leaderboards." + std::string(leaderboard)));
  } catch (const engine::BuildConfigError& e) {
    engine::Log(e.what());
  }
}

void ManagementApp::AddScrews(int amount, bool display) {
  screws_save += amount;
  screws_save_total += amount;
  ReportProgress("EarnScrews", amount, screws_save_total);
  ReportLeaderboard("leaderboard_total_screws_obtained", static_cast<std::int64_t>(screws_save_total));
  if (display) DisplayScrews(0);
}

void ManagementApp::RemoveScrews(int amount) {
  screws_save -= amount;
  DisplayScrews(0);
}

void ManagementApp::DisplayScrews(int amount) {
  auto* text = engine::FindUi<engine::Text>("display_screws");
  if (!text) return;
  if (amount == 0) {
    text->SetText(FormatInt(screws_save));
    return;
  }
  // The count-up adds to what the counter shows, not to the true total.
  std::optional<int> shown = ParseInt(text->text);
  if (!shown) {
    engine::Log("display_screws shows no number (\"" + text->text + "\"); counting from 0");
    shown = 0;
  }
  text->SetText(FormatInt(*shown + amount));
}

void ManagementApp::AddWheels(int amount) {
  wheels_save += amount;
  wheels_save_total += amount;
  ReportProgress("EarnWheels", amount, wheels_save_total);
  ShowNumber("display_wheels", wheels_save);
}

void ManagementApp::RemoveWheels(int amount) {
  wheels_save -= amount;
  ShowNumber("display_wheels", wheels_save);
}

}  // namespace game
