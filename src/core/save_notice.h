// What the player is told about saving. A save that fails shows a short notice on the main
// screen, once for each kind of trouble in a process (a full disk, a folder that may not be
// written, a saved game the store could not read at the start), and the log says why; the
// process remembers whether its last save failed, so that it can end with an exit code that says so.
#pragma once

#include <string_view>

namespace engine {
class SecurePrefs;
}

namespace game {

/// After a save of the store `prefs` (`saved`: it reached the disk).
void ReportSaveResult(const engine::SecurePrefs& prefs, bool saved);
/// At the scene start: a store that could not read its files says at once that nothing will be
/// saved.
void ReportStoreAtStart(const engine::SecurePrefs& prefs);
/// The last save of this process failed (false before its first save).
bool LastSaveFailed();

/// The language key of the notice for a failed save of `prefs`.
std::string_view SaveNoticeKey(const engine::SecurePrefs& prefs);

}  // namespace game
