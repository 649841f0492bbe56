// Work that SDK listeners queue from their own threads runs on the main thread, once each, in the
// order each thread queued it, at the frame after it was queued. Run under the tsan preset too.
#include "engine/platform/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"

namespace {

TEST(MainThreadDispatcher, ActionsFromManyThreadsRunOnceEachOnTheMainThreadInTheirOrder) {
  engine::Runtime runtime;
  engine::Runtime* previous = engine::Runtime::MakeCurrent(&runtime);
  constexpr int kThreads = 8, kActions = 2000;
  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::vector<int>> ran(kThreads);  // touched on the main thread only
  std::atomic<int> off_main{0};
  std::atomic<int> started{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ++started;
      for (int i = 0; i < kActions; ++i)
        runtime.dispatcher().Enqueue([&, t, i] {
          if (std::this_thread::get_id() != main_thread) ++off_main;
          ran[t].push_back(i);
        });
    });
  // Frames run while the threads queue.
  while (started < kThreads || !runtime.dispatcher().Empty()) runtime.RunFrame(1.0 / 60);
  for (auto& thread : threads) thread.join();
  runtime.RunFrame(1.0 / 60);

  EXPECT_EQ(off_main.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(ran[t].size(), static_cast<std::size_t>(kActions)) << "thread " << t;
    for (int i = 0; i < kActions; ++i) ASSERT_EQ(ran[t][i], i) << "thread " << t;
  }
  EXPECT_TRUE(runtime.dispatcher().Empty());
  engine::Runtime::MakeCurrent(previous);
}

TEST(MainThreadDispatcher, AnActionQueuedWhileTheQueueRunsWaitsForTheNextFrame) {
  engine::Runtime runtime;
  engine::Runtime* previous = engine::Runtime::MakeCurrent(&runtime);
  int first = 0, second = 0;
  runtime.dispatcher().Enqueue([&] {
    ++first;
    runtime.dispatcher().Enqueue([&] { ++second; });
  });
  runtime.RunFrame(1.0 / 60);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  runtime.RunFrame(1.0 / 60);
  EXPECT_EQ(second, 1);
  engine::Runtime::MakeCurrent(previous);
}

}  // namespace
