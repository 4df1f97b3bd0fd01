#include "tests/kr5/acquisition/AcquisitionBench.h"

#include <random>

namespace {

class AcquisitionStop : public AcquisitionBench {};

// Stops continuous acquisitions at random moments: before the first pass,
// inside the library's calls, during a hand-over, in a pause. Every run must
// end (no deadlock), without a capture left started, without a pass begun
// after the stop other than the one under way, and without a block after the
// end was announced.
TEST_F(AcquisitionStop, StoppingAtAnyMomentEndsTheRunCleanly) {
  scan();
  request.TransferSize = 1024;
  std::atomic<int> starts{0}, ends{0};
  library.On<&KrBoardApi::KrBoardWriteCaptureStart>([&](KrHandle, KrHandle, Kr_Capture_Request*) -> KrBool {
    ++starts;
    return 1;
  });
  library.On<&KrBoardApi::KrBoardWriteCaptureEnd>([&](KrHandle, KrHandle) -> KrBool {
    ++ends;
    return 1;
  });
  std::mt19937 random(25);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  for (int run = 0; run < 1000; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ended = 0;
    hw->StartAcquisition(false, &entry, &request);
    const auto stopAt = std::chrono::steady_clock::now() + std::chrono::microseconds(delayMicroseconds(random));
    while (std::chrono::steady_clock::now() < stopAt)
      QCoreApplication::processEvents();
    if (run % 7 == 0) {
      Kr_Capture_Request changed = request;
      changed.TransferSize = 512 + 512 * static_cast<KrWord>(run % 3);
      hw->CaptureParametersChanged(&changed);
    }
    const int startsAtStop = starts;
    hw->StopAcquisition();
    ASSERT_TRUE(runUntil([this] { return ended == 1; })) << "the run did not end";
    // The read thread is not held by the user-interface thread: between the
    // count and the stop it may finish the pass under way, or begin one more
    // when no block waits. That pass's block then waits, and no pass begins
    // behind it.
    EXPECT_LE(starts - startsAtStop, 1);
    EXPECT_EQ(starts, ends);
    const int delivered = recorder.blockCount;
    EXPECT_EQ(blocksAtEnd, delivered);
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.blockCount, delivered) << "a block arrived after the end";
    EXPECT_FALSE(hw->CaptureInProgress);
  }
  EXPECT_GT(recorder.blockCount, 0);
}

} // namespace
