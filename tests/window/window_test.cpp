// The game in a real window on a private X server: it plays on while another window has the
// keyboard, pauses and saves while hidden and resumes when shown, opens where the player left it,
// stops shrinking at its minimum size, switches to full screen with F11 and Alt+Enter, draws with
// SDL's software renderer where OpenGL is only a software rasteriser, hands Escape to the game as
// the back key and ends with the usual save when the game quits.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/text_renderer.h"
#include "engine/backend/sdl/window_backend.h"
#include "engine/backend/sdl/window_settings.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/wall_clock.h"
#include "scenes/scenes.h"
#include "services/simulated_services.h"
#include "virtual_display.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using sdl::WindowOptions;
using sdl::WindowPlace;

/// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tw_window_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

/// One step of a script the window loop runs: called after every turn until it answers true.
using Step = std::function<bool(SDL_Window*)>;

/// Where a line containing `text` first stands in `lines`, or -1.
long IndexOf(const std::vector<std::string>& lines, const std::string& text, long from = 0) {
  for (long i = std::max(0L, from); i < static_cast<long>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
  return -1;
}

/// The whole text of `file` ("" when it cannot be read).
std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The game itself, started as a player would from a terminal, with `args`, stderr to `err`.
pid_t StartGameProcess(const std::vector<std::string>& args, const fs::path& config_home, const fs::path& err) {
  std::vector<std::string> words = {TW_GAME_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("SDL_AUDIODRIVER");
  return spawned == 0 ? pid : -1;
}

/// A player's saved game in `data`: a new install played headless for 50 s, through its animated
/// introduction (which saves nothing) and a little beyond, then quit with its save. Returns the
/// settings file as it was left.
std::string PlayedPastTheIntroduction(const fs::path& data) {
  const fs::path scratch = data / "seed_config";
  pid_t seed = StartGameProcess({"--headless", "--frames", "3000", "--data-dir", data.string()}, scratch,
                                data / "seed_stderr.txt");
  int status = -1;
  if (seed <= 0 || ::waitpid(seed, &status, 0) != seed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the headless game that makes the saved game failed";
    return "";
  }
  fs::remove(data / "game.log");
  return Slurp(data / "settings.dat");
}

class GameWindow : public ::testing::Test {
 protected:
  std::unique_ptr<VirtualDisplay> display;
  TempDir data, config;
  fs::path settings_file = config.path() / "trundlewick" / "window.conf";
  std::unique_ptr<Runtime> runtime;
  bool script_finished = false;

  void SetUp() override {
    std::string problem;
    display = VirtualDisplay::Start(1920, 1080, problem);  // a 16:9 desktop
    if (!display) GTEST_SKIP() << "skipped: no X server could be started for the window tests: " << problem;
    ::setenv("DISPLAY", display->name().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // A private X server has no session bus: without this, the bus library would fork a launcher
    // for one from this many-threaded process (which hangs under the sanitizers' allocator).
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }

  /// A new game process as a window run starts one, playing in `data`; `before_start` sets up
  /// the process (its outside services) before the game starts in it.
  void StartGame(const std::function<void()>& before_start = {}) {
    runtime = std::make_unique<Runtime>();
    runtime->clock() = WallClock::System();
    runtime->device().data_dir = data.path();
    runtime->device().assets_dir = fs::path(TW_SOURCE_DIR) / "assets";
    runtime->log().MirrorToFile(data.path() / "game.log");
    sdl::InstallTextMeasurer(*runtime);
    if (before_start) before_start();
    game::StartProcess(*runtime);
  }

  WindowOptions Options() {
    WindowOptions options;
    options.settings_file = settings_file;
    return options;
  }

  /// Runs the game in a window through `steps`; the window closes after the last one. A step
  /// that waits longer than the loop's `max_turns` in all fails the test.
  int RunScript(WindowOptions options, std::vector<Step> steps, int max_turns = 2400) {
    std::size_t at = 0;
    int turns = 0;
    script_finished = false;
    options.after_frame = [&](SDL_Window* window) {
      if (++turns > max_turns) {
        ADD_FAILURE() << "step " << at << " of the script never finished";
        return false;
      }
      while (at < steps.size() && steps[at](window)) ++at;
      script_finished = at == steps.size();
      return !script_finished;
    };
    return sdl::RunWindow(*runtime, options);
  }

  /// A step that waits until the game scene has run `frames` frames.
  Step GameSceneRuns(int frames) {
    return [this, frames, since = std::uint64_t{0}](SDL_Window*) mutable {
      if (runtime->scenes().activeSceneName() != "GameScene") return false;
      if (since == 0) since = runtime->time().frameCount;
      return runtime->time().frameCount >= since + static_cast<std::uint64_t>(frames);
    };
  }
  /// A step that waits `turns` turns of the loop.
  static Step Turns(int turns) {
    return [turns, left = turns](SDL_Window*) mutable { return --left <= 0; };
  }
  /// A step that does `action` once.
  static Step Do(std::function<void(SDL_Window*)> action) {
    return [action](SDL_Window* w) {
      action(w);
      return true;
    };
  }
  /// A step that waits until a log line contains `text`.
  Step Logged(const std::string& text) {
    return [this, text](SDL_Window*) { return runtime->log().Contains(text); };
  }
  static void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.windowID = 1;
    SDL_PushEvent(&e);
  }
};

TEST_F(GameWindow, PlaysOnBesideAWindowWithTheKeyboardAndPausesAndSavesWhileHidden) {
  const std::string seeded = PlayedPastTheIntroduction(data.path());
  ASSERT_FALSE(seeded.empty());
  StartGame();
  SDL_Window* other = nullptr;
  std::uint64_t focus_lost_at = 0, focus_frames = 0, hidden_at = 0, hidden_frames = 0, shown_at = 0, shown_frames = 0;
  bool saved_before_hiding = false;
  const int status = RunScript(Options(), {
      GameSceneRuns(10),
      Do([](SDL_Window* w) { SDL_SetWindowInputFocus(w); }),
      [](SDL_Window* w) { return (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0; },
      // Another program's window takes the keyboard.
      Do([&](SDL_Window*) {
        other = SDL_CreateWindow("Another program", 0, 0, 200, 200, SDL_WINDOW_SHOWN);
        ASSERT_NE(other, nullptr) << SDL_GetError();
      }),
      Turns(5),
      Do([&](SDL_Window*) { SDL_SetWindowInputFocus(other); }),
      [](SDL_Window* w) { return (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) == 0; },
      Do([&](SDL_Window*) { focus_lost_at = runtime->time().frameCount; }),
      Turns(40),
      Do([&](SDL_Window*) {
        focus_frames = runtime->time().frameCount - focus_lost_at;
        saved_before_hiding = Slurp(data.path() / "settings.dat") != seeded;
      }),
      // The player hides the game (a desktop minimising it unmaps it the same way).
      Do([](SDL_Window* w) { SDL_HideWindow(w); }),
      Logged("OnApplicationPause: True"),
      Do([&](SDL_Window*) { hidden_at = runtime->time().frameCount; }),
      Turns(8),
      Do([&](SDL_Window*) { hidden_frames = runtime->time().frameCount - hidden_at; }),
      Do([](SDL_Window* w) { SDL_ShowWindow(w); }),
      Logged("OnApplicationPause: False"),
      Do([&](SDL_Window*) { shown_at = runtime->time().frameCount; }),
      Turns(20),
      Do([&](SDL_Window*) { shown_frames = runtime->time().frameCount - shown_at; }),
  });
  if (other) SDL_DestroyWindow(other);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(script_finished);

  const std::vector<std::string> lines = runtime->log().Lines();
  EXPECT_GE(focus_frames, 35u) << "the game ran its frames while another window had the keyboard";
  EXPECT_EQ(IndexOf(lines, "OnApplicationPause: True"), IndexOf(lines, "OnApplicationPause")) << "not before hiding";
  EXPECT_EQ(hidden_frames, 0u) << "no game frames while the window is hidden";
  EXPECT_GE(shown_frames, 15u) << "the game resumed when shown";
  // The pause saved the game, as a phone's background does.
  const long paused = IndexOf(lines, "OnApplicationPause: True");
  EXPECT_GE(IndexOf(lines, "PlayerPrefs saved to disk", paused), paused);
  EXPECT_LT(IndexOf(lines, "PlayerPrefs saved to disk", paused), IndexOf(lines, "OnApplicationPause: False"));
  EXPECT_FALSE(saved_before_hiding) << "the game saved nothing before the pause";
  EXPECT_NE(Slurp(data.path() / "settings.dat"), seeded) << "the pause wrote the game";
}

TEST_F(GameWindow, OpensAtTheSizeAndPlaceItWasLeftAndNeverSmallerThanItsMinimum) {
  StartGame();
  int smallest_w = 0, smallest_h = 0;
  RunScript(Options(), {
      GameSceneRuns(5),
      Do([&](SDL_Window* w) {
        SDL_SetWindowSize(w, 100, 120);  // dragged far below the minimum
      }),
      Turns(5),
      Do([&](SDL_Window* w) {
        SDL_GetWindowSize(w, &smallest_w, &smallest_h);
        SDL_SetWindowSize(w, 600, 820);
        SDL_SetWindowPosition(w, 140, 90);
      }),
      [](SDL_Window* w) {
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        return width == 600 && height == 820;
      },
      Turns(5),
  });
  EXPECT_EQ(smallest_w, sdl::kMinimumWindowWidth);
  EXPECT_EQ(smallest_h, sdl::kMinimumWindowHeight);
  const auto kept = sdl::ReadWindowPlace(settings_file);
  ASSERT_TRUE(kept) << "the window's place was kept when it closed";
  EXPECT_EQ(*kept, (WindowPlace{140, 90, 600, 820, false, false}));

  // The next start opens there.
  StartGame();
  WindowPlace opened;
  RunScript(Options(), {Do([&](SDL_Window* w) { opened = sdl::WindowPlace{}; SDL_GetWindowPosition(w, &opened.x, &opened.y); SDL_GetWindowSize(w, &opened.width, &opened.height); })});
  EXPECT_EQ(opened, (WindowPlace{140, 90, 600, 820, false, false}));

  // A size asked for on the command line wins over the remembered one.
  StartGame();
  WindowOptions asked = Options();
  asked.width = 360;
  asked.height = 640;
  asked.size_given = true;
  RunScript(asked, {Do([&](SDL_Window* w) { SDL_GetWindowSize(w, &opened.width, &opened.height); })});
  EXPECT_EQ(opened.width, 360);
  EXPECT_EQ(opened.height, 640);
}

TEST_F(GameWindow, F11AndAltEnterSwitchFullScreenAndTheWindowComesBackWhereItWas) {
  StartGame();
  struct Seen {
    bool full;
    int w, h, game_w, game_h;
  };
  std::vector<Seen> seen;
  auto look = [&](SDL_Window* w) {
    Seen s{(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0, 0, 0, runtime->device().screen_width,
           runtime->device().screen_height};
    SDL_GetWindowSize(w, &s.w, &s.h);
    seen.push_back(s);
  };
  RunScript(Options(), {
      GameSceneRuns(5), Do(look),
      Do([](SDL_Window*) { PushKey(SDLK_F11); }), Turns(10), Do(look),
      Do([](SDL_Window*) { PushKey(SDLK_RETURN, KMOD_LALT); }), Turns(10), Do(look),
      Do([](SDL_Window*) { PushKey(SDLK_RETURN); }), Turns(5), Do(look),  // Enter alone is the game's
      Do([](SDL_Window*) { PushKey(SDLK_RETURN, KMOD_RALT); }), Turns(10), Do(look),
  });
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_FALSE(seen[0].full);
  EXPECT_EQ(seen[0].w, 540);
  EXPECT_EQ(seen[0].h, 960);
  // Full screen on the 16:9 desktop: the 9:16 game in the middle, as tall as the screen.
  EXPECT_TRUE(seen[1].full);
  EXPECT_EQ(seen[1].w, 1920);
  EXPECT_EQ(seen[1].h, 1080);
  EXPECT_EQ(seen[1].game_h, 1080);
  EXPECT_EQ(seen[1].game_w, 1080 * 9 / 16);
  // Back in its window, at its size.
  EXPECT_FALSE(seen[2].full);
  EXPECT_EQ(seen[2].w, 540);
  EXPECT_EQ(seen[2].h, 960);
  EXPECT_FALSE(seen[3].full);
  EXPECT_TRUE(seen[4].full);
  // It closed in full screen: the next start opens in full screen, with its window size kept.
  const auto kept = sdl::ReadWindowPlace(settings_file);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->fullscreen);
  EXPECT_EQ(kept->width, 540);
  EXPECT_EQ(kept->height, 960);
}

TEST_F(GameWindow, FullScreenFromTheCommandLine) {
  StartGame();
  bool full = false;
  int w = 0, h = 0;
  WindowOptions options = Options();
  options.fullscreen = true;
  RunScript(options, {GameSceneRuns(3), Do([&](SDL_Window* window) {
                        full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
                        SDL_GetWindowSize(window, &w, &h);
                      })});
  EXPECT_TRUE(full);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
}

TEST_F(GameWindow, AnAppTheSystemSendsToTheBackgroundPausesAndSavesAndComesBack) {
  ASSERT_FALSE(PlayedPastTheIntroduction(data.path()).empty());
  StartGame();
  auto push = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  };
  std::uint64_t paused_at = 0, paused_frames = 1;
  RunScript(Options(), {
      GameSceneRuns(5),
      Do([&](SDL_Window*) { push(SDL_APP_WILLENTERBACKGROUND); }),
      Logged("OnApplicationPause: True"),
      Do([&](SDL_Window*) { paused_at = runtime->time().frameCount; }),
      Turns(5),
      Do([&](SDL_Window*) { paused_frames = runtime->time().frameCount - paused_at; }),
      Do([&](SDL_Window*) { push(SDL_APP_DIDENTERFOREGROUND); }),
      Logged("OnApplicationPause: False"),
  });
  EXPECT_TRUE(script_finished);
  EXPECT_EQ(paused_frames, 0u);
  const std::vector<std::string> lines = runtime->log().Lines();
  const long paused = IndexOf(lines, "OnApplicationPause: True");
  EXPECT_GT(IndexOf(lines, "PlayerPrefs saved to disk", paused), paused);
}

/// The name of the renderer drawing `window`.
std::string RendererOf(SDL_Window* window) {
  SDL_RendererInfo info{};
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "";
}

TEST_F(GameWindow, DrawsInSoftwareWhereOpenGlIsOnlyASoftwareRasteriserUnlessGlIsAskedFor) {
  StartGame();
  std::string chosen;
  RunScript(Options(), {Do([&](SDL_Window* w) { chosen = RendererOf(w); })});
  // This X server has no graphics card: its OpenGL, when there is one, is Mesa's llvmpipe.
  EXPECT_EQ(chosen, "software");
  const bool had_gl = runtime->log().Contains("software rasteriser (");
  if (had_gl) {
    EXPECT_TRUE(runtime->log().Contains("--renderer gl keeps OpenGL"));
  }

  StartGame();
  WindowOptions gl = Options();
  gl.renderer = sdl::RendererChoice::kOpenGl;
  RunScript(gl, {Do([&](SDL_Window* w) { chosen = RendererOf(w); })});
  if (!had_gl) GTEST_SKIP() << "no OpenGL on this machine: SDL draws in software whatever is asked";
  EXPECT_EQ(chosen, "opengl");
}

TEST_F(GameWindow, EscapeIsTheBackKeyAndAQuittingGameEndsTheLoopWithItsSave) {
  ASSERT_FALSE(PlayedPastTheIntroduction(data.path()).empty());
  StartGame();
  bool back_seen = false;
  const int status = RunScript(Options(), {
      GameSceneRuns(5),
      Do([](SDL_Window*) { PushKey(SDLK_ESCAPE); }),
      [&](SDL_Window*) {
        back_seen = back_seen || runtime->input().GetKeyDown(Key::Back);
        return back_seen;
      },
      // The game asks to end, as its frame step does for the back key.
      Do([&](SDL_Window*) { runtime->device().quit_requested = true; }),
      Turns(600),  // the loop ends before this
  });
  EXPECT_TRUE(back_seen);
  EXPECT_FALSE(script_finished) << "the game's quit ended the loop, not the script";
  EXPECT_EQ(status, 0);
  const std::vector<std::string> lines = runtime->log().Lines();
  const long quit = IndexOf(lines, "OnApplicationQuit");
  ASSERT_GE(quit, 0);
  EXPECT_GT(IndexOf(lines, "PlayerPrefs saved to disk", quit), quit);
  EXPECT_TRUE(sdl::ReadWindowPlace(settings_file)) << "the window's place is kept on the game's own quit too";
}

/// Waits up to 30 s for `text` in the game's log; false when it never comes.
bool AwaitLog(const fs::path& log, const std::string& text) {
  for (int i = 0; i < 600; ++i) {
    if (Slurp(log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

/// Ends the game as the desktop asks a program to (SIGTERM); its exit status, or -1.
int Terminate(pid_t pid) {
  ::kill(pid, SIGTERM);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(GameWindow, TheGameOpensAtTheSizeItHadWhenItLastClosedAndKeepsItsDebugLinesInTheLog) {
  const fs::path log = data.path() / "game.log", err = data.path() / "stderr.txt";
  ASSERT_FALSE(PlayedPastTheIntroduction(data.path()).empty());
  // First start at a size of its own; SIGTERM closes it as the desktop would, with its save.
  pid_t game = StartGameProcess({"--data-dir", data.path().string(), "--screen", "600x820"}, config.path(), err);
  ASSERT_GT(game, 0);
  ASSERT_TRUE(AwaitLog(log, "start startline")) << Slurp(log);
  EXPECT_EQ(Terminate(game), 0);
  EXPECT_NE(Slurp(log).find("PlayerPrefs saved to disk"), std::string::npos);
  const auto kept = sdl::ReadWindowPlace(settings_file);
  ASSERT_TRUE(kept) << "no " << settings_file;
  EXPECT_EQ(kept->width, 600);
  EXPECT_EQ(kept->height, 820);
  EXPECT_EQ(Slurp(log).find("window: no icon"), std::string::npos) << "the window has the game's icon";
  EXPECT_EQ(Slurp(err).find("window: renderer"), std::string::npos) << "debug lines stay in the log: " << Slurp(err);
  EXPECT_NE(Slurp(log).find("window: renderer"), std::string::npos);

  // The next start, with no size asked for, opens at that size; --verbose shows the log's lines.
  fs::remove(log);
  game = StartGameProcess({"--data-dir", data.path().string(), "--verbose"}, config.path(), err);
  ASSERT_GT(game, 0);
  ASSERT_TRUE(AwaitLog(log, "start startline")) << Slurp(log);
  EXPECT_EQ(Terminate(game), 0);
  EXPECT_NE(Slurp(log).find("window: opens as it was left (600 x 820)"), std::string::npos) << Slurp(log);
  EXPECT_NE(Slurp(err).find("window: renderer"), std::string::npos) << "--verbose prints the log's lines";
}

/// The numbers of a "frame times (ms):" line, and the scene names that stand before them.
struct FrameTimes {
  std::vector<double> ms;
  std::vector<std::string> scenes;  // in the order they came, each with its first frame's index
  std::vector<std::size_t> first_of;
};
FrameTimes ParseFrameTimes(const std::string& out) {
  FrameTimes times;
  const std::string head = "frame times (ms):";
  const std::size_t at = out.find(head);
  if (at == std::string::npos) return times;
  std::istringstream words(out.substr(at + head.size(), out.find('\n', at) - at - head.size()));
  for (std::string word; words >> word;) {
    if (!word.empty() && word.back() == ':') {
      times.scenes.push_back(word.substr(0, word.size() - 1));
      times.first_of.push_back(times.ms.size());
    } else {
      times.ms.push_back(std::stod(word));
    }
  }
  return times;
}

TEST_F(GameWindow, AMeasuredStartTellsItsFirstFramesAndQuitsOnceTheFramesAskedForAreTimed) {
  StartGame();
  WindowOptions options;
  options.quit_after_first_frame_of = "GameScene";
  options.report_frame_times = 40;  // well past the game scene's first frame
  ::testing::internal::CaptureStdout();
  const int status = sdl::RunWindow(*runtime, options);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  const std::size_t first = out.find("first frame of the run (Loading) drawn ");
  const std::size_t game = out.find("first frame of GameScene drawn ");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(game, std::string::npos) << out;
  EXPECT_LT(first, game) << "the loading screen is drawn before the game scene";
  const FrameTimes times = ParseFrameTimes(out);
  ASSERT_EQ(times.ms.size(), 40u) << out;
  EXPECT_EQ(runtime->time().frameCount, 40u) << "the run ends with the last frame it was asked to time";
  ASSERT_EQ(times.scenes, (std::vector<std::string>{"Loading", "GameScene"})) << out;
  EXPECT_EQ(times.first_of[0], 0u);
  EXPECT_GT(times.first_of[1], 0u) << out;
  for (double ms : times.ms) EXPECT_GE(ms, 0.0) << out;

  // Without frames to time, the run ends at the game scene's first frame.
  StartGame();
  options.report_frame_times = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(sdl::RunWindow(*runtime, options), 0);
  const std::string short_out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(short_out.find("first frame of GameScene drawn "), std::string::npos) << short_out;
  EXPECT_EQ(short_out.find("frame times"), std::string::npos) << short_out;
  EXPECT_LT(runtime->time().frameCount, 40u) << "the run ends at the game scene's first frame";
}

TEST_F(GameWindow, TheLoadingScreenWaitingForTheCloudCopyIsHeldToTheFrameRateAfterItsFirstMoment) {
  // A new install whose player is signed in: the loading screen waits for the cloud read (here
  // three seconds), checking it once a second. It runs unpaced only for its first half second, so
  // waiting must not keep a processor busy drawing hundreds of frames a second.
  StartGame([] {
    game::SimulatedServices& services = game::SimulatedServices::Current();
    services.services_signin = true;
    services.services_read = "delay";
    services.services_read_delay = 3;
  });
  WindowOptions options = Options();
  options.unpaced_scene = "Loading";  // as the game's window runs it
  using Clock = std::chrono::steady_clock;
  Clock::time_point entered{};
  std::uint64_t frames_at_mark = 0, frames_at_end = 0;
  bool marked = false, ended = false;
  options.after_frame = [&](SDL_Window*) {
    if (runtime->scenes().activeSceneName() != "Loading") return !marked;  // the wait is over
    const Clock::time_point now = Clock::now();
    if (entered == Clock::time_point{}) entered = now;
    const double seconds = std::chrono::duration<double>(now - entered).count();
    if (!marked && seconds >= 0.6) {
      marked = true;
      frames_at_mark = runtime->time().frameCount;
    }
    if (marked && !ended && seconds >= 1.6) {
      ended = true;
      frames_at_end = runtime->time().frameCount;
      return false;
    }
    return true;
  };
  ASSERT_EQ(sdl::RunWindow(*runtime, options), 0);
  ASSERT_TRUE(ended) << "the loading screen waited a second past its unpaced moment";
  const std::uint64_t paced = frames_at_end - frames_at_mark;
  EXPECT_LE(paced, 70u) << "a second of the loading screen's frames while it waits";
  EXPECT_GE(paced, 5u) << "the loading screen went on drawing";
}

}  // namespace
}  // namespace engine::test
