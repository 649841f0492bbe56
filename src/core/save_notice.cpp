#include "core/save_notice.h"

#include <algorithm>
#include <string>

#include "core/state/app_statics.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/secure_prefs.h"
#include "engine/ui/ui.h"
#include "localisation/localized_text.h"

namespace game {

namespace {

using Problem = engine::SecurePrefs::SaveProblem;

/// The kind of trouble a notice is shown once for.
Problem Kind(const engine::SecurePrefs& prefs) {
  if (prefs.source() == engine::SecurePrefs::Source::kNotRead) return Problem::kNotRead;
  return prefs.last_save_problem();
}

/// Opens "Panel_Notice" with the text of `key`, unless a notice of `kind` was shown already.
void ShowOnce(Problem kind, std::string_view key) {
  ManagementAppStatics& s = AppStatics();
  const int code = static_cast<int>(kind);
  if (std::find(s.save_notices_shown.begin(), s.save_notices_shown.end(), code) != s.save_notices_shown.end()) return;
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Notice");
  if (!panel) return;  // no main screen to show it on (the loading scene, a quit)
  s.save_notices_shown.push_back(code);
  engine::Log("notice shown: " + std::string(key));
  if (engine::GameObject* label = panel->FindChild("Plate_Notice/Text_Notice"))
    if (auto* text = label->GetComponent<LocalizedText>()) text->SetFormat(std::string(key), true);
  panel->SetActive(false);  // a notice already up starts its time again
  panel->SetActive(true);
}

}  // namespace

std::string_view SaveNoticeKey(const engine::SecurePrefs& prefs) {
  switch (Kind(prefs)) {
    case Problem::kNotRead: return "notice_save_unread";
    case Problem::kNoSpace: return "notice_save_full";
    default: return "notice_save_failed";
  }
}

void ReportSaveResult(const engine::SecurePrefs& prefs, bool saved) {
  ManagementAppStatics& s = AppStatics();
  s.last_save_failed = !saved;
  if (saved) return;
  ShowOnce(Kind(prefs), SaveNoticeKey(prefs));
}

void ReportStoreAtStart(const engine::SecurePrefs& prefs) {
  if (prefs.source() == engine::SecurePrefs::Source::kNotRead) ShowOnce(Problem::kNotRead, SaveNoticeKey(prefs));
}

bool LastSaveFailed() { return AppStatics().last_save_failed; }

}  // namespace game
