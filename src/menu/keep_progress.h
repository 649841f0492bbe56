// The player's own copy of their progress, from the settings menu. "Export progress" seals the
// running game's five records on one line (core/progress_copy.h), keeps it in a dated file of the
// data folder and puts it on the clipboard. "Import progress" takes the copy the player brings —
// the clipboard's when it holds one, else the newest file the game exported — and checks all of
// it before asking: a damaged, changed or foreign copy is refused with the reason and the game on
// this device stays exactly as it was. A good one is shown (its date, level and motos) for the
// player to confirm; confirming replaces the saved game and restarts the game scene on it.
//
// A new install cannot reach the menu before the guide has taught it, and a player who lost
// their game needs their copy most just then: on the first start of a new game, a good copy on
// the clipboard is offered at once with the same confirmation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/progress_copy.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace game {

/// What the player is told: a text key and the values of its placeholders.
struct CopyMessage {
  std::string key;
  std::vector<std::string> values;
};

/// Exports the running game (see the file head) and says what became of it.
CopyMessage ExportProgress();

/// The copy the player brings, checked; `source` names where it came from, for the log.
struct BroughtCopy {
  OpenedCopy opened;
  std::string source;  // "the clipboard" or the file's name
};
BroughtCopy FindProgressCopy();

/// The text key that tells the player why a copy was refused.
std::string RefusalKey(CopyProblem problem);

/// Replaces the saved game with `copy` and restarts the game scene on it; the message when it
/// could not (nothing changed then).
std::optional<CopyMessage> ImportProgress(const ProgressCopy& copy);

/// Shows `message` on the message panel "Panel_SaveCopy".
void ShowCopyMessage(const CopyMessage& message);

/// The script of the confirmation "Panel_Import".
class ProgressImport final : public engine::Component {
  TW_COMPONENT(ProgressImport)
 public:
  engine::Ref<engine::Text> text;  // the question

  /// Opens the panel for `copy`: as the menu's import, or as the offer of a new game's start.
  void Offer(ProgressCopy copy, bool at_first_start);
  /// "Button_Import_Confirm": the import; the panel closes.
  void Confirm();

 private:
  std::optional<ProgressCopy> copy_;
};

/// Offers a good copy on the clipboard at the first start of a new game (see the file head). It
/// learns whether the store held a saved game when the scene is built, before anything is saved.
class ProgressCopyOffer final : public engine::Component {
  TW_COMPONENT(ProgressCopyOffer)
 public:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine OfferWhenLoaded();
  bool store_was_empty_ = false;
};

}  // namespace game
