#include "kr5/core/CrossThreadQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One value of one producer: the producer and its running number.
using Stamp = std::pair<int, int>;

class CrossThreadQueueTest : public ::testing::Test {
protected:
  // Lets the event loop run until done holds.
  template <typename Done> static void pumpUntil(Done done) {
    while (!done())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  int argc = 1;
  char name[16] = "queue_test";
  char* argv[1] = {name};
  QCoreApplication app{argc, argv};
  const std::thread::id uiThread = std::this_thread::get_id();
};

TEST_F(CrossThreadQueueTest, ValuesOfRacingProducersAllArriveOnceInTheirOrderOnTheReceivingThread) {
  constexpr int kProducers = 4;
  constexpr int kEach = 2000;
  std::vector<std::vector<int>> received(kProducers);
  std::atomic<int> offThread{0};
  int count = 0;
  kr::CrossThreadQueue<Stamp> queue([&](Stamp stamp) {
    if (std::this_thread::get_id() != uiThread)
      ++offThread;
    received[static_cast<std::size_t>(stamp.first)].push_back(stamp.second);
    ++count;
  });
  std::latch go(kProducers);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p, sender = queue.sender()] {
      go.arrive_and_wait();
      for (int i = 0; i < kEach; ++i)
        EXPECT_TRUE(sender.push({p, i}));
    });
  // The receiving thread drains while the producers still push.
  pumpUntil([&] { return count == kProducers * kEach; });
  for (std::thread& producer : producers)
    producer.join();
  QCoreApplication::processEvents();

  EXPECT_EQ(count, kProducers * kEach);
  EXPECT_EQ(offThread, 0);
  std::vector<int> expected(kEach);
  for (int i = 0; i < kEach; ++i)
    expected[static_cast<std::size_t>(i)] = i;
  for (const std::vector<int>& values : received)
    EXPECT_EQ(values, expected);
}

TEST_F(CrossThreadQueueTest, AReceiverThatLetsEventsRunKeepsTheOrder) {
  std::vector<int> received;
  kr::CrossThreadQueue<int>* self = nullptr;
  kr::CrossThreadQueue<int> queue([&](int value) {
    received.push_back(value);
    if (value == 0) {
      // More news arrives while the first is handled, and the handler lets
      // the wake-up of that news run (as a modal dialog does).
      self->sender().push(2);
      QCoreApplication::processEvents();
      received.push_back(-1); // the end of the first value's handling
    }
  });
  self = &queue;
  queue.sender().push(0);
  queue.sender().push(1);
  EXPECT_TRUE(received.empty()); // nothing runs inside push
  QCoreApplication::processEvents();
  EXPECT_EQ(received, (std::vector<int>{0, 1, 2, -1}));
}

TEST_F(CrossThreadQueueTest, HeldValuesWaitUntilTheLastReleaseAndThenArriveFromTheEventLoop) {
  std::vector<int> received;
  kr::CrossThreadQueue<int> queue([&](int value) { received.push_back(value); });
  queue.hold();
  queue.hold();
  queue.sender().push(1);
  QCoreApplication::processEvents();
  queue.sender().push(2);
  queue.release();
  QCoreApplication::processEvents();
  EXPECT_TRUE(received.empty());
  queue.release();
  EXPECT_TRUE(received.empty()); // the release posts, it does not deliver
  QCoreApplication::processEvents();
  EXPECT_EQ(received, (std::vector<int>{1, 2}));
}

TEST_F(CrossThreadQueueTest, OnceTheReceiverIsGoneValuesAreDroppedAndPushSaysSo) {
  int received = 0;
  auto queue = std::make_unique<kr::CrossThreadQueue<int>>([&](int) { ++received; });
  const auto sender = queue->sender();
  EXPECT_TRUE(sender.push(1)); // waits, never delivered
  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0};
  std::latch pushing(1);
  std::thread producer([&, racing = queue->sender()] {
    pushing.count_down();
    while (!stop)
      accepted += racing.push(2) ? 1 : 0;
  });
  pushing.wait();
  queue.reset(); // while the producer pushes
  const int acceptedBefore = accepted;
  stop = true;
  producer.join();
  QCoreApplication::processEvents();

  EXPECT_EQ(received, 0);
  EXPECT_FALSE(sender.push(3));
  EXPECT_FALSE(kr::CrossThreadQueue<int>::Sender().push(4));
  EXPECT_LE(accepted - acceptedBefore, 1); // at most the push under way when the queue went
}

} // namespace
