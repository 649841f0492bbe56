#include "menu/keep_progress.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/management_app.h"
#include "core/number_text.h"
#include "core/saved_game.h"
#include "core/state/app_statics.h"
#include "core/state/game_state.h"
#include "core/state/services_statics.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/secure_prefs.h"
#include "engine/ui/ui.h"
#include "localisation/localization_manager.h"
#include "localisation/localized_text.h"
#include "localisation/right_to_left_fixer.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFilePrefix = "trundlewick-progress-";
// A copy is about 80 KB; a file far larger is not one and is not read.
constexpr std::uintmax_t kMaxFile = 1u << 20;

/// Writes `text` to `path` through a temporary file, so a kept copy is whole or absent.
bool WriteWhole(const fs::path& path, const std::string& text, std::string& error) {
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      error = "cannot write " + temp.filename().string();
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot name it " + path.filename().string() + " (" + ec.message() + ")";
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

/// The newest copy the game kept in `folder` (their names sort by date), if any.
std::optional<fs::path> NewestKeptCopy(const fs::path& folder) {
  std::optional<fs::path> newest;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kFilePrefix, 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".txt") continue;
    if (!entry.is_regular_file(ec)) continue;
    if (!newest || name > newest->filename().string()) newest = entry.path();
  }
  return newest;
}

std::string ReadKeptCopy(const fs::path& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxFile) return std::string(kMaxFile + 1, ' ');  // refused as too long, unread
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

std::string DateOf(engine::UtcTime t) { return engine::FormatIso8601(t).substr(0, 10); }

/// Writes the localised text of `key` with `values` in its placeholders on `label`.
void ShowLocalized(engine::Text* label, const std::string& key, const std::vector<std::string>& values) {
  if (!label) return;
  label->SetText(FillPlaceholders(LocalizedValue(key), values));
  if (DeviceReadsRightToLeft()) FixRightToLeft(label);
}

}  // namespace

CopyMessage ExportProgress() {
  engine::Runtime& runtime = engine::Runtime::Current();
  ManagementAppStatics& s = AppStatics();
  GameState* game = RunningGame();
  if (!game || !game->loaded || !s.prefs) {
    engine::Log("progress not exported: no game is loaded");
    return {"export_failed", {}};
  }
  const SavedRecords records = {BuildPrefsMoto(*game), BuildPrefsSlot(*game), BuildPrefsMoney(),
                                BuildPrefsOthers(*game), BuildPrefsServices()};
  const engine::UtcTime now = runtime.Now();
  std::optional<std::string> line = SealProgressCopy(*s.prefs, kProgressCopyGame, records, now);
  if (!line) {
    engine::Log("progress not exported: the store has no key to seal it with");
    return {"export_failed", {}};
  }
  runtime.device().SetClipboardText(*line);
  const std::string name = ProgressCopyFileName(now);
  std::string error;
  if (!WriteWhole(runtime.device().data_dir / name, *line + "\n", error)) {
    engine::Log("progress exported to the clipboard only (" + std::to_string(line->size()) +
                " characters): the file " + error);
    return {"export_done_clipboard", {}};
  }
  engine::Log("progress exported to " + name + " and the clipboard (" + std::to_string(line->size()) + " characters)");
  return {"export_done", {name}};
}

BroughtCopy FindProgressCopy() {
  engine::Runtime& runtime = engine::Runtime::Current();
  BroughtCopy brought;
  std::string text = runtime.device().ClipboardText();
  brought.source = "the clipboard";
  if (text.find(kProgressCopyPrefix) == std::string::npos)
    if (std::optional<fs::path> kept = NewestKeptCopy(runtime.device().data_dir)) {
      text = ReadKeptCopy(*kept);
      brought.source = kept->filename().string();
    }
  const ManagementAppStatics& s = AppStatics();
  if (!s.prefs) {
    brought.opened.problem = CopyProblem::kNoKey;
    brought.opened.detail = "the store is not open";
  } else {
    brought.opened = OpenProgressCopy(*s.prefs, kProgressCopyGame, text);
  }
  if (brought.opened.problem != CopyProblem::kNone)
    engine::Log("progress copy from " + brought.source + " refused: " + brought.opened.detail);
  return brought;
}

std::string RefusalKey(CopyProblem problem) {
  switch (problem) {
    case CopyProblem::kNone: return "";
    case CopyProblem::kEmpty: return "import_empty";
    case CopyProblem::kNotACopy: return "import_not_copy";
    case CopyProblem::kTruncated: return "import_truncated";
    case CopyProblem::kForeign: return "import_foreign";
    case CopyProblem::kEdited: return "import_edited";
    case CopyProblem::kDamaged: return "import_damaged";
    case CopyProblem::kNoKey: return "import_failed";
  }
  return "import_failed";
}

std::optional<CopyMessage> ImportProgress(const ProgressCopy& copy) {
  ManagementAppStatics& s = AppStatics();
  ManagementApp* manager = ManagementApp::Running();
  if (!manager || !s.prefs) return CopyMessage{"import_failed", {}};
  // A cloud transfer under way would land on top of the copy.
  if (ServicesScriptStatics::Current().services_is_running) {
    engine::Log("progress not imported: a cloud transfer is under way");
    return CopyMessage{"import_busy", {}};
  }
  std::string error;
  std::optional<SavedRecords> written = WriteProgressCopy(*s.prefs, copy, s.play_time, error);
  if (!written) {
    engine::Log("progress not imported: " + error);
    return CopyMessage{"import_failed", {}};
  }
  // The statics the step before the first scene read from the old "services" record, and the
  // joined copy, so the restart reads the imported records rather than an older cloud copy.
  ReadPrefsServices((*written)[4]);
  s.playerpref_data = JoinRecords(*written);
  engine::Log("progress imported from a copy of " + engine::FormatIso8601(copy.exported_at) + ": the game restarts on it");
  manager->RestartGame(false);
  return std::nullopt;
}

void ShowCopyMessage(const CopyMessage& message) {
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_SaveCopy");
  if (!panel) return;
  if (engine::GameObject* label = engine::GameObject::FindIncludingInactive("Text_SaveCopy_Message"))
    ShowLocalized(label->GetComponent<engine::Text>(), message.key, message.values);
  panel->SetActive(true);
}

// ---- the confirmation ------------------------------------------------------------------------------

void ProgressImport::Offer(ProgressCopy copy, bool at_first_start) {
  const CopySummary summary = SummaryOf(copy.records);
  ShowLocalized(text.get(), at_first_start ? "import_offer" : "import_confirm",
                {DateOf(copy.exported_at), FormatInt(summary.level), FormatInt(summary.unlock_motos)});
  copy_ = std::move(copy);
  gameObject()->SetActive(true);
}

void ProgressImport::Confirm() {
  if (!copy_) return;
  const ProgressCopy copy = std::move(*copy_);
  copy_.reset();
  gameObject()->SetActive(false);
  if (std::optional<CopyMessage> refused = ImportProgress(copy)) ShowCopyMessage(*refused);
}

// ---- the offer at a new game's first start ------------------------------------------------------------

void ProgressCopyOffer::Awake() {
  const ManagementAppStatics& s = AppStatics();
  if (!s.prefs) return;
  const SavedRecords stored = StoredRecords(*s.prefs);
  // The "services" record may be there without a game (it is read before the first scene).
  store_was_empty_ = stored[0].empty() && stored[1].empty() && stored[2].empty() && stored[3].empty();
}

void ProgressCopyOffer::Start() {
  if (store_was_empty_) StartCoroutine(OfferWhenLoaded());
}

engine::Routine ProgressCopyOffer::OfferWhenLoaded() {
  co_await engine::WaitUntil([] {
    const GameState* game = RunningGame();
    return game && game->loaded;
  });
  co_await engine::NextFrame();  // the start's own panels first
  const GameState* game = RunningGame();
  // Only a game with nothing to lose: a cloud copy read at this start is a game too. While the
  // introduction plays (its show lends the game level 50) the game is still a new one.
  if (!game) co_return;
  const bool introduction = game->guide_flags.Flag("GuideWelcome") == 0;
  if (!introduction && (game->progress.level != 0 || game->progress.unlock_motos > 1 || game->progress.merges_done > 0))
    co_return;
  if (engine::Runtime::Current().device().ClipboardText().find(kProgressCopyPrefix) == std::string::npos) co_return;
  BroughtCopy brought = FindProgressCopy();
  if (brought.opened.problem != CopyProblem::kNone) co_return;
  engine::GameObject* panel = engine::GameObject::FindIncludingInactive("Panel_Import");
  if (ProgressImport* import = panel ? panel->GetComponent<ProgressImport>() : nullptr) {
    engine::Log("a copy of the player's progress is on the clipboard: offered at the first start");
    import->Offer(std::move(brought.opened.copy), true);
  }
}

}  // namespace game
