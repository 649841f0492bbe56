// Running a scenario file: each line is looked up in the table of commands (an `expect` line in
// the table of checks), which says when the command may run, how many words it needs and which
// words must be one of a few; then the command runs against the process. Every touch of the
// screen goes through one finger that is put down, moved and lifted a frame at a time, as a
// device reports it.
#include "scenario/scenario_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "scenario/scene_queries.h"

namespace scenario {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Runtime;
using engine::Vec2;

std::optional<std::vector<std::string>> SplitWords(const std::string& line, std::string& error) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      quoted = true;
      in_word = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quoted) {
    error = "unclosed quote";
    return std::nullopt;
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

namespace {

constexpr double kFrame = engine::HeadlessLoop::kFrameSeconds;
/// How long a finger takes for a drag, a move or a scroll when the file does not say (seconds).
constexpr double kMoveSeconds = 0.2;
/// Frames a scrolling finger keeps still at most, waiting for the content to stop gliding.
constexpr int kMaxRestFrames = 600;

/// A finite number ("nan" and "inf" are none: a wait for them would never end).
std::optional<double> Number(const std::string& text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

/// The longest waits a file may ask for: frames for a day while a process runs, ten years of
/// wall clock between processes, a minute for a finger's move, an hour for a slow cloud read.
constexpr double kMaxRunningSeconds = 86400;
constexpr double kMaxWallClockSeconds = 10 * 365.25 * 86400;
constexpr double kMaxMoveSeconds = 60;
constexpr double kMaxReadDelaySeconds = 3600;
/// A scenario file is a few KiB; one this large is something else (an endless device).
constexpr std::size_t kMaxScenarioBytes = 1u << 20;

/// A whole number of digits only ("7", not "1.5" or "-2").
std::optional<unsigned long long> WholeNumber(const std::string& text) {
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

/// "x,y" as a world point.
std::optional<Vec2> WorldPoint(const std::string& text) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto x = Number(text.substr(0, comma)), y = Number(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Vec2{static_cast<float>(*x), static_cast<float>(*y)};
}

/// The value of item `item` in a '|'-separated record of name:value items.
std::optional<std::string> RecordItem(const std::string& record, const std::string& item) {
  std::size_t start = 0;
  while (start <= record.size()) {
    std::size_t bar = record.find('|', start);
    std::string piece = record.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::size_t colon = piece.find(':');
    if (colon != std::string::npos && piece.substr(0, colon) == item) return piece.substr(colon + 1);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return std::nullopt;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

using Words = std::vector<std::string>;

/// "N argument(s)" after `what`, as a count failure reads.
std::string NeedsArguments(const std::string& what, std::size_t n) {
  return what + " needs " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
}

/// When a command may run.
enum class When {
  Always,
  BeforeBoot,  // the device and the world: before boot, or after quit or kill
  Running,     // a process runs
};

/// What a command needs of the finger that `press` holds down.
enum class Finger {
  Either,
  Lifted,  // it touches the screen itself, or takes the app away from under the finger
  Held,    // it moves or lifts the held finger
};

/// One word of a command that must be one of a few, checked before the command runs.
struct Choice {
  std::size_t word = 0;        // its index on the line (0: the command takes any words)
  std::string_view allowed;    // "on|off"
  std::string_view error;      // the failure when it is none of them
  bool Accepts(const std::string& w) const {
    for (std::size_t start = 0;;) {
      std::size_t bar = allowed.find('|', start);
      if (allowed.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start) == w) return true;
      if (bar == std::string_view::npos) return false;
      start = bar + 1;
    }
  }
};

/// One scenario file being run.
class Session {
 public:
  Session(const Host& host, fs::path data_dir, fs::path cloud_dir, std::ostream& out)
      : host_(host), data_dir_(std::move(data_dir)), out_(out) {
    world_.cloud_dir = std::move(cloud_dir);
  }
  ~Session() { EndProcess(false); }

  /// Runs the file; returns false when a check or command failed.
  bool Run(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string text;
    if (stream) {
      // At most one byte more than a scenario file may hold: enough to tell it is too large.
      text.resize(kMaxScenarioBytes + 1);
      stream.read(text.data(), static_cast<std::streamsize>(text.size()));
      text.resize(static_cast<std::size_t>(stream.gcount()));
    }
    if (!stream && !stream.eof()) {
      out_ << "FAIL 0: cannot read " << file.string() << "\n";
      ++failed_;
      out_ << passed_ << " passed, " << failed_ << " failed\n";
      return false;
    }
    if (text.size() > kMaxScenarioBytes) {
      out_ << "FAIL 0: " << file.string() << " is larger than 1 MiB; a scenario file is a few KiB\n";
      ++failed_;
      out_ << passed_ << " passed, " << failed_ << " failed\n";
      return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::string error;
      auto words = SplitWords(line, error);
      if (!words) {
        Fail(number, error);
        break;
      }
      if (words->empty()) continue;
      line_ = number;
      if (!Execute(*words)) break;
      // A game that ends itself (its back key) quits normally: its quit handling runs and the
      // process is gone, as after `quit`.
      if (Running() && process_->device().quit_requested) EndProcess(true);
    }
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return failed_ == 0;
  }

  int passed() const { return passed_; }
  int failed() const { return failed_; }

  /// One line, as a file would hold it (a program driving the game line by line); false when its
  /// command or check failed. A game that ends itself is ended as in a file.
  bool RunLine(const std::string& line) {
    ++line_;
    std::string error;
    auto words = SplitWords(line, error);
    if (!words) {
      Fail(line_, error);
      return false;
    }
    if (words->empty()) return true;
    const bool ok = Execute(*words);
    if (Running() && process_->device().quit_requested) EndProcess(true);
    return ok;
  }
  /// The running game process, or nullptr.
  engine::Runtime* process() { return process_.get(); }

 private:
  /// A command of the file: its name, how many words must follow it at least, when it may run,
  /// what it needs of the held finger and which of its words must be one of a few. The runner
  /// checks those in that order, then runs it.
  struct Command {
    std::string_view name;
    std::size_t arguments;
    When when;
    Finger finger;
    Choice choice;
    bool (Session::*run)(const Words&);
  };
  /// A check of `expect`: its name (the word after `expect`), how many words must follow that,
  /// which of them must be one of a few; then it runs and reports `ok` or `FAIL`.
  struct Expectation {
    std::string_view name;
    std::size_t arguments;
    Choice choice;
    bool (Session::*run)(const Words&);
  };
  static const std::vector<Command>& Commands();
  static const std::vector<Expectation>& Expectations();

  // ---- reporting ------------------------------------------------------------------------------
  void Fail(int line, const std::string& message) {
    out_ << "FAIL " << line << ": " << message << "\n";
    ++failed_;
  }
  bool Check(bool ok, const std::string& expected, const std::string& got) {
    if (ok) {
      out_ << "ok " << line_ << "\n";
      ++passed_;
      return true;
    }
    Fail(line_, "expected " + expected + ", got " + got);
    return false;
  }
  bool CommandError(const std::string& message) {
    Fail(line_, message);
    return false;
  }
  /// False with the choice's failure reported when word `choice.word` of `w` is none it allows.
  bool Chosen(const Choice& choice, const Words& w) {
    if (choice.word == 0 || choice.Accepts(w[choice.word])) return true;
    return CommandError(std::string(choice.error));
  }

  // ---- the process ----------------------------------------------------------------------------
  bool Running() const { return process_ != nullptr; }
  engine::HeadlessLoop Loop() { return engine::HeadlessLoop(*process_); }
  /// Time in the background: the app runs no frames, the wall clock moves on.
  void PassInBackground(double seconds) {
    auto elapsed = std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
    process_->clock().Set(process_->Now() + elapsed, process_->time().unscaledTime);
  }
  /// One frame, unless the process has asked to end (it runs no more frames).
  void Step() {
    if (!process_->device().quit_requested) process_->RunFrame(kFrame);
  }

  void EndProcess(bool quit) {
    if (!process_) return;
    if (quit) process_->SendApplicationQuit();
    world_.clock = process_->Now();  // the wall clock goes on from where the process left it
    last_log_ = process_->log().Lines();
    last_events_ = process_->analytics().Events();
    process_.reset();
    finger_.reset();
  }

  GameObject* Object(const std::string& name) {
    if (!Running()) return nullptr;
    auto found = ActiveObjects(name);
    return found.empty() ? nullptr : found.front();
  }

  /// A tap target: an active object name or a world point; nullopt with a failure reported.
  std::optional<Vec2> Target(const std::string& what) {
    if (auto world = WorldPoint(what)) return WorldToScreen(*world);
    GameObject* g = Object(what);
    if (!g) {
      CommandError("no active object named " + Quote(what));
      return std::nullopt;
    }
    return TapPoint(g);
  }

  std::optional<std::string> Record(const std::string& key) {
    if (!host_.read_record) return std::nullopt;
    return host_.read_record(process_.get(), data_dir_, key);
  }

  std::vector<std::string> LogLines() const { return process_ ? process_->log().Lines() : last_log_; }
  /// The analytics events of the running process, else of the one that ended last.
  std::vector<engine::AnalyticsEvent> Events() const { return process_ ? process_->analytics().Events() : last_events_; }

  // ---- the finger -----------------------------------------------------------------------------
  // Every touch of the screen goes through these three, as the device reports a finger: down
  // for one frame, moved one step a frame, lifted for one frame.

  /// Puts the finger down at `at` (screen pixels) and runs the frame that hears it.
  void FingerDown(Vec2 at) {
    process_->input().QueuePointer({engine::PointerPhase::Down, 0, at});
    Step();
    finger_ = at;
  }
  /// Moves the finger from where it is to `to` over `seconds` of frames, one step a frame (at
  /// least one step).
  void FingerMove(Vec2 to, double seconds) {
    const Vec2 from = *finger_;
    int steps = std::max(1, static_cast<int>(std::llround(seconds / kFrame)));
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      process_->input().QueuePointer({engine::PointerPhase::Move, 0, from + (to - from) * t});
      Step();
    }
    finger_ = to;
  }
  /// Lifts the finger where it is and runs the frame that hears it.
  void FingerUp() {
    process_->input().QueuePointer({engine::PointerPhase::Up, 0, *finger_});
    Step();
    finger_.reset();
  }

  // ---- commands -------------------------------------------------------------------------------
  bool Execute(const Words& w) {
    const std::string& name = w[0];
    const auto& commands = Commands();
    auto command = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == name; });
    if (command == commands.end()) {
      if (host_.command && Running())
        if (auto outcome = host_.command(*process_, w)) return outcome->empty() || CommandError(*outcome);
      return CommandError("unknown command " + Quote(name));
    }
    if (w.size() < command->arguments + 1) return CommandError(NeedsArguments(name, command->arguments));
    if (command->when == When::BeforeBoot && Running())
      return CommandError(name + " is allowed only before boot, or after quit or kill");
    if (command->when == When::Running && !Running())
      return CommandError(name + " needs a running process (boot first)");
    if (command->finger == Finger::Lifted && finger_)
      return CommandError(name + ": a finger is still held (release it first)");
    if (command->finger == Finger::Held && !finger_) return CommandError(name + " needs a held finger (press first)");
    if (!Chosen(command->choice, w)) return false;
    return (this->*command->run)(w);
  }

  // Device and world

  bool SetClock(const Words& w) {
    auto t = engine::ParseIso8601(w[1]);
    if (!t) return CommandError("clock needs a UTC time like 2026-12-23T10:00:00Z, not " + Quote(w[1]));
    world_.clock = *t;
    return true;
  }
  bool SetLanguage(const Words& w) {
    world_.language = w[1];
    return true;
  }
  bool SetNetwork(const Words& w) {
    world_.network = w[1] == "on";
    return true;
  }
  bool SetInstaller(const Words& w) {
    world_.installer = w[1] == "none" ? "" : w[1];
    return true;
  }
  bool SetAppId(const Words& w) {
    world_.app_id = w[1];
    return true;
  }
  bool SetScreen(const Words& w) {
    auto x = w[1].find('x');
    auto wd = x == std::string::npos ? std::nullopt : WholeNumber(w[1].substr(0, x));
    auto ht = x == std::string::npos ? std::nullopt : WholeNumber(w[1].substr(x + 1));
    if (!wd || !ht || *wd < 1 || *ht < 1 || *wd > 100000 || *ht > 100000)
      return CommandError("screen needs WIDTHxHEIGHT, not " + Quote(w[1]));
    world_.screen_width = static_cast<int>(*wd);
    world_.screen_height = static_cast<int>(*ht);
    return true;
  }
  bool SetSeed(const Words& w) {
    auto n = WholeNumber(w[1]);
    if (!n) return CommandError("seed needs a whole number, not " + Quote(w[1]));
    world_.seed = *n;
    return true;
  }
  bool SetAds(const Words& w) {
    if (w[1] == "fill" && (w[2] == "on" || w[2] == "off")) {
      world_.ads_fill = w[2] == "on";
    } else if (w[1] == "video" && (w[2] == "watched" || w[2] == "closed" || w[2] == "failed" || w[2] == "player")) {
      // "player": the advert stays on screen until the scenario taps its close button.
      world_.ads_video = w[2];
    } else if (w[1] == "consent" && (w[2] == "needed" || w[2] == "not-needed" || w[2] == "fail" || w[2] == "player")) {
      // "player": the form is needed and waits for the scenario to tap one of its answers.
      world_.ads_consent = w[2] == "player" ? "needed" : w[2];
      if (w[2] == "player") world_.ads_player = true;
    } else {
      return CommandError(
          "ads needs fill on|off, video watched|closed|failed|player or consent needed|not-needed|fail|player");
    }
    return true;
  }
  bool SetServices(const Words& w) {
    if (w[1] == "signin" && (w[2] == "ok" || w[2] == "fail")) {
      world_.services_signin = w[2] == "ok";
    } else if (w[1] == "cloud") {
      // cloud "RECORDS" [FORM]: the records, sealed as the game seals them unless FORM names a
      // bad copy; cloud none: no saved game; cloud untouched: what the game wrote stays.
      if (w.size() > 4 || (w.size() == 4 && (w[2] == "none" || w[2] == "untouched")))
        return CommandError("services cloud takes \"RECORDS\" [FORM], none or untouched");
      const std::string form = w.size() == 4 ? w[3] : "sealed";
      constexpr Choice kForms{3, "sealed|plain|edited|cut|foreign|other-format|other-key", ""};
      if (!kForms.Accepts(form))
        return CommandError("services cloud form " + Quote(form) +
                            " is none of sealed, plain, edited, cut, foreign, other-format, other-key");
      world_.services_cloud_set = w[2] != "untouched";
      world_.services_cloud_form = form;
      if (w[2] == "none" || w[2] == "untouched")
        world_.services_cloud.reset();
      else
        world_.services_cloud = w[2];
    } else if (w[1] == "read" && (w[2] == "ok" || w[2] == "fail")) {
      world_.services_read = w[2];
    } else if (w[1] == "read" && w[2] == "delay") {
      if (w.size() < 4) return CommandError(NeedsArguments(w[0], 3));
      auto s = Number(w[3]);
      if (!s || *s < 0 || *s > kMaxReadDelaySeconds) return CommandError("services read delay needs seconds from 0 to 3600");
      world_.services_read = "delay";
      world_.services_read_delay = *s;
    } else {
      return CommandError(
          "services needs signin ok|fail, cloud \"RECORDS\" [FORM]|none|untouched or read ok|fail|delay SECONDS");
    }
    return true;
  }
  bool Store(const Words& w) {
    if (!host_.write_record || !host_.write_record(data_dir_, w[1], w[2]))
      return CommandError("store: could not write the record " + Quote(w[1]));
    return true;
  }
  /// clipboard "TEXT" | clipboard empty: what the player copied, at any time.
  bool SetClipboard(const Words& w) {
    world_.clipboard = w[1] == "empty" ? "" : w[1];
    return true;
  }
  bool Wipe(const Words&) {
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(data_dir_, ec)) fs::remove_all(entry.path(), ec);
    return true;
  }

  // Running

  bool Boot(const Words&) {
    if (Running()) return CommandError("boot: the process is already running (quit or kill it first)");
    if (!host_.start || !host_.ready) return CommandError("boot: this program has nothing to boot");
    process_ = std::make_unique<Runtime>();
    engine::Device& d = process_->device();
    d.system_language = world_.language;
    d.network_reachable = world_.network;
    d.installer_package = world_.installer;
    d.application_id = world_.app_id;
    d.screen_width = world_.screen_width;
    d.screen_height = world_.screen_height;
    d.data_dir = data_dir_;
    // The process copies to and pastes from the world's clipboard.
    d.set_clipboard_handler = [this](const std::string& text) { world_.clipboard = text; };
    d.get_clipboard_handler = [this] { return world_.clipboard; };
    process_->clock() = engine::WallClock::Simulated(world_.clock);
    process_->rng().Seed(world_.seed);
    host_.start(*process_, world_, data_dir_);
    if (host_.start_failure)
      if (std::optional<std::string> why = host_.start_failure(*process_)) return CommandError("boot: " + *why);
    // 60 simulated seconds at most for the scenes to come up.
    if (!Loop().RunUntil([&] { return host_.ready(*process_); }, 3600)) {
      if (process_->device().quit_requested) return CommandError("boot: the game ended before its game scene started");
      return CommandError("boot: the game scene did not start within 60 seconds");
    }
    return true;
  }
  bool Advance(const Words& w) {
    auto s = Number(w[1]);
    if (!s || *s < 0) return CommandError("advance needs seconds");
    if (*s > (Running() ? kMaxRunningSeconds : kMaxWallClockSeconds))
      return CommandError(Running() ? "advance: at most 86400 seconds (a day of frames) while the game runs"
                                    : "advance: at most ten years between processes");
    if (!Running()) {  // between processes only the wall clock moves on
      world_.clock += std::chrono::milliseconds(static_cast<long long>(std::llround(*s * 1000)));
      return true;
    }
    if (process_->paused()) {
      PassInBackground(*s);
      return true;
    }
    Loop().RunSeconds(*s);
    return true;
  }
  bool Frames(const Words& w) {
    auto n = WholeNumber(w[1]);
    if (!n) return CommandError("frames needs a whole number, not " + Quote(w[1]));
    if (process_->paused()) {
      PassInBackground(static_cast<double>(*n) * kFrame);
      return true;
    }
    Loop().RunFrames(*n);
    return true;
  }
  /// The seconds a finger takes for a move, from word `at` of `w` (kMoveSeconds when it is not
  /// given); nullopt with a failure reported when it is not a positive number.
  std::optional<double> MoveSeconds(const Words& w, std::size_t at) {
    if (w.size() <= at) return kMoveSeconds;
    auto s = Number(w[at]);
    if (!s || *s <= 0 || *s > kMaxMoveSeconds) {
      CommandError(w[0] + " needs a positive number of seconds, at most 60");
      return std::nullopt;
    }
    return s;
  }
  bool Tap(const Words& w) {
    auto at = Target(w[1]);
    if (!at) return false;
    FingerDown(*at);
    FingerUp();
    return true;
  }
  bool Drag(const Words& w) {
    auto from = Target(w[1]);
    if (!from) return false;
    auto to = Target(w[2]);
    if (!to) return false;
    auto seconds = MoveSeconds(w, 3);
    if (!seconds) return false;
    FingerDown(*from);
    FingerMove(*to, *seconds);
    FingerUp();
    return true;
  }
  bool Press(const Words& w) {
    auto at = Target(w[1]);
    if (!at) return false;
    FingerDown(*at);
    return true;
  }
  bool Move(const Words& w) {
    auto to = Target(w[1]);
    if (!to) return false;
    auto seconds = MoveSeconds(w, 2);
    if (!seconds) return false;
    FingerMove(*to, *seconds);
    return true;
  }
  bool Release(const Words&) {
    FingerUp();
    return true;
  }
  /// scroll NAME DY, as a player's finger scrolls: it presses in the middle of the view, moves up
  /// by DY (canvas units turned into screen pixels) over kMoveSeconds, first going past the drag
  /// threshold and back when DY is shorter (so the press becomes a scroll and clicks nothing under
  /// it), then keeps still until the content stops gliding and lifts. A finger that stops before
  /// it lifts flings nothing, so the content ends exactly DY further on; the view's own clamping
  /// holds it at an end of the list when DY goes past that end (and the finger goes only a little
  /// past the end, however far DY asks). Anything else fails.
  bool Scroll(const Words& w) {
    const std::string& name = w[1];
    GameObject* g = Object(name);
    if (!g) return CommandError("no active object named " + Quote(name));
    auto* found = g->GetComponent<engine::ScrollRect>();
    if (!found) return CommandError(Quote(name) + " is not a scroll view");
    if (!found->isActiveAndEnabled()) return CommandError("the scroll view " + Quote(name) + " is switched off");
    if (!found->content) return CommandError("the scroll view " + Quote(name) + " has no content");
    auto dy = Number(w[2]);
    if (!dy || !std::isfinite(*dy)) return CommandError("scroll needs a number of canvas units, not " + Quote(w[2]));
    auto press = ScrollPressPoint(*found);
    if (!press)
      return CommandError("scroll: a press in the middle of " + Quote(name) + " does not reach it (something covers it)");

    const engine::Ref<engine::ScrollRect> view(found);
    const float scale = PixelsPerCanvasUnit(g);
    const float threshold = engine::EventSystem::current().DragThresholdPixels();
    const ScrollEdges before = ScrollEdgesOf(*found);
    float lift = static_cast<float>(*dy) * scale;  // pixels, up
    if (found->movementType == engine::ScrollMovement::Clamped) {
      // The finger goes no farther than the list can follow, and a little past that.
      const float left = lift > 0 ? before.view_bottom - before.content_bottom : before.content_top - before.view_top;
      const float reach = std::max(0.f, left) + threshold + scale;
      if (std::fabs(lift) > reach) lift = lift > 0 ? reach : -reach;
    }
    if (!std::isfinite(lift)) return CommandError("scroll needs a number of canvas units, not " + Quote(w[2]));
    FingerDown(*press);
    if (std::fabs(lift) <= threshold) {
      const float past = (threshold + scale) * (lift < 0 ? -1.f : 1.f);
      FingerMove(*press + Vec2{0, past}, kMoveSeconds / 2);
      FingerMove(*press + Vec2{0, lift}, kMoveSeconds / 2);
    } else {
      FingerMove(*press + Vec2{0, lift}, kMoveSeconds);
    }
    for (int frame = 0; view && std::fabs(view->velocity()) >= engine::ScrollRect::kRestSpeed; ++frame) {
      if (process_->device().quit_requested) break;  // the game ended itself: no frames run any more
      if (frame == kMaxRestFrames) {
        FingerUp();
        return CommandError("scroll: the content of " + Quote(name) + " did not come to rest under the finger");
      }
      Step();
    }
    FingerUp();
    if (process_->device().quit_requested) return true;
    if (!view) return CommandError("scroll: " + Quote(name) + " went away while it scrolled");

    const ScrollEdges after = ScrollEdgesOf(*view);
    const double moved = (after.content_top - before.content_top) / scale, tolerance = 0.01;
    if (std::abs(moved - *dy) <= tolerance) return true;
    // Short of DY, and nothing more to show that way: the view stopped the content at its end.
    const bool at_end = *dy > 0 ? after.content_bottom >= after.view_bottom - tolerance * scale
                                : after.content_top <= after.view_top + tolerance * scale;
    const bool part_way = moved >= std::min(0.0, *dy) - tolerance && moved <= std::max(0.0, *dy) + tolerance;
    if (at_end && part_way) return true;
    std::ostringstream got;
    got << moved;
    return CommandError("scroll: the content of " + Quote(name) + " moved by " + got.str() + " canvas units, not " +
                        w[2]);
  }
  bool Type(const Words& w) {
    GameObject* g = Object(w[1]);
    if (!g) return CommandError("no active object named " + Quote(w[1]));
    if (!TypeInto(g, w[2])) return CommandError(Quote(w[1]) + " is not an input field");
    Step();
    return true;
  }
  bool PressKey(const Words&) {
    process_->input().QueueKey(engine::Key::Back);
    Step();
    return true;
  }
  bool Pause(const Words&) {
    process_->SendApplicationPause(true);
    return true;
  }
  bool Resume(const Words&) {
    process_->SendApplicationPause(false);
    return true;
  }
  bool Quit(const Words&) {
    EndProcess(true);
    return true;
  }
  bool Kill(const Words&) {
    EndProcess(false);
    return true;
  }

  // Looking

  bool Print(const Words& w) {
    if (w[1] == "text") {
      if (w.size() < 3) return CommandError(NeedsArguments(w[0], 2));
      GameObject* g = Object(w[2]);
      auto text = g ? ShownText(g) : std::nullopt;
      out_ << w[2] << ": " << (text ? Quote(*text) : std::string("(no text)")) << "\n";
    } else if (w[1] == "records") {
      for (const char* key : {"moto", "slot", "money", "others", "services"}) {
        auto r = Record(key);
        out_ << key << ": " << (r ? Quote(*r) : std::string("(unreadable)")) << "\n";
      }
    } else if (w[1] == "scene") {
      out_ << (Running() ? SceneTree(*process_) : std::string("(no process)\n"));
    } else if (w[1] == "log") {
      for (auto& l : LogLines()) out_ << l << "\n";
    } else if (w[1] == "events") {
      for (auto& e : Events()) {
        out_ << e.name;
        for (auto& [k, v] : e.fields) out_ << " " << k << "=" << e.FieldText(k);
        out_ << "\n";
      }
    } else {
      return CommandError("print knows text, records, scene, log and events");
    }
    return true;
  }
  bool Screenshot(const Words& w) {
    if (!host_.screenshot) return CommandError("screenshot: this build has no renderer to take screenshots with");
    std::string error;
    if (!host_.screenshot(*process_, fs::path(w[1]), error)) return CommandError("screenshot: " + error);
    return true;
  }

  // ---- checks ---------------------------------------------------------------------------------
  bool Expect(const Words& w) {
    if (w.size() < 2) return CommandError("expect needs a check");
    const std::string& what = w[1];
    const auto& checks = Expectations();
    auto check = std::find_if(checks.begin(), checks.end(), [&](const Expectation& e) { return e.name == what; });
    if (check == checks.end()) return CommandError("unknown check " + Quote(what));
    if (w.size() < check->arguments + 2) return CommandError(NeedsArguments("expect " + what, check->arguments));
    if (!Chosen(check->choice, w)) return false;
    return (this->*check->run)(w);
  }

  /// expect text | text-contains | text-not NAME "TEXT"
  bool ExpectText(const Words& w) {
    GameObject* g = Object(w[2]);
    if (!g) return Check(false, "an active object " + Quote(w[2]), "none");
    auto shown = ShownText(g);
    if (!shown) return Check(false, "a text on " + Quote(w[2]), "none");
    if (w[1] == "text") return Check(*shown == w[3], Quote(w[3]), Quote(*shown));
    if (w[1] == "text-contains")
      return Check(shown->find(w[3]) != std::string::npos, "a text containing " + Quote(w[3]), Quote(*shown));
    return Check(*shown != w[3], "a text other than " + Quote(w[3]), Quote(*shown));
  }
  bool ExpectActive(const Words& w) {
    bool active = Object(w[2]) != nullptr;
    return Check(active == (w[3] == "yes"), w[3] == "yes" ? "active" : "not active", active ? "active" : "not active");
  }
  bool ExpectCount(const Words& w) {
    auto n = WholeNumber(w[3]);
    if (!n) return CommandError("expect count needs a whole number");
    auto count = Running() ? ActiveObjects(w[2]).size() : 0;
    return Check(count == *n, w[3], std::to_string(count));
  }
  bool ExpectInteractable(const Words& w) {
    GameObject* g = Object(w[2]);
    if (!g) return Check(false, "an active object " + Quote(w[2]), "none");
    auto on = Interactable(g);
    if (!on) return Check(false, "a button, toggle or input field on " + Quote(w[2]), "none");
    return Check(*on == (w[3] == "yes"), w[3], *on ? "yes" : "no");
  }
  bool ExpectOn(const Words& w) {
    GameObject* g = Object(w[2]);
    if (!g) return Check(false, "an active object " + Quote(w[2]), "none");
    auto* toggle = g->GetComponent<engine::Toggle>();
    if (!toggle) return Check(false, "a toggle on " + Quote(w[2]), "none");
    return Check(toggle->isOn() == (w[3] == "yes"), w[3], toggle->isOn() ? "yes" : "no");
  }
  bool ExpectClipboard(const Words& w) {
    const std::string& text = world_.clipboard;
    return Check(text.rfind(w[2], 0) == 0, "a clipboard starting with " + Quote(w[2]),
                 Quote(text.substr(0, w[2].size() + 40)));
  }
  bool ExpectPicture(const Words& w) {
    GameObject* g = Object(w[2]);
    if (!g) return Check(false, "an active object " + Quote(w[2]), "none");
    auto shown = ShownPicture(g);
    if (!shown) return Check(false, "a picture on " + Quote(w[2]), "none");
    return Check(*shown == w[3], Quote(w[3]), Quote(*shown));
  }
  bool ExpectFill(const Words& w) {
    auto wanted = Number(w[3]);
    if (!wanted) return CommandError("expect fill needs a number from 0 to 1");
    GameObject* g = Object(w[2]);
    if (!g) return Check(false, "an active object " + Quote(w[2]), "none");
    auto fill = FillAmount(g);
    if (!fill) return Check(false, "an image on " + Quote(w[2]), "none");
    std::ostringstream got;
    got << *fill;
    return Check(std::abs(*fill - *wanted) <= 0.001, w[3], got.str());
  }
  bool ExpectPosition(const Words& w) {
    auto p = WorldPoint(w[3]);
    if (!p) return CommandError("expect position needs x,y");
    double tolerance = 0.01;
    if (w.size() > 4) {
      auto t = Number(w[4]);
      if (!t) return CommandError("expect position: the tolerance must be a number");
      tolerance = *t;
    }
    GameObject* g = Object(w[2]);
    if (!g) return Check(false, "an active object " + Quote(w[2]), "none");
    engine::Vec3 at = g->position();
    bool ok = std::abs(at.x - p->x) <= tolerance && std::abs(at.y - p->y) <= tolerance;
    std::ostringstream got;
    got << at.x << "," << at.y;
    return Check(ok, w[3] + " (within " + std::to_string(tolerance) + ")", got.str());
  }
  bool ExpectRecord(const Words& w) {
    auto record = Record(w[2]);
    if (!record) return Check(false, "a readable record " + Quote(w[2]), "none");
    auto item = RecordItem(*record, w[3]);
    if (!item) return Check(false, Quote(w[3]) + " = " + Quote(w[4]), "no item " + Quote(w[3]));
    return Check(*item == w[4], Quote(w[3]) + " = " + Quote(w[4]), Quote(*item));
  }
  bool ExpectRecordStarts(const Words& w) {
    auto record = Record(w[2]);
    if (!record) return Check(false, "a readable record " + Quote(w[2]), "none");
    return Check(record->rfind(w[3], 0) == 0, "a record starting with " + Quote(w[3]),
                 Quote(record->substr(0, w[3].size() + 40)));
  }
  bool ExpectStored(const Words& w) {
    auto record = Record(w[2]);
    if (!record) return Check(false, "a readable record " + Quote(w[2]), "none");
    // Its answer word is checked only once the record is read: an unreadable record is the
    // failure to report first.
    if (w[3] != "empty" && w[3] != "nonempty") return CommandError("expect stored needs empty or nonempty");
    return Check(record->empty() == (w[3] == "empty"), w[3], record->empty() ? "empty" : Quote(record->substr(0, 60)));
  }
  /// expect log | no-log "TEXT"
  bool ExpectLog(const Words& w) {
    auto lines = LogLines();
    auto hit = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(w[2]) != std::string::npos; });
    if (w[1] == "log") return Check(hit != lines.end(), "a log line containing " + Quote(w[2]), "none");
    return Check(hit == lines.end(), "no log line containing " + Quote(w[2]), Quote(hit == lines.end() ? "" : *hit));
  }
  bool ExpectEvent(const Words& w) {
    std::string best;
    for (auto& e : Events()) {
      if (e.name != w[2]) continue;
      bool all = true;
      std::string fields;
      for (std::size_t i = 3; i < w.size(); ++i) {
        auto eq = w[i].find('=');
        std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
        if (!e.fields.count(key) || e.FieldText(key) != value) all = false;
      }
      if (all) return Check(true, "", "");
      for (auto& [k, v] : e.fields) fields += " " + k + "=" + e.FieldText(k);
      best = w[2] + fields;
    }
    std::string wanted = w[2];
    for (std::size_t i = 3; i < w.size(); ++i) wanted += " " + w[i];
    return Check(false, "event " + wanted, best.empty() ? "no such event" : best);
  }
  bool ExpectNotification(const Words& w) {
    if (!Running() || !host_.notification_title) return Check(false, "a pending notification " + w[2], "none");
    auto title = host_.notification_title(*process_, data_dir_, w[2]);
    if (!title) return Check(false, "a pending notification " + w[2], "none");
    return Check(*title == w[3], Quote(w[3]), Quote(*title));
  }
  bool ExpectSound(const Words& w) {
    const engine::RecordingMixer* mixer = Running() ? engine::GetRecordingMixer() : nullptr;
    if (!mixer) return Check(false, "a process whose sounds are recorded", "none");
    if (w[3] == "playing" || w[3] == "quiet") {
      // What the clip sounds like now: a voice of it playing and audible, or none.
      int audible = 0;
      for (const auto& record : mixer->records())
        if (record.clip == w[2] && mixer->IsAudible(record.voice)) ++audible;
      return Check((audible > 0) == (w[3] == "playing"), w[3],
                   audible > 0 ? "playing (" + std::to_string(audible) + " audible)" : "quiet");
    }
    const int played = mixer->CountPlayed(w[2]), heard = mixer->CountHeard(w[2]);
    const std::string got = heard > 0 ? "heard" : played > 0 ? "muted" : "silent";
    return Check(got == w[3], w[3], got + " (started " + std::to_string(played) + ", heard " + std::to_string(heard) + ")");
  }

  const Host& host_;
  fs::path data_dir_;
  std::ostream& out_;
  World world_;
  std::unique_ptr<Runtime> process_;
  /// Where the finger is while one touches the screen (screen pixels); set between commands
  /// only while `press` holds it down.
  std::optional<Vec2> finger_;
  std::vector<std::string> last_log_;
  std::vector<engine::AnalyticsEvent> last_events_;
  int line_ = 0;
  int passed_ = 0, failed_ = 0;
};

const std::vector<Session::Command>& Session::Commands() {
  using S = Session;
  constexpr Choice any{};
  static const std::vector<Command> commands = {
      // Device and world
      {"clock", 1, When::BeforeBoot, Finger::Either, any, &S::SetClock},
      {"language", 1, When::BeforeBoot, Finger::Either, any, &S::SetLanguage},
      {"network", 1, When::BeforeBoot, Finger::Either, {1, "on|off", "network needs on or off"}, &S::SetNetwork},
      {"installer", 1, When::BeforeBoot, Finger::Either, any, &S::SetInstaller},
      {"app-id", 1, When::BeforeBoot, Finger::Either, any, &S::SetAppId},
      {"screen", 1, When::BeforeBoot, Finger::Either, any, &S::SetScreen},
      {"seed", 1, When::BeforeBoot, Finger::Either, any, &S::SetSeed},
      {"ads", 2, When::BeforeBoot, Finger::Either, any, &S::SetAds},
      {"services", 2, When::BeforeBoot, Finger::Either, any, &S::SetServices},
      {"store", 2, When::BeforeBoot, Finger::Either, any, &S::Store},
      {"wipe", 0, When::BeforeBoot, Finger::Either, any, &S::Wipe},
      {"clipboard", 1, When::Always, Finger::Either, any, &S::SetClipboard},
      // Running (boot says itself why it cannot start a second process)
      {"boot", 0, When::Always, Finger::Either, any, &S::Boot},
      {"advance", 1, When::Always, Finger::Either, any, &S::Advance},
      {"frames", 1, When::Running, Finger::Either, any, &S::Frames},
      {"tap", 1, When::Running, Finger::Lifted, any, &S::Tap},
      {"drag", 2, When::Running, Finger::Lifted, any, &S::Drag},
      {"press", 1, When::Running, Finger::Lifted, any, &S::Press},
      {"move", 1, When::Running, Finger::Held, any, &S::Move},
      {"release", 0, When::Running, Finger::Held, any, &S::Release},
      {"scroll", 2, When::Running, Finger::Lifted, any, &S::Scroll},
      {"type", 2, When::Running, Finger::Either, any, &S::Type},
      {"key", 1, When::Running, Finger::Either, {1, "back", "key knows only back"}, &S::PressKey},
      {"pause", 0, When::Running, Finger::Lifted, any, &S::Pause},
      {"resume", 0, When::Running, Finger::Either, any, &S::Resume},
      {"quit", 0, When::Running, Finger::Lifted, any, &S::Quit},
      {"kill", 0, When::Running, Finger::Lifted, any, &S::Kill},
      // Checks
      {"expect", 0, When::Always, Finger::Either, any, &S::Expect},
      // Looking
      {"print", 1, When::Always, Finger::Either, any, &S::Print},
      {"screenshot", 1, When::Running, Finger::Either, any, &S::Screenshot},
  };
  return commands;
}

const std::vector<Session::Expectation>& Session::Expectations() {
  using S = Session;
  constexpr Choice any{};
  constexpr Choice yes_no_active{3, "yes|no", "expect active needs yes or no"};
  constexpr Choice yes_no_interactable{3, "yes|no", "expect interactable needs yes or no"};
  static const std::vector<Expectation> checks = {
      {"text", 2, any, &S::ExpectText},
      {"text-contains", 2, any, &S::ExpectText},
      {"text-not", 2, any, &S::ExpectText},
      {"active", 2, yes_no_active, &S::ExpectActive},
      {"count", 2, any, &S::ExpectCount},
      {"interactable", 2, yes_no_interactable, &S::ExpectInteractable},
      {"on", 2, {3, "yes|no", "expect on needs yes or no"}, &S::ExpectOn},
      {"picture", 2, any, &S::ExpectPicture},
      {"fill", 2, any, &S::ExpectFill},
      {"position", 2, any, &S::ExpectPosition},
      {"record", 3, any, &S::ExpectRecord},
      {"record-starts", 2, any, &S::ExpectRecordStarts},
      {"stored", 2, any, &S::ExpectStored},
      {"log", 1, any, &S::ExpectLog},
      {"no-log", 1, any, &S::ExpectLog},
      {"event", 1, any, &S::ExpectEvent},
      {"notification", 2, any, &S::ExpectNotification},
      {"sound", 2, {3, "heard|muted|silent|playing|quiet", "expect sound needs heard, muted, silent, playing or quiet"},
       &S::ExpectSound},
      {"clipboard-starts", 1, any, &S::ExpectClipboard},
  };
  return checks;
}

/// A new folder of this user's own in the system's temporary folder, with a name nobody can
/// guess or take first; empty when none can be made.
fs::path FreshDataDir() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "trundlewick-scenario-XXXXXX").string();
  if (ec || !::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

struct Driver::Impl {
  Impl(const Host& host, fs::path dir, fs::path cloud, std::ostream& out)
      : session(host, std::move(dir), std::move(cloud), out) {}
  Session session;
};

Driver::Driver(const Host& host, const fs::path& data_dir, const fs::path& cloud_dir, std::ostream& out)
    : impl_(std::make_unique<Impl>(host, data_dir, cloud_dir, out)) {}
Driver::~Driver() = default;

bool Driver::Do(const std::string& line) { return impl_->session.RunLine(line); }

engine::Runtime* Driver::process() { return impl_->session.process(); }

int RunScenarios(const Host& host, const fs::path& file_or_dir, const std::optional<fs::path>& data_dir,
                 std::ostream& out, const std::optional<fs::path>& cloud_dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_directory(file_or_dir, ec)) {
    for (auto& entry : fs::directory_iterator(file_or_dir, ec))
      if (entry.path().extension() == ".scn") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      out << "no *.scn files in " << file_or_dir.string() << "\n";
      return 1;
    }
  } else if (fs::exists(file_or_dir, ec)) {
    files.push_back(file_or_dir);
  } else {
    out << "no scenario file or folder " << file_or_dir.string() << "\n";
    return 1;
  }
  bool all_passed = true;
  int passed_checks = 0, failed_checks = 0;
  for (auto& file : files) {
    if (files.size() > 1) out << "== " << file.filename().string() << "\n";
    fs::path dir = data_dir ? *data_dir : FreshDataDir();
    if (dir.empty()) {
      out << "FAIL 0: cannot make a temporary data folder for " << file.string() << "\n0 passed, 1 failed\n";
      all_passed = false;
      ++failed_checks;
      continue;
    }
    fs::create_directories(dir, ec);
    fs::path cloud = cloud_dir ? *cloud_dir : FreshDataDir();
    bool passed;
    {
      Session session(host, dir, cloud, out);
      passed = session.Run(file);
      passed_checks += session.passed();
      failed_checks += session.failed();
    }
    if (!data_dir) fs::remove_all(dir, ec);
    if (!cloud_dir) fs::remove_all(cloud, ec);
    all_passed = all_passed && passed;
  }
  if (files.size() > 1) out << "== all files\n" << passed_checks << " passed, " << failed_checks << " failed\n";
  return all_passed ? 0 : 1;
}

}  // namespace scenario
