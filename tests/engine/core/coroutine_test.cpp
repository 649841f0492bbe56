/*
 * Checks when each kind of coroutine wait resumes and what ends a routine early. The routines of
 * Waiter append words to its journal as they pass each point; a test starts them on the component,
 * steps the runtime with Frames and compares the journal with the words expected. A frame advances
 * unscaled time by a sixtieth of a second, so waits in seconds turn into exact frame counts. Where
 * the journal cannot show that a routine is gone, the scheduler's count does.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// A script whose routines write their progress into a journal.
class Waiter : public Component {
  TW_COMPONENT(Waiter)
 public:
  std::vector<std::string> journal;

  Routine GameSeconds(double s) {
    journal.push_back("begin");
    co_await WaitSeconds(s);
    journal.push_back("game");
  }
  Routine RealSeconds(double s) {
    co_await WaitRealtime(s);
    journal.push_back("real");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      journal.push_back("frame" + std::to_string(i));
    }
  }
  Routine Inner() {
    journal.push_back("inner-begin");
    co_await NextFrame();
    journal.push_back("inner-end");
  }
  Routine Outer() {
    journal.push_back("outer-begin");
    co_await Inner();
    journal.push_back("outer-end");
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      journal.push_back("tick");
    }
  }
  Routine DeactivatesItself() {
    co_await NextFrame();
    journal.push_back("before");
    gameObject()->SetActive(false);
    journal.push_back("after");  // the current step still runs to its next wait
    co_await NextFrame();
    journal.push_back("never");
  }
  // The predicate keeps the pointer and reads the bool through it at each check, so the caller's
  // flag must outlive the wait.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    journal.push_back("until");
  }
  Routine EndFrame() {
    co_await EndOfFrame();
    journal.push_back("end-of-frame");
  }
};

class Coroutines : public EngineTest {
 protected:
  // Made anew for each test, once the EngineTest base is constructed, so a test starts with an
  // empty journal.
  Waiter* w = GameObject::Create("W")->AddComponent<Waiter>();
};

TEST_F(Coroutines, StartRunsToTheFirstWait) {
  w->StartCoroutine(w->GameSeconds(1));
  EXPECT_THAT(w->journal, ElementsAre("begin"));
}

TEST_F(Coroutines, GameTimeWaitsFreezeWithTheTimeScaleRealTimeWaitsGoOn) {
  runtime.time().timeScale = 0;
  w->StartCoroutine(w->GameSeconds(0.5));
  w->StartCoroutine(w->RealSeconds(0.5));
  Frames(60);
  EXPECT_THAT(w->journal, ElementsAre("begin", "real"));
  runtime.time().timeScale = 1;
  // 29 frames give 29/60 = 0.483 s of game time, still short of 0.5; the 60 frames at scale 0
  // added nothing.
  Frames(29);
  EXPECT_THAT(w->journal, ElementsAre("begin", "real"));
  Frames(1);
  EXPECT_THAT(w->journal, ElementsAre("begin", "real", "game")) << "0.5 s is exactly 30 frames";
}

TEST_F(Coroutines, HalfTimeScaleDoublesAGameWait) {
  runtime.time().timeScale = 0.5;
  w->StartCoroutine(w->GameSeconds(1));
  // At half scale a frame adds 1/120 s, so the 1 s wait takes 120 frames; after 119 the journal
  // holds "begin" alone.
  Frames(119);
  EXPECT_EQ(w->journal.size(), 1u);
  Frames(1);
  EXPECT_EQ(w->journal.size(), 2u);
}

TEST_F(Coroutines, NextFrameResumesOncePerFrameAndNestedRoutinesResumeTheirCaller) {
  w->StartCoroutine(w->Frames(2));
  w->StartCoroutine(w->Outer());
  EXPECT_THAT(w->journal, ElementsAre("outer-begin", "inner-begin"));
  Frames(1);
  // Inner ends and Outer goes on within one frame: awaiting a nested routine costs its caller no
  // extra frame.
  EXPECT_THAT(w->journal, ElementsAre("outer-begin", "inner-begin", "frame0", "inner-end", "outer-end"));
  Frames(1);
  EXPECT_EQ(w->journal.back(), "frame1");
}

TEST_F(Coroutines, DeactivatingOrDestroyingTheObjectStopsRoutinesDisablingTheComponentDoesNot) {
  w->StartCoroutine(w->Forever());
  Frames(1);
  w->set_enabled(false);
  Frames(2);
  // One tick from the enabled frame plus two while disabled.
  EXPECT_EQ(std::count(w->journal.begin(), w->journal.end(), "tick"), 3) << "disabled: still running";
  w->gameObject()->SetActive(false);
  w->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(std::count(w->journal.begin(), w->journal.end(), "tick"), 3) << "deactivated: stopped for good";

  w->StartCoroutine(w->Forever());
  Frames(1);
  Destroy(w->gameObject());
  // A count of 1, not 2, also shows that the first Forever left the scheduler when the object was
  // deactivated.
  EXPECT_EQ(runtime.scheduler().Count(), 1u) << "still running until the end of the frame";
  Frames(1);
  EXPECT_EQ(runtime.scheduler().Count(), 0u);
}

TEST_F(Coroutines, ARoutineThatDeactivatesItsObjectFinishesItsStepAndStops) {
  w->StartCoroutine(w->DeactivatesItself());
  Frames(3);
  EXPECT_THAT(w->journal, ElementsAre("before", "after"));
  EXPECT_EQ(runtime.scheduler().Count(), 0u);
}

TEST_F(Coroutines, StopCoroutineAndStartOnInactiveObject) {
  RoutineId id = w->StartCoroutine(w->Forever());
  Frames(1);
  w->StopCoroutine(id);
  Frames(3);
  EXPECT_EQ(std::count(w->journal.begin(), w->journal.end(), "tick"), 1);
  w->gameObject()->SetActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(w->StartCoroutine(w->Forever()), 0u);
  EXPECT_TRUE(runtime.log().Contains("not started: the object is inactive"));
}

TEST_F(Coroutines, AThrowingRoutineEndsWithALogLineNamingItsComponent) {
  w->StartCoroutine(w->Throws());
  w->StartCoroutine(w->Forever());
  // Throws fails in the first of these frames; Forever must still tick in all three.
  Frames(3);
  EXPECT_TRUE(runtime.log().Contains("coroutine of Waiter on W ended by an exception: routine failed"));
  EXPECT_EQ(std::count(w->journal.begin(), w->journal.end(), "tick"), 3) << "the frame loop goes on";
  EXPECT_EQ(runtime.scheduler().Count(), 1u);
}

TEST_F(Coroutines, WaitUntilAndEndOfFrame) {
  bool flag = false;
  w->StartCoroutine(w->Until(&flag));
  Frames(5);
  EXPECT_TRUE(w->journal.empty());
  flag = true;
  Frames(1);
  EXPECT_THAT(w->journal, ElementsAre("until"));

  std::vector<std::string> order;
  int draw = runtime.AddSystem(FramePhase::Draw, [&](Runtime&) { order.push_back("draw"); });
  w->StartCoroutine(w->EndFrame());
  Frames(1);
  // The callback refers to the local vector, so it is removed before that vector goes out of
  // scope.
  runtime.RemoveSystem(draw);
  EXPECT_EQ(w->journal.back(), "end-of-frame");
  EXPECT_THAT(order, ElementsAre("draw"));
}

}  // namespace
}  // namespace engine::test
