// The scenario runner: drives a headless game process the way a player and a device would, from
// a scenario file, and checks what the player would see and what the game saved. It knows
// nothing about the game itself: a Host says how a process starts and where its records live.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/wall_clock.h"

namespace engine {
class Runtime;
}

namespace scenario {

/// The device and the simulated outside world, as the commands before `boot` set them.
struct World {
  engine::UtcTime clock = engine::FromParts(2026, 12, 23, 10, 0, 0);
  std::string language = "English";
  bool network = true;
  std::string installer;  // "" when side-loaded
  std::string app_id = "com.trundlewick.idle";
  int screen_width = 1080, screen_height = 1920;
  unsigned long long seed = 1;
  bool ads_fill = true;
  std::string ads_video = "watched";      // watched | closed | failed | player
  std::string ads_consent = "not-needed"; // needed | not-needed | fail
  bool ads_player = false;                // the consent form waits for a tap on one of its answers
  bool services_signin = false;
  /// `services cloud`: the cloud saved game's records (joined by '#') at every following boot
  /// (nullopt: none). Until a file says it, or after `services cloud untouched`, the cloud keeps
  /// what the game itself wrote there.
  std::optional<std::string> services_cloud;
  bool services_cloud_set = false;
  /// How those records reach the cloud: "sealed" as the game commits them, or one of the bad
  /// copies plain | edited | cut | foreign | other-format | other-key.
  std::string services_cloud_form = "sealed";
  std::string services_read = "ok";           // ok | fail | delay
  double services_read_delay = 0;
  /// The device's clipboard: it outlives a process and a wipe, as the system's does.
  std::string clipboard;
  /// The games service's cloud folder: the outside world's, so `wipe` (a fresh install on the
  /// device) leaves it as it is. Fresh for each file unless the run names one.
  std::filesystem::path cloud_dir;
};

/// What the runner needs from the program it drives.
struct Host {
  /// Prepares a fresh process for `world` (device, simulated services, scenes) and starts it:
  /// the step before the first scene, then loading the first scene.
  std::function<void(engine::Runtime&, const World&, const std::filesystem::path& data_dir)> start;
  /// True once the process is ready for the player (the game scene has run its first frame).
  std::function<bool(engine::Runtime&)> ready;
  /// Why the process just started could not start (a bad data file), if it could not; unset
  /// when the program cannot tell.
  std::function<std::optional<std::string>(engine::Runtime&)> start_failure;
  /// The record `key` of the secure store: the live one of `process` when it runs, else the one
  /// on disk in `data_dir`. nullopt when the store cannot be read.
  std::function<std::optional<std::string>(engine::Runtime* process, const std::filesystem::path& data_dir,
                                           const std::string& key)>
      read_record;
  /// Writes one record into the store on disk (no process running). False when it failed.
  std::function<bool(const std::filesystem::path& data_dir, const std::string& key, const std::string& value)>
      write_record;
  /// The title of the pending local notification `id`, if one is pending.
  std::function<std::optional<std::string>(engine::Runtime&, const std::filesystem::path& data_dir,
                                           const std::string& id)>
      notification_title;
  /// Renders the current frame into a PNG; false with `error` set when it cannot.
  std::function<bool(engine::Runtime&, const std::filesystem::path& png, std::string& error)> screenshot;
  /// Commands of the program itself, for a line whose command the runner does not know (a
  /// running process only): nullopt when the program does not know it either, else "" when it
  /// was carried out or the reason it failed.
  std::function<std::optional<std::string>(engine::Runtime&, const std::vector<std::string>& words)> command;
};

/// A game driven line by line by a program instead of a file (a bot player): each line is what a
/// scenario file would hold, with the same commands and checks, and reports to `out` as a file
/// does. The data folder and the world's cloud folder are the caller's (made and removed by it),
/// and so is `host`, which must outlive the driver.
class Driver {
 public:
  Driver(const Host& host, const std::filesystem::path& data_dir, const std::filesystem::path& cloud_dir,
         std::ostream& out);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  /// Runs one line; false when its command or check failed.
  bool Do(const std::string& line);
  /// The running game process (to look at what is on the screen), or nullptr.
  engine::Runtime* process();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Runs one scenario file or every *.scn of a folder (sorted by name). Each file gets a fresh
/// temporary data folder unless `data_dir` is given, and a fresh cloud folder of its world
/// unless `cloud_dir` is given. Prints to `out`; returns the exit status (0 only when every check
/// of every file passed).
int RunScenarios(const Host& host, const std::filesystem::path& file_or_dir,
                 const std::optional<std::filesystem::path>& data_dir, std::ostream& out,
                 const std::optional<std::filesystem::path>& cloud_dir = std::nullopt);

/// Splits one line into words: blanks separate, "double quotes" hold blanks (a backslash escapes a
/// quote or a backslash), '#' outside quotes starts a comment. nullopt (and `error`) on an
/// unclosed quote.
std::optional<std::vector<std::string>> SplitWords(const std::string& line, std::string& error);

}  // namespace scenario
