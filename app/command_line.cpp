/*
 * Turns the program's arguments into an Options and holds the texts the program prints about
 * itself. ParseCommandLine compares each argument with the option names; an option with a value
 * takes the next argument, and numbers go through ParseNumber, which accepts only a whole, finite
 * number. The first mistake ends the parse with a sentence in error, and combinations of options
 * are checked once the loop is done. Settings that were not given stay as empty strings or unset
 * optionals, which DataFolder::Open and the Configure functions of the game host read as "use the
 * default".
 */
#include "command_line.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace app {

namespace {
// Succeeds only when the whole text is one number that fits T. std::from_chars skips no spaces,
// takes no leading plus sign and ignores the locale, so " 5" and "+5" are refused.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  // When nothing can be read or the number does not fit, out keeps the value the caller gave it
  // and ec tells of the failure.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars reads "nan" and "inf" as successes, and every comparison with NaN is false, so a
  // test such as after < 0 || after > kMaxAfterSeconds would let NaN through. Integers have no
  // such values and skip the test.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(out)) return false;  // "nan", "inf": a run that would never end
  // The end pointer catches trailing text: for "60s" from_chars stops at the "s" with no error,
  // and only the comparison with the end of the text refuses it.
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// The defaults quoted here are typed by hand, so they must be changed together with the code:
// "default 3" for --after, for one, is the initial value of Options::after.
std::string HelpText() {
  // The HELP delimiter is needed because the text itself contains a closing parenthesis followed
  // by a quote, after "Chinese (traditional", which would end a plain raw string there.
  return R"HELP(Trundlewick: an idle merge game of motorbikes.

Usage: trundlewick [options]

  --help                 show this text
  --version              show the game's version
  --headless             run without a window (no display, no sound), 60 frames a second of
                         simulated time, as fast as the machine can
  --frames N             headless: run N frames, then quit as a player closing the app would
  --scenario FILE|DIR    headless: run a scenario file, or every *.scn of a folder; exits
                         non-zero on the first failed expectation
  --data-dir DIR         where the game keeps its saved game, log and simulated services
                         (default: $XDG_DATA_HOME/trundlewick, or ~/.local/share/trundlewick; a
                         headless, --screenshot or --first-frame run without it plays in a
                         temporary folder and never touches the player's save). One game at a
                         time plays on a folder: a second one is refused
  --assets-dir DIR       the game's data, language files and pictures (default: the assets folder
                         beside the executable, else the repository's)
  --language NAME        the device's system language ("English", "German",
                         "Chinese (traditional)", ...)
  --installer PACKAGE    the package name of the store that installed the game ("none": none)
  --app-id IDENTIFIER    the application identifier
  --seed N               seed of the game's random generator
  --screen WxH           screen size in pixels (default 1080x1920 headless, 540x960 window)
  --screenshot FILE      save the game's frame as a PNG after --after seconds, then quit; in a
                         window run without a display it draws offscreen; with --headless it
                         draws the frame after --frames N when given (software renderer)
  --after SECONDS        when to take the --screenshot (default 3)
  --renderer gl|software window run: draw with OpenGL or with SDL's software renderer (default: OpenGL,
                         unless the only OpenGL is a software rasteriser such as llvmpipe, where
                         SDL's software renderer takes less memory, less CPU and starts faster)
  --software             the same as --renderer software
  --ads-fill on|off      the simulated ad network has adverts to show (default on)
  --ads-video watched|closed|failed|player
                         how rewarded videos end (default in a window: the player watches or
                         closes them; otherwise watched)
  --ads-consent needed|not-needed|fail
                         the consent service's answer (default not-needed; "needed" shows the
                         consent form, which the player answers in a window)
  --cloud-dir DIR        the games service's cloud folder, where the cloud copy of the saved
                         game, the achievements and the best scores are kept (default: "cloud" in
                         the data folder). Point two machines' games at one folder that a sync
                         tool shares, and each start picks up the other's newer progress
  --services-signin ok|fail
                         whether signing in to the games service works (default: ok in a
                         window, fail otherwise)
  --services-read ok|fail
                         how the start's read of the cloud copy ends (default ok)
  --services-read-delay SECONDS
                         how long that read takes (it is awaited for at most 13 s)
  --fullscreen           window run: start in full screen (F11 or Alt+Enter switch at any time)
  --verbose              also print the game's log lines on standard error (they always go to
                         game.log in the data folder)
  --first-frame          window run: quit right after the first drawn frame of the game scene
                         and print how long the start took to draw its very first frame (the
                         loading screen) and that one (offscreen without a display); with
                         --frame-times N it quits once those N frames are timed too
  --frame-times N        window run: print how long each of the first N frames took (the
                         player's input, the game's step, painting and presenting, in
                         milliseconds), each scene's first frame after the scene's name
  --export-save FILE     write a copy of the saved game (the player's, or --data-dir's) to FILE as
                         one sealed line of text, then exit: 0 when written, 1 when there is no
                         saved game to copy or FILE cannot be written
  --import-save FILE     bring back a copy written by --export-save or by the menu's "Export
                         progress", then exit: 0 when the saved game was replaced by it; 1 when
                         FILE is not a whole, unchanged copy of this game's progress (the reason
                         is printed and the saved game is left exactly as it was), or while a
                         game plays on the folder
)HELP";
}

// TW_VERSION comes from the build and has to be something a std::string can append, such as a
// quoted literal; a bare number like 1.2 would not compile.
std::string VersionText() {
#ifdef TW_VERSION
  return std::string("Trundlewick ") + TW_VERSION + "\n";
#else
  return "Trundlewick (version unknown)\n";
#endif
}

// The commands suggested here use options that ParseCommandLine must go on accepting. At 60
// simulated frames a second, the 600 frames of the first one are ten seconds of play.
std::string NoDisplayText() {
  return "trundlewick: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
         "  Run the game without a window:  trundlewick --headless --frames 600\n"
         "  Save a picture of the game:      trundlewick --screenshot shot.png --after 3\n"
         "                           or:     trundlewick --headless --screenshot shot.png\n"
         "  Play on a virtual display:       xvfb-run -a -s '-screen 0 1080x1920x24' scripts/play\n"
         "  (scripts/play passes the same options on to the game)\n";
}

// Reads from left to right into a local Options, so a failed parse hands out nothing half filled.
// An option given twice keeps its last value. --help and --version are only noted and the parse
// goes on, so "--help --bogus" still fails on the unknown option.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the value of the current option, or sets error and returns false when the arguments
    // are used up. The next argument is taken whatever it looks like, so "--after -1" reaches the
    // range check and is refused there.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moving the loop's own index keeps the value from being read as an option: with "--seed 7
      // --verbose", i goes from 0 to 1 here and the loop moves on to 2. The reference a still
      // names the option, so later messages quote it correctly.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--renderer") {
      if (!value(v)) return std::nullopt;
      if (v != "gl" && v != "software") {
        error = "--renderer needs gl or software, not \"" + v + "\"";
        return std::nullopt;
      }
      o.renderer = v;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      // Both limits are allowed; the upper one is 60 * 86400 = 5184000 frames.
      if (!ParseNumber(v, n) || n < 0 || n > kMaxFrames) {
        error = "--frames needs a whole number of frames from 0 to " + std::to_string(kMaxFrames) + " (a day), not \"" + v + "\"";
        return std::nullopt;
      }
      // The optional keeps "--frames 0" apart from no --frames at all.
      o.frames = n;
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return std::nullopt;
    } else if (a == "--assets-dir") {
      if (!value(o.assets_dir)) return std::nullopt;
    } else if (a == "--scenario") {
      if (!value(o.scenario)) return std::nullopt;
    } else if (a == "--language") {
      if (!value(v)) return std::nullopt;
      // Taken as typed; no list of known languages is consulted here.
      o.language = v;
    } else if (a == "--installer") {
      if (!value(v)) return std::nullopt;
      // "none" becomes an engaged optional holding an empty string, which differs from an unset
      // one: the first says that no store installed the game, the second that nothing was said.
      o.installer = v == "none" ? "" : v;
    } else if (a == "--app-id") {
      if (!value(v)) return std::nullopt;
      o.app_id = v;
    } else if (a == "--seed") {
      unsigned long long n = 0;
      if (!value(v)) return std::nullopt;
      // For an unsigned type from_chars accepts no minus sign, so "-1" is refused instead of
      // wrapping round to a huge seed. A number too large for 64 bits is refused as well.
      if (!ParseNumber(v, n)) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--screen") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      int w = 0, h = 0;
      // The test for npos must come first, since npos + 1 wraps to 0 and the second half would
      // then be the whole text. "1080x1920" splits at index 4 into 1080 and 1920; "1080x1920x2"
      // fails because its second half, "1920x2", is not a whole number.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w <= 0 ||
          h <= 0) {
        error = "--screen needs WIDTHxHEIGHT in pixels, not \"" + v + "\"";
        return std::nullopt;
      }
      o.screen = std::pair{w, h};
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
      // Into a folder that is there: a mistyped path never makes folders of its own.
      const std::filesystem::path folder = std::filesystem::path(o.screenshot).parent_path();
      std::error_code ec;
      // A bare name such as "shot.png" has an empty parent path and means the current folder, so
      // it passes. The error_code overload keeps a path that cannot be examined from throwing; it
      // counts as no folder.
      if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        error = "--screenshot: there is no folder " + folder.string() + " to save " +
                std::filesystem::path(o.screenshot).filename().string() + " in";
        return std::nullopt;
      }
    } else if (a == "--software") {
      // Shares its field with --renderer, so the later of the two on the line wins.
      o.renderer = "software";
    } else if (a == "--ads-fill") {
      if (!value(v)) return std::nullopt;
      if (v != "on" && v != "off") {
        error = "--ads-fill needs on or off, not \"" + v + "\"";
        return std::nullopt;
      }
      o.ads_fill = v == "on";
    } else if (a == "--ads-video") {
      if (!value(v)) return std::nullopt;
      // ConfigureSimulatedAds copies the word on without looking at it, so a new ending has to be
      // added to this list to be reachable from the command line.
      if (v != "watched" && v != "closed" && v != "failed" && v != "player") {
        error = "--ads-video needs watched, closed, failed or player, not \"" + v + "\"";
        return std::nullopt;
      }
      o.ads_video = v;
    } else if (a == "--ads-consent") {
      if (!value(v)) return std::nullopt;
      if (v != "needed" && v != "not-needed" && v != "fail") {
        error = "--ads-consent needs needed, not-needed or fail, not \"" + v + "\"";
        return std::nullopt;
      }
      o.ads_consent = v;
    } else if (a == "--cloud-dir") {
      if (!value(o.cloud_dir)) return std::nullopt;
      // An empty string in Options means that the option was not given, so an empty value is
      // refused here; otherwise it would be ignored without a word.
      if (o.cloud_dir.empty()) {
        error = "--cloud-dir needs a folder";
        return std::nullopt;
      }
    } else if (a == "--services-signin") {
      if (!value(v)) return std::nullopt;
      if (v != "ok" && v != "fail") {
        error = "--services-signin needs ok or fail, not \"" + v + "\"";
        return std::nullopt;
      }
      o.services_signin = v == "ok";
    } else if (a == "--services-read") {
      if (!value(v)) return std::nullopt;
      // The simulated service also knows "delay", which is not accepted here:
      // ConfigureSimulatedServices sets it when --services-read-delay is given.
      if (v != "ok" && v != "fail") {
        error = "--services-read needs ok or fail, not \"" + v + "\"";
        return std::nullopt;
      }
      o.services_read = v;
    } else if (a == "--services-read-delay") {
      double seconds = 0;
      if (!value(v)) return std::nullopt;
      // Fractions such as "1.5" are fine, and both 0 and 3600 are allowed.
      if (!ParseNumber(v, seconds) || !(seconds >= 0) || seconds > 3600) {
        error = "--services-read-delay needs a number of seconds (up to 3600), not \"" + v + "\"";
        return std::nullopt;
      }
      o.services_read_delay = seconds;
    } else if (a == "--first-frame") {
      o.first_frame = true;
    } else if (a == "--frame-times") {
      if (!value(v)) return std::nullopt;
      int n = 0;
      // 0 is accepted and equals the default of Options::frame_times.
      if (!ParseNumber(v, n) || n < 0) {
        error = "--frame-times needs a whole number of frames, not \"" + v + "\"";
        return std::nullopt;
      }
      o.frame_times = n;
    } else if (a == "--export-save") {
      if (!value(o.export_save)) return std::nullopt;
      // An empty name must not pass: PlaysThePlayersGame and the checks after the loop recognise
      // an export by this field not being empty.
      if (o.export_save.empty()) {
        error = "--export-save needs a file name";
        return std::nullopt;
      }
    } else if (a == "--import-save") {
      if (!value(o.import_save)) return std::nullopt;
      if (o.import_save.empty()) {
        error = "--import-save needs a file name";
        return std::nullopt;
      }
    } else if (a == "--after") {
      if (!value(v)) return std::nullopt;
      // Parses straight into the options, which is harmless on failure because o is then dropped.
      // "3600" passes and "3600.5" does not.
      if (!ParseNumber(v, o.after) || o.after < 0 || o.after > kMaxAfterSeconds) {
        // The cast makes the message say 3600; std::to_string of the double would give
        // "3600.000000".
        error = "--after needs a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxAfterSeconds)) +
                " (an hour), not \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      // Names are compared whole, so "--frames=600" ends up here, as does a stray word without
      // dashes.
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (!o.export_save.empty() && !o.import_save.empty()) {
    error = "--export-save and --import-save go one at a time";
    return std::nullopt;
  }
  if ((!o.export_save.empty() || !o.import_save.empty()) && !o.scenario.empty()) {
    error = "--export-save and --import-save do not run with --scenario";
    return std::nullopt;
  }
  if (!o.scenario.empty() && !o.headless) o.headless = true;  // scenarios always run headless
  // Options that mean nothing to the chosen kind of run, such as --frames without --headless, are
  // passed on without complaint.
  return o;
}

}  // namespace app
