// Test helpers for the timed events: a trained player's game whose event timer stays quiet, so a
// test starts the waves and the weather it wants itself, and the main screen of a player whose
// every control is shown, on a screen of a given size, to check what the controls cover.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/board_game.h"
#include "engine/render/camera.h"

namespace game::testing {

/// The guide steps that show the controls the trained players of these tests do not need.
inline const std::string kEveryOtherControl = "GuideWheels:1|GuideScrews:1|GuideMission:1|GuideRoulette:1|UnlockMotos:15";

/// A phone, a tall phone and a tablet.
inline constexpr const char* kScreens[] = {"1080x1920", "1080x2340", "1536x2048"};

/// A game of `records` in which no timed event comes by itself.
struct QuietEventsGame {
  explicit QuietEventsGame(Records records) : game(std::move(records)) {
    if (!game.ready()) return;
    game.game()->timers.next_insect = 1 << 30;
    game.Frames(1);
  }
  GameState& state() { return *game.game(); }
  double now() { return game.runtime().time().time; }
  /// Frames until `done` or `seconds` have passed; false when it timed out.
  template <class Done>
  bool Until(Done done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      game.Frames(1);
    }
    return done();
  }

  BoardGame game;
};

/// The main screen of a player with the "others" record `others`, on a screen of `screen`
/// ("1080x2340") pixels.
struct MainScreenOn {
  MainScreenOn(const std::string& screen, const std::string& others) {
    WriteRecords(dir.path(), {{"others", others}});
    process = std::make_unique<GameProcess>(dir.path());
    process->runtime().device().screen_width = std::stoi(screen.substr(0, screen.find('x')));
    process->runtime().device().screen_height = std::stoi(screen.substr(screen.find('x') + 1));
    booted = process->Boot();
    if (booted) process->RunFrames(2);
  }
  /// A tap at world point `at` would be the interface's.
  bool UnderInterface(engine::Vec3 at) {
    return process->runtime().input().IsScreenPointOverUI(engine::Camera::main()->WorldToScreenPoint(at).xy());
  }

  TempDir dir;
  std::unique_ptr<GameProcess> process;
  bool booted = false;
};

}  // namespace game::testing
