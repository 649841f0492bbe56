// Small helpers shared by the engine tests: a fresh process per test and a script that records
// what the engine called on it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine::test {

/// A fresh process for every test.
class EngineTest : public ::testing::Test {
 protected:
  Runtime runtime;
  HeadlessLoop loop{runtime};
  void Frames(int n) { loop.RunFrames(static_cast<std::uint64_t>(n)); }
};

/// Records every lifecycle call as "<label>.<call>" into a shared journal.
class Recorder : public Component {
  TW_COMPONENT(Recorder)
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label = "r";
  int updates = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnPointerDown() override { Note("Down"); }
  void OnPointerDrag() override { Note("Drag"); }
  void OnPointerUp() override { Note("Up"); }
  void OnPointerClick() override { Note("Click"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(label + "." + what);
  }
};

}  // namespace engine::test
