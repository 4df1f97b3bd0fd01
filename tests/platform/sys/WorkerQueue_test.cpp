/*
 * Tests a queue that hands posted tasks in batches to one worker thread. The pass callback has to
 * run the tasks itself, and its return value says whether the worker goes on; an optional finish
 * callback runs as the worker ends. Events let the test thread wait for the worker, and plain data
 * written on the worker is read after stop() has returned.
 */
#include "platform/sys/Event.h"
#include "platform/sys/WorkerQueue.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kr::test::ManualClock;

// Records what the worker did, pass by pass.
struct Recorder {
  // Guards order and threads, which the tasks fill. finish_thread is written without it and may be
  // read only once the worker has ended.
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::atomic<int> idle_passes{0};
  std::atomic<int> finished{0};
  std::thread::id finish_thread;
  kr::Event idle;

  // The lambda captures this, so the recorder must outlive the queue. The tests declare it before
  // the queue, which makes it the later of the two to be destroyed.
  kr::WorkerQueue::Pass pass() {
    return [this](std::vector<kr::WorkerQueue::Task>& tasks) {
      if (tasks.empty()) {
        ++idle_passes;
        idle.set();
      }
      for (auto& task : tasks)
        task();
      return true;
    };
  }
  kr::WorkerQueue::Finish finish() {
    return [this] {
      finish_thread = std::this_thread::get_id();
      ++finished;
    };
  }
};

TEST(WorkerQueue, TasksRunOnTheOneWorkerInPostingOrder) {
  Recorder recorder;
  kr::WorkerQueue queue(10s, recorder.pass(), recorder.finish());
  // A post before start() is refused, not kept for later.
  EXPECT_FALSE(queue.post([] {})) << "no worker yet";
  queue.start();
  kr::Event done;
  constexpr int count = 200;
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(queue.post([&, i] {
      std::lock_guard lock(recorder.mutex);
      recorder.order.push_back(i);
      recorder.threads.push_back(std::this_thread::get_id());
      EXPECT_TRUE(queue.isWorkerThread());
      // With posting order kept, the other 199 tasks have run when the last one sets the event.
      if (i == count - 1)
        done.set();
    }));
  done.wait();
  EXPECT_FALSE(queue.isWorkerThread());
  queue.stop();

  // Stops the test if tasks are missing, as the loop below would index past the end.
  ASSERT_EQ(recorder.order.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(recorder.order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(recorder.threads[static_cast<std::size_t>(i)], recorder.threads[0]);
  }
  EXPECT_NE(recorder.threads[0], std::this_thread::get_id());
  EXPECT_EQ(recorder.finish_thread, recorder.threads[0]) << "finish runs on the worker";
  EXPECT_EQ(recorder.finished, 1);
}

TEST(WorkerQueue, IdlePassesComeEveryIntervalOfTheClock) {
  ManualClock clock;
  Recorder recorder;
  kr::WorkerQueue queue(500ms, recorder.pass());
  const auto start = clock.ticks();
  queue.start();
  for (int i = 0; i < 3; ++i)
    recorder.idle.wait();
  queue.stop();
  // Three waits of 500ms make at least 1500ms on the test clock. Both checks are lower bounds
  // because the worker may fit in another pass before stop() takes effect.
  EXPECT_GE(recorder.idle_passes, 3);
  EXPECT_GE(clock.ticks() - start, 3 * 500ms) << "each idle pass waited its interval on the test clock";
}

TEST(WorkerQueue, APassReturningFalseEndsTheWorkerAndLaterPostsAreRefused) {
  std::atomic<int> finished{0};
  std::atomic<int> ran{0};
  kr::Event ended;
  kr::WorkerQueue queue(
      10s,
      [&](std::vector<kr::WorkerQueue::Task>& tasks) {
        for (auto& task : tasks)
          task();
        ++ran;
        return false;
      },
      [&] {
        ++finished;
        ended.set();
      });
  queue.start();
  ASSERT_TRUE(queue.post([] {}));
  // finish sets this event after the pass has returned false, so the refusals below are checked
  // against a worker that is already ending.
  ended.wait();
  EXPECT_FALSE(queue.post([] {}));
  EXPECT_FALSE(queue.accepting());
  queue.stop();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(finished, 1);
}

TEST(WorkerQueue, StopFromInsideATaskDoesNotWaitForItself) {
  Recorder recorder;
  kr::WorkerQueue queue(10s, recorder.pass(), recorder.finish());
  queue.start();
  kr::Event asked;
  ASSERT_TRUE(queue.post([&] {
    // Called on the worker, stop() would deadlock if it joined its own thread. The second stop(),
    // on the test thread, can wait, so finished is compared after that one.
    queue.stop();
    asked.set();
  }));
  asked.wait();
  EXPECT_FALSE(queue.post([] {}));
  queue.stop();
  EXPECT_EQ(recorder.finished, 1);
}

TEST(WorkerQueue, AThrowingPassDoesNotEndTheWorker) {
  kr::Event second;
  int passes = 0;
  kr::WorkerQueue queue(10s, [&](std::vector<kr::WorkerQueue::Task>& tasks) -> bool {
    for (auto& task : tasks)
      task();
    // The task has already run when the first pass throws, so first is set and the test goes on to
    // post again. The second task can run only if the worker outlived the exception.
    if (++passes == 1)
      throw std::runtime_error("pass failed");
    return true;
  });
  queue.start();
  kr::Event first;
  ASSERT_TRUE(queue.post([&] { first.set(); }));
  first.wait();
  ASSERT_TRUE(queue.post([&] { second.set(); }));
  second.wait();
  queue.stop();
  EXPECT_EQ(passes, 2);
}

TEST(WorkerQueue, DestroyingAStartedQueueEndsItsWorker) {
  std::atomic<int> finished{0};
  {
    kr::WorkerQueue queue(
        10s, [](std::vector<kr::WorkerQueue::Task>&) { return true; }, [&] { ++finished; });
    queue.start();
  }
  // No stop() was called, so the destructor must have waited for the worker: the count is read
  // straight after it.
  EXPECT_EQ(finished, 1);
}

} // namespace
