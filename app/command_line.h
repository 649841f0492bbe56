// The command line of the trundlewick executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<long long> frames;          // headless: run this many frames, then quit
  std::string data_dir;                     // default: $XDG_DATA_HOME/trundlewick
  std::string assets_dir;                   // default: the installed (or the repository's) assets
  std::string scenario;                     // headless: a scenario file or folder
  std::optional<std::string> language;      // the device's system language
  std::optional<std::string> installer;     // the installing package ("none": side-loaded)
  std::optional<std::string> app_id;
  std::optional<unsigned long long> seed;
  std::optional<std::pair<int, int>> screen;
  std::string screenshot;                   // save a PNG after `after` seconds (or --frames), then quit
  double after = 3;
  std::string renderer;                     // window run: "gl", "software", or "" to choose (software
                                            // when the only OpenGL is a software rasteriser)
  bool fullscreen = false;                  // window run: start in full screen
  bool verbose = false;                     // the log's lines on standard error too
  bool version = false;
  bool first_frame = false;                 // window run: quit after the game scene's first frame
  // The simulated ad network (unset: a window lets the player close adverts and answer the
  // consent form; other runs script it as a scenario does by default).
  std::optional<bool> ads_fill;
  std::optional<std::string> ads_video;     // watched | closed | failed | player
  std::optional<std::string> ads_consent;   // needed | not-needed | fail
  int frame_times = 0;                      // window run: print the first N frames' times
  // The player's own copy of their progress, without a window: write it to this file, or bring
  // one back from it; the run then ends.
  std::string export_save;
  std::string import_save;
  // The simulated games service (unset: in a window the player signs in; other runs as a
  // scenario's world is by default).
  std::string cloud_dir;                    // its cloud folder (default: "cloud" in the data folder)
  std::optional<bool> services_signin;
  std::optional<std::string> services_read; // ok | fail
  std::optional<double> services_read_delay;  // seconds a cloud read takes
};

/// The longest runs the command line asks for: --frames up to a day of frames at 60 a second,
/// --after up to an hour.
constexpr long long kMaxFrames = 60LL * 86400;
constexpr double kMaxAfterSeconds = 3600;

/// Parses `args` (without the program name). On a mistake returns nullopt and sets `error`:
/// also for a duration that is not finite or longer than those, and for a --screenshot into a
/// folder that does not exist.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The text of --help.
std::string HelpText();

/// What a window run says when there is no display to open the window on.
std::string NoDisplayText();

/// The text of --version: the game's name and version.
std::string VersionText();

}  // namespace app
