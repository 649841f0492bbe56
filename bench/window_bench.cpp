// The game as a window shows it: frames of a trained player's full board drawn by the software
// renderer (15 slots full, ten motos running), the time from process start to the first drawn
// frame (the loading screen) and to the first drawn frame of the game scene, the slowest of a
// start's first frames, and the peak memory of window runs.
//  - StartToFirstFrame, StartToFirstGameFrame, StartSlowestFrame, WindowRunPeakMemory: spawned
//    game runs. Argument `display`: 0 draws offscreen (SDL's offscreen driver), 1 opens a real
//    window on the display the benchmark runs under (run it under `xvfb-run -a` for a virtual
//    one; skipped without a display). Argument `signin`: 1 signs in to the games service as a
//    window run does (the loading screen then waits for the cloud copy at its once-a-second
//    check), 0 has the sign-in fail.
//  - FullBoardFrame: a whole frame (the game's step, then drawing and presenting) of a board
//    whose running motos move; FullBoardDrawChanged: the drawing and presenting alone of such a
//    frame (the step outside the timing); FullBoardRedrawUnchanged: the same frame drawn again.
//
// Targets: a full-board frame whose content changed under 3 ms at 540 × 960 and under 8 ms at
// 1080 × 1920 in software, the first frame and the first game frame without sign-in under 200 ms
// at 540 × 960, none of a start's first 30 frames over 20 ms, a 1080 × 1920 run under 100 MB of
// resident memory.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "board/movement.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/backend/sdl/draw_list_renderer.h"
#include "engine/backend/sdl/text_renderer.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/path_component.h"
#include "engine/platform/build_config.h"
#include "engine/platform/secure_prefs.h"
#include "engine/render/frame_builder.h"
#include "scenes/scenes.h"
#include "counted_region.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(TW_SOURCE_DIR) / "assets";

// The full board: models on slots 1..15, the first ten running, every line unlocked.
constexpr int kModels[15] = {18, 19, 20, 21, 17, 16, 22, 15, 14, 13, 12, 11, 10, 9, 8};
constexpr int kRunning = 10;

/// Writes a trained player's saved game into `data_dir`.
void WriteFullBoard(const fs::path& data_dir) {
  fs::remove_all(data_dir);
  fs::create_directories(data_dir);
  engine::BuildConfig config = engine::BuildConfig::Load(kAssets);
  engine::SecurePrefs prefs(data_dir, std::string(engine::SecurePrefs::kDefaultFileName),
                            config.GetString("secure_store.password"), config.GetString("secure_store.salt"));
  std::string others;
  for (const char* g : {"Welcome", "Run", "Run5", "Sprint", "Sprint2", "Sprint5", "Merge", "Merge5", "Store",
                        "Store2", "Store5", "LastBuyed", "LastBuyed2", "LastBuyed5", "Wheels", "Wheels5", "Screws",
                        "Screws5", "Insects", "Insects2", "Insects5", "Turbo", "Turbo2", "Turbo5", "Menu", "Menu5",
                        "Garbage", "Mission", "Mission5", "Roulette", "Roulette5", "Meteorology", "Meteorology2",
                        "Meteorology5"})
    others += std::string("Guide") + g + ":1|";
  others += "ScrewsSave:1250|WheelsSave:86|Level:14|LevelProgress:0.65|UnlockMotos:22|LastBuyed:Moto20";
  std::string slot;
  for (int i = 1; i <= 15; ++i) {
    std::string n = std::to_string(i);
    slot += "Slot" + n + "Status:1|Slot" + n + "Moto:Moto" + std::to_string(kModels[i - 1]) + "|Slot" + n +
            "MotoRunning:" + (i <= kRunning ? "1" : "0") + "|";
  }
  for (int j = 1; j <= 10; ++j) slot += "Line" + std::to_string(j) + "Status:1|";
  slot.pop_back();
  std::string moto;
  for (int i = 1; i <= 42; ++i) moto += "Moto" + std::to_string(i) + "Status:" + (i <= 22 ? "1" : "0") + "|";
  moto.pop_back();
  prefs.SetString("others", others);
  prefs.SetString("slot", slot);
  prefs.SetString("moto", moto);
  prefs.Save();
}

// ---- spawned window runs (first: the bench is still small) --------------------------------------

struct RunResult {
  bool ok = false;
  double seconds = 0;       // from the spawn to the exit
  double first_drawn = 0;   // from the spawn to the game's word that its very first frame is drawn
  double first_frame = 0;   // from the spawn to the game's word that its first game frame is drawn
  double max_rss_mb = 0;
  std::vector<double> frame_ms;  // the first frames' times the game printed (--frame-times)
};

/// The numbers of the game's "frame times (ms):" line in `text` (the scene names left out).
std::vector<double> FrameTimesIn(const std::string& text) {
  std::vector<double> ms;
  const std::string head = "frame times (ms):";
  const std::size_t at = text.find(head);
  if (at == std::string::npos) return ms;
  const std::size_t end = text.find('\n', at);
  std::istringstream words(text.substr(at + head.size(), end == std::string::npos ? std::string::npos : end - at - head.size()));
  for (std::string word; words >> word;)
    if (word.back() != ':') ms.push_back(std::stod(word));
  return ms;
}

/// Runs the game with `args`, without a display (it draws offscreen) and without sound. The
/// peak memory the kernel reports for the child is at least the bench's own at the spawn, so the
/// spawned benchmarks run first, while the bench is small.
bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

RunResult RunGame(const std::vector<std::string>& args, bool on_display = false) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    const bool display = v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0;
    if ((display && !on_display) || v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("SDL_AUDIODRIVER=", 0) == 0)
      continue;
    env_strings.push_back(v);
  }
  env_strings.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> env;
  for (auto& v : env_strings) env.push_back(v.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_strings{TW_GAME_EXE};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  auto since_start = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, TW_GAME_EXE, &actions, nullptr, argv.data(), env.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
      if (result.first_drawn == 0 && text.find("first frame of the run") != std::string::npos)
        result.first_drawn = since_start();
      if (result.first_frame == 0 && text.find("first frame of GameScene") != std::string::npos)
        result.first_frame = since_start();
    }
    result.frame_ms = FrameTimesIn(text);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) == pid) {
      result.seconds = since_start();
      result.max_rss_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
      result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  close(out[0]);
  return result;
}

/// A measured start (--first-frame) of a fresh data folder (a first run) or a full board, on the
/// display or offscreen, signed in or not, timing `frames` first frames; false (the benchmark
/// skipped) when the game did not reach its game scene.
bool RunMeasuredStart(benchmark::State& state, bool full, bool on_display, bool signin, int frames, RunResult& run) {
  const fs::path data = fs::temp_directory_path() / (full ? "tw_bench_first_full" : "tw_bench_first_new");
  state.PauseTiming();
  if (full)
    WriteFullBoard(data);
  else
    fs::remove_all(data);
  state.ResumeTiming();
  std::vector<std::string> args{"--first-frame", "--data-dir", data.string()};
  if (frames > 0) {
    args.push_back("--frame-times");
    args.push_back(std::to_string(frames));
  }
  if (!signin) {
    args.push_back("--services-signin");
    args.push_back("fail");
  }
  if (on_display) args.push_back("--software");
  run = RunGame(args, on_display);
  if (!run.ok || run.first_frame == 0 || run.first_drawn == 0) {
    state.SkipWithError("the game did not reach its first frame");
    return false;
  }
  return true;
}

std::string StartLabel(bool full, bool on_display, bool signin) {
  return std::string(full ? "full board" : "first run") + (on_display ? ", software window" : ", offscreen") +
         (signin ? ", signed in" : ", no sign-in");
}

bool NeedsDisplay(benchmark::State& state, bool on_display) {
  if (on_display && !HaveDisplay()) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return true;
  }
  return false;
}

/// From spawning the game to its first drawn frame of the game scene (it quits right after), on
/// a fresh data folder (a first run) and on a full board.
void BM_StartToFirstGameFrame(benchmark::State& state) {
  const bool full = state.range(0) != 0, on_display = state.range(1) != 0, signin = state.range(2) != 0;
  if (NeedsDisplay(state, on_display)) return;
  double rss = 0;
  for (auto _ : state) {
    RunResult run;
    if (!RunMeasuredStart(state, full, on_display, signin, 0, run)) return;
    state.SetIterationTime(run.first_frame);
    rss = std::max(rss, run.max_rss_mb);
  }
  state.counters["max_rss_MB"] = rss;
  state.SetLabel(StartLabel(full, on_display, signin));
}
BENCHMARK(BM_StartToFirstGameFrame)
    ->ArgNames({"full", "display", "signin"})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

/// From spawning the game to its very first drawn frame, the loading screen: what the player
/// sees first.
void BM_StartToFirstFrame(benchmark::State& state) {
  const bool full = state.range(0) != 0, on_display = state.range(1) != 0;
  if (NeedsDisplay(state, on_display)) return;
  for (auto _ : state) {
    RunResult run;
    if (!RunMeasuredStart(state, full, on_display, false, 0, run)) return;
    state.SetIterationTime(run.first_drawn);
  }
  state.SetLabel(StartLabel(full, on_display, false));
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgNames({"full", "display"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

/// The slowest of a start's first 30 frames (a whole turn of the window's loop but its wait, as
/// the game times it), the loading screen's and the game scene's; counters: the very first
/// frame's time and the slowest of the others.
void BM_StartSlowestFrame(benchmark::State& state) {
  const bool full = state.range(0) != 0, on_display = state.range(1) != 0;
  if (NeedsDisplay(state, on_display)) return;
  constexpr int kFrames = 30;
  double first = 0, slowest_later = 0;
  for (auto _ : state) {
    RunResult run;
    if (!RunMeasuredStart(state, full, on_display, false, kFrames, run)) return;
    if (run.frame_ms.size() != kFrames) {
      state.SkipWithError("the game did not print its frame times");
      return;
    }
    state.SetIterationTime(*std::max_element(run.frame_ms.begin(), run.frame_ms.end()) / 1000.0);
    first = std::max(first, run.frame_ms.front());
    slowest_later = std::max(slowest_later, *std::max_element(run.frame_ms.begin() + 1, run.frame_ms.end()));
  }
  state.counters["first_frame_ms"] = first;
  state.counters["slowest_later_ms"] = slowest_later;
  state.SetLabel(StartLabel(full, on_display, false));
}
BENCHMARK(BM_StartSlowestFrame)
    ->ArgNames({"full", "display"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

/// Peak resident memory of a five-second window run on the full board and on a first run (the
/// introduction plays), ending with a screenshot; arguments: full board, window height (960:
/// 540 × 960, 1920: 1080 × 1920), on the display (see above).
void BM_WindowRunPeakMemory(benchmark::State& state) {
  const bool full = state.range(0) != 0;
  const int height = static_cast<int>(state.range(1));
  const bool on_display = state.range(2) != 0;
  if (on_display && !HaveDisplay()) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  const fs::path data = fs::temp_directory_path() / (full ? "tw_bench_rss_full" : "tw_bench_rss_new");
  const fs::path png = fs::temp_directory_path() / "tw_bench_rss.png";
  double rss = 0;
  for (auto _ : state) {
    if (full)
      WriteFullBoard(data);
    else
      fs::remove_all(data);
    std::vector<std::string> args{"--data-dir", data.string(), "--screenshot", png.string(), "--after", "5",
                                  "--screen", std::to_string(height * 9 / 16) + "x" + std::to_string(height)};
    if (on_display) args.push_back("--software");
    RunResult run = RunGame(args, on_display);
    if (!run.ok) {
      state.SkipWithError("the window run failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    rss = std::max(rss, run.max_rss_mb);
  }
  state.counters["max_rss_MB"] = rss;
  state.SetLabel(std::string(full ? "full board" : "first run") + (on_display ? ", software window" : ", offscreen"));
}
BENCHMARK(BM_WindowRunPeakMemory)
    ->ArgNames({"full", "height", "display"})
    ->Args({0, 960, 0})
    ->Args({1, 960, 0})
    ->Args({1, 1920, 0})
    ->Args({1, 960, 1})
    ->Args({1, 1920, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// ---- frames of the full board ------------------------------------------------------------------

/// The game on the full board, drawn into a software surface of the given size.
struct FullBoard {
  engine::Runtime runtime;
  engine::HeadlessLoop loop{runtime};
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<engine::sdl::DrawListRenderer> painter;
  bool ok = false;

  FullBoard(int width, int height) {
    const fs::path data = fs::temp_directory_path() / ("tw_bench_board_" + std::to_string(width));
    WriteFullBoard(data);
    engine::Runtime::MakeCurrent(&runtime);
    runtime.device().assets_dir = kAssets;
    runtime.device().data_dir = data;
    runtime.device().screen_width = width;
    runtime.device().screen_height = height;
    engine::sdl::InstallTextMeasurer(runtime);
    game::StartProcess(runtime);
    auto in_game = [&] { return runtime.scenes().activeSceneName() == "GameScene"; };
    if (!loop.RunUntil(in_game, 60 * 60)) return;
    loop.RunFrames(2);
    SpreadRunningMotos();
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return;
    painter = std::make_unique<engine::sdl::DrawListRenderer>(renderer, kAssets / "sprites", engine::sdl::SharedFonts());
    painter->SetTargetKept(true);  // as the software window's own pixels, the surface keeps what is painted
    for (int i = 0; i < 60; ++i) Frame();  // every picture and text rasterised once
    ok = true;
  }
  ~FullBoard() {
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  /// The restored copies all start where the board stood them: put them a tenth of a lap apart.
  void SpreadRunningMotos() {
    engine::GameObject* road = engine::GameObject::Find("RoadLine2");
    auto* path = road ? road->GetComponent<engine::PathCreator>() : nullptr;
    if (!path) return;
    for (int k = 0; k < kRunning; ++k) {
      for (engine::GameObject* copy : engine::GameObject::FindAll("Moto" + std::to_string(kModels[k]) + "(Clone)(Clone)")) {
        auto* movement = copy->GetComponent<game::Movement>();
        if (!movement) continue;
        const float t = 0.1f * static_cast<float>(k);
        copy->SetPosition(path->PointAt(t));
        movement->percentagePosition = t + 0.03f;
        movement->targetPosition = path->PointAt(t + 0.03f);
      }
    }
  }

  void Draw() {
    painter->Paint(engine::BuildDrawList(runtime));
    SDL_RenderPresent(renderer);
  }
  void Frame() {
    runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
    Draw();
  }
};

/// One whole frame: the game's step, then drawing and presenting.
void BM_FullBoardFrame(benchmark::State& state) {
  FullBoard board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!board.ok) {
    state.SkipWithError("the full board did not start");
    return;
  }
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) board.Frame();
  }
  state.counters["running"] = static_cast<double>(kRunning);
}
BENCHMARK(BM_FullBoardFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

/// Drawing and presenting alone of frames whose content changed (the running motos moved on):
/// the game's step runs outside the timing.
void BM_FullBoardDrawChanged(benchmark::State& state) {
  FullBoard board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!board.ok) {
    state.SkipWithError("the full board did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    board.runtime.RunFrame(engine::HeadlessLoop::kFrameSeconds);
    engine::DrawList list = engine::BuildDrawList(board.runtime);
    state.ResumeTiming();
    board.painter->Paint(list);
    SDL_RenderPresent(board.renderer);
  }
}
BENCHMARK(BM_FullBoardDrawChanged)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

/// The same frame drawn and presented again, unchanged (what the backdrop leaves to paint).
void BM_FullBoardRedrawUnchanged(benchmark::State& state) {
  FullBoard board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!board.ok) {
    state.SkipWithError("the full board did not start");
    return;
  }
  {
    bench::CountedRegion counted(state);
    for (auto _ : state) board.Draw();
  }
}
BENCHMARK(BM_FullBoardRedrawUnchanged)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
