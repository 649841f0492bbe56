// The folder a run of the game keeps its saved game, log and simulated services in, and the lock
// that lets only one game at a time play on it: two games on one folder would each save their
// own board over the other's, and the last one to close would win.
//
// A player's game (a window run without --screenshot or --first-frame) plays in the folder named
// with --data-dir, else in the player's own ($XDG_DATA_HOME/trundlewick). A run that is not a
// player's game (headless, a screenshot, a start-up measurement) without --data-dir plays in a
// fresh temporary folder, removed when it ends, so it never writes into the player's save.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "command_line.h"

namespace app {

/// An advisory lock on a data folder: the file "trundlewick.lock" in it, locked for as long as
/// this object lives and holding the locking process's id. The system drops the lock when the
/// process ends in any way, so a crashed game leaves nothing to clean up.
class FolderLock {
 public:
  enum class Outcome {
    kHeld,      // this process holds the folder now
    kBusy,      // another process holds it (holder_pid names it when known)
    kNoLocks,   // the folder's file system cannot lock (the game goes on without a lock)
  };

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  /// Tries once, without waiting, to lock `folder` (which must exist). On kBusy `holder_pid`
  /// is the holder's process id, or 0 when it could not be read; on kNoLocks `problem` says why.
  Outcome Acquire(const std::filesystem::path& folder);

  long holder_pid = 0;
  std::string problem;

 private:
  int fd_ = -1;
};

/// The data folder of one run: chosen, created and locked; a temporary one is removed with it.
class DataFolder {
 public:
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  ~DataFolder();

  /// Opens the folder for a run with `options` (see the file head). Returns nullptr and sets
  /// `error` to a sentence for the player when the folder cannot be made or another game holds
  /// it; a file system without locks is only reported in `warning`.
  static std::unique_ptr<DataFolder> Open(const Options& options, std::string& error, std::string& warning);

  const std::filesystem::path& path() const { return path_; }
  bool temporary() const { return temporary_; }

 private:
  DataFolder() = default;
  std::filesystem::path path_;
  bool temporary_ = false;
  FolderLock lock_;
};

/// True when a run with `options` is a player's game, which plays in the player's own folder
/// when none is named; so is taking a copy of the progress or bringing one back.
bool PlaysThePlayersGame(const Options& options);

}  // namespace app
