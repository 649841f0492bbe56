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
  bool software = false;                    // window run: SDL's software renderer
  bool first_frame = false;                 // window run: quit after the game scene's first frame
};

/// Parses `args` (without the program name). On a mistake returns nullopt and sets `error`.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The text of --help.
std::string HelpText();

/// What a window run says when there is no display to open the window on.
std::string NoDisplayText();

}  // namespace app
