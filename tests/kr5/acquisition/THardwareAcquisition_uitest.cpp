#include "tests/kr5/acquisition/AcquisitionBench.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <latch>
#include <thread>

namespace {

class Acquisition : public AcquisitionBench {
protected:
  std::vector<std::string> captureCalls() const {
    return callsOf({"KrBoardWriteCaptureStart", "KrBoardReadCaptureData", "KrBoardWriteCaptureEnd"});
  }
};

TEST_F(Acquisition, ASingleShotDeliversOneWholeBlockAndThenFreesEverything) {
  scan(1); // two channels acquired together, 125 MHz
  hw->StartAcquisition(true, &entry, &request);
  EXPECT_TRUE(hw->CaptureInProgress);
  EXPECT_EQ(hw->BufferLength, 8192);

  ASSERT_TRUE(runUntil([this] { return ended == 1; }));
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"start 125000000", "data 8192", "stop"}));
  ASSERT_EQ(recorder.blocks.size(), 1u);
  EXPECT_EQ(recorder.blocks[0][0], sample(0, 0));
  EXPECT_EQ(recorder.blocks[0][8191], sample(0, 8191));
  EXPECT_EQ(captureCalls(),
            (std::vector<std::string>{"KrBoardWriteCaptureStart(0, 0)", "KrBoardReadCaptureData(0, 0, 8192)",
                                      "KrBoardWriteCaptureEnd(0, 0)"}));
  EXPECT_FALSE(hw->CaptureInProgress);
  EXPECT_FALSE(hw->ContinuousCapture);
  EXPECT_EQ(hw->BufferLength, 0);
  EXPECT_TRUE(shown.empty());
}

TEST_F(Acquisition, AFailingCaptureStartIsReportedOnceWithTheLibrarysText) {
  for (const bool singleShot : {true, false}) {
    SCOPED_TRACE(singleShot ? "single shot" : "continuous");
    scan();
    library.Returns<&KrBoardApi::KrBoardWriteCaptureStart>(0);
    library.ClearCalls();
    shown.clear();
    ended = 0;
    hw->StartAcquisition(singleShot, &entry, &request);
    ASSERT_TRUE(runUntil([this] { return ended == 1 && !shown.empty(); }));
    EXPECT_EQ(captureCalls(), std::vector<std::string>{"KrBoardWriteCaptureStart(0, 0)"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].line1, "KrBoardWriteCaptureStart");
    EXPECT_EQ(shown[0].line2, "FPGA did not configure");
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_FALSE(hw->CaptureInProgress);
    hw.reset();
  }
}

TEST_F(Acquisition, ContinuousBlocksArriveInOrderWithAtMostOneWaiting) {
  scan();
  std::atomic<int> startsTooEarly{0};
  std::atomic<int> starts{0};
  library.On<&KrBoardApi::KrBoardWriteCaptureStart>([&](KrHandle, KrHandle, Kr_Capture_Request*) -> KrBool {
    // Pass n starts while block n−1 may wait and block n−2 may still be on
    // its way through the link, never earlier.
    if (recorder.blockCount.load() < starts.load() - 2)
      ++startsTooEarly;
    ++starts;
    return 1;
  });
  hw->StartAcquisition(false, &entry, &request);
  EXPECT_TRUE(hw->ContinuousCapture);
  ASSERT_TRUE(runUntil([this] { return recorder.blockCount >= 20; }));
  hw->StopAcquisition();
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));

  EXPECT_EQ(startsTooEarly, 0);
  for (std::size_t pass = 0; pass < recorder.blocks.size(); ++pass) {
    ASSERT_EQ(recorder.blocks[pass].Size(), 4096u);
    EXPECT_EQ(recorder.blocks[pass][17], sample(static_cast<int>(pass), 17)) << "block " << pass;
  }
  // Every capture that was started was ended.
  EXPECT_EQ(library.CallsOf("KrBoardWriteCaptureStart").size(), library.CallsOf("KrBoardWriteCaptureEnd").size());
  EXPECT_EQ(blocksAtEnd, recorder.blockCount);
  EXPECT_FALSE(hw->CaptureInProgress);
}

// The read thread does not wait for the user-interface thread to process a
// block: while that thread is busy elsewhere, the first block is read and
// waits; the next pass begins only once it was taken, so no block is read
// behind the one waiting.
TEST_F(Acquisition, OneBlockIsReadWhileTheUserInterfaceIsBusyAndNoneBehindIt) {
  scan();
  hw->StartAcquisition(false, &entry, &request);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (reads.load() < 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(reads.load(), 1) << "the first capture waited for the user-interface thread";
  // Long enough for several passes of 1 ms pauses, had the thread gone on.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(reads.load(), 1) << "a block was read behind the one waiting";
  EXPECT_EQ(library.CallsOf("KrBoardWriteCaptureStart").size(), 1u) << "a pass began behind the block waiting";
  EXPECT_EQ(recorder.blockCount, 0);

  ASSERT_TRUE(runUntil([this] { return recorder.blockCount >= 6; }));
  hw->StopAcquisition();
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));
  for (std::size_t pass = 0; pass < recorder.blocks.size(); ++pass) {
    ASSERT_EQ(recorder.blocks[pass].Size(), 4096u);
    EXPECT_EQ(recorder.blocks[pass][4095], sample(static_cast<int>(pass), 4095)) << "block " << pass;
  }
  EXPECT_EQ(library.CallsOf("KrBoardWriteCaptureStart").size(), library.CallsOf("KrBoardWriteCaptureEnd").size());
}

// A block read while the channels still analyse the last one waits in the
// read thread, so every block is analysed and none pile up behind a slower
// analysis; it goes on once the last busy channel is done.
TEST_F(Acquisition, ABlockWaitsUntilNoChannelIsStillAnalysing) {
  scan();
  emit session.analysisBusyChanged(true);
  emit session.analysisBusyChanged(true);
  hw->StartAcquisition(false, &entry, &request);
  ASSERT_TRUE(runUntil([this] { return reads.load() == 1; }));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(recorder.blockCount, 0);
  EXPECT_EQ(reads.load(), 1) << "a block was read behind the one waiting";
  emit session.analysisBusyChanged(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.blockCount, 0) << "one channel is still analysing";
  emit session.analysisBusyChanged(false);
  ASSERT_TRUE(runUntil([this] { return recorder.blockCount >= 3; }));
  hw->StopAcquisition();
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));
  for (std::size_t pass = 0; pass < recorder.blocks.size(); ++pass)
    EXPECT_EQ(recorder.blocks[pass][17], sample(static_cast<int>(pass), 17)) << "block " << pass;
}

// A handled block that nothing holds any more may take a later block's
// values; one that something still holds is never written over.
TEST_F(Acquisition, ABlockStillHeldIsNeverWrittenOver) {
  scan();
  std::vector<double> firstValues, lastValues;
  std::vector<kr::RealBuffer> held; // every third block
  QObject::connect(&session, &Session::blockCaptured, [&](const kr::RealBuffer& block, double) {
    firstValues.push_back(block[17]);
    lastValues.push_back(block[4095]);
    if ((firstValues.size() - 1) % 3 == 0)
      held.push_back(block);
    recorder.blocks.clear();
  });
  hw->StartAcquisition(false, &entry, &request);
  ASSERT_TRUE(runUntil([this] { return recorder.blockCount >= 12; }));
  hw->StopAcquisition();
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));

  for (std::size_t pass = 0; pass < firstValues.size(); ++pass) {
    EXPECT_EQ(firstValues[pass], sample(static_cast<int>(pass), 17)) << "block " << pass;
    EXPECT_EQ(lastValues[pass], sample(static_cast<int>(pass), 4095)) << "block " << pass;
  }
  for (std::size_t i = 0; i < held.size(); ++i)
    EXPECT_EQ(held[i][17], sample(static_cast<int>(3 * i), 17)) << "held block " << i;
}

// The library writes its codes into the memory of the block handed over, a
// block given back or a new one; every block holds them as signed values,
// the extremes too, also after its length changed. Each pass starts only
// once the block before was handled and given back, so which block it
// reads into is known: the one before unless that one is still held.
TEST_F(Acquisition, EveryBlockHoldsTheLibrarysCodesWhateverMemoryItWasReadInto) {
  scan();
  const auto code = [](int pass, std::size_t position) {
    constexpr std::int32_t extremes[] = {INT32_MIN, -1, INT32_MAX, 0};
    if (position < std::size(extremes))
      return extremes[position];
    const auto value = static_cast<std::int32_t>(pass * 100000 + static_cast<int>(position));
    return position % 2 ? -value : value;
  };
  library.On<&KrBoardApi::KrBoardReadCaptureData>(
      [&](KrHandle, KrHandle, std::uint32_t* samples, KrWord length, std::uint32_t* done) -> KrBool {
        const int pass = reads++;
        for (KrWord i = 0; i < length; ++i)
          samples[i] = static_cast<std::uint32_t>(code(pass, i));
        *done = 1;
        return 1;
      });
  std::atomic<int> handled{0};
  library.On<&KrBoardApi::KrBoardWriteCaptureStart>([&, starts = 0](KrHandle, KrHandle, Kr_Capture_Request*) mutable {
    const int pass = starts++;
    for (int now = handled; now < pass; now = handled)
      handled.wait(now);
    return KrBool{1};
  });

  struct Seen {
    std::size_t size;
    const double* memory;
    bool codes;
  };
  std::vector<Seen> seen;
  std::vector<kr::RealBuffer> held;
  const auto isHeld = [](std::size_t pass) { return pass % 3 == 2; };
  // Longer, and no whole number of the chunks the thread widens at a time.
  Kr_Capture_Request longer = request;
  longer.TransferSize = 10007;
  QObject::connect(&session, &Session::blockCaptured, [&](const kr::RealBuffer& block, double) {
    const int pass = static_cast<int>(seen.size());
    bool codes = true;
    for (std::size_t i = 0; i < block.Size(); ++i)
      codes = codes && block[i] == static_cast<double>(code(pass, i));
    seen.push_back({block.Size(), block.Data(), codes});
    if (isHeld(seen.size() - 1))
      held.push_back(block);
    if (pass == 6)
      hw->CaptureParametersChanged(&longer);
    recorder.blocks.clear();
    // Counted once the block was given back, after this handler returned.
    QMetaObject::invokeMethod(
        &session,
        [&] {
          ++handled;
          handled.notify_all();
        },
        Qt::QueuedConnection);
  });
  hw->StartAcquisition(false, &entry, &request);
  ASSERT_TRUE(runUntil([&] { return seen.size() >= 12; }));
  handled = 1 << 30; // no pass waits any more
  handled.notify_all();
  hw->StopAcquisition();
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));

  EXPECT_EQ(seen.front().size, 4096u);
  EXPECT_EQ(seen.back().size, 10007u);
  int given = 0;
  for (std::size_t pass = 0; pass < seen.size(); ++pass) {
    SCOPED_TRACE("block " + std::to_string(pass));
    EXPECT_TRUE(seen[pass].codes);
    // A block of another length may come to lie where a freed one lay, so
    // only blocks of the same length tell.
    if (pass == 0 || seen[pass].size != seen[pass - 1].size)
      continue;
    const bool reused = seen[pass].memory == seen[pass - 1].memory;
    EXPECT_EQ(reused, !isHeld(pass - 1));
    given += reused;
  }
  EXPECT_GE(given, 4);
}

TEST_F(Acquisition, AFailedReadOrEndIsReportedOnceAndTheCaptureIsStillEnded) {
  struct Case {
    const char* call;
    KrBool read, end;
  };
  for (const Case& c : {Case{"KrBoardReadCaptureData", 0, 1}, Case{"KrBoardWriteCaptureEnd", 1, 0}}) {
    SCOPED_TRACE(c.call);
    scan();
    library.Returns<&KrBoardApi::KrBoardReadCaptureData>(c.read);
    library.Returns<&KrBoardApi::KrBoardWriteCaptureEnd>(c.end);
    library.ClearCalls();
    shown.clear();
    ended = 0;
    hw->StartAcquisition(false, &entry, &request);
    ASSERT_TRUE(runUntil([this] { return ended == 1; }));
    QCoreApplication::processEvents();

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].line1, c.call);
    EXPECT_EQ(captureCalls(),
              (std::vector<std::string>{"KrBoardWriteCaptureStart(0, 0)", "KrBoardReadCaptureData(0, 0, 4096)",
                                        "KrBoardWriteCaptureEnd(0, 0)"}));
    // The continuous acquisition is over: its buttons are released.
    const std::vector<std::string> calls = library.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "acquire stopped"), 1);
    EXPECT_FALSE(hw->CaptureInProgress);
    EXPECT_FALSE(hw->ContinuousCapture);
    EXPECT_TRUE(recorder.lines.empty());
    hw.reset();
  }
}

TEST_F(Acquisition, ANewTransferSizeReachesTheNextPassWithoutTheUserInterfaceWaiting) {
  scan();
  std::latch reading(1), release(1);
  std::atomic<bool> holdFirstRead{true};
  library.On<&KrBoardApi::KrBoardReadCaptureData>(
      [&](KrHandle, KrHandle, std::uint32_t* samples, KrWord length, std::uint32_t*) -> KrBool {
        const int pass = reads++;
        readLengths.push_back(length);
        if (holdFirstRead.exchange(false)) {
          reading.count_down();
          release.wait();
        }
        for (KrWord i = 0; i < length; ++i)
          samples[i] = static_cast<std::uint32_t>(pass * 100000 + static_cast<int>(i % 100000));
        return 1;
      });
  hw->StartAcquisition(false, &entry, &request);
  reading.wait();
  // The read thread is inside the library: the change is only handed over.
  Kr_Capture_Request bigger = request;
  bigger.TransferSize = 16384;
  hw->CaptureParametersChanged(&bigger);
  EXPECT_EQ(hw->BufferLength, 16384);
  release.count_down();

  ASSERT_TRUE(runUntil([this] { return recorder.blockCount >= 2; }));
  // Changed again while the second block is being handed over. The read
  // thread may have read a pass ahead at the size before; a later pass takes
  // the new one.
  Kr_Capture_Request smaller = request;
  smaller.TransferSize = 1024;
  hw->CaptureParametersChanged(&smaller);
  ASSERT_TRUE(runUntil([this] { return recorder.blocks.size() >= 3 && recorder.blocks.back().Size() == 1024u; }));
  hw->StopAcquisition();
  ASSERT_TRUE(runUntil([this] { return ended == 1; }));

  ASSERT_GE(recorder.blocks.size(), 3u);
  EXPECT_EQ(recorder.blocks[0].Size(), 4096u);
  EXPECT_EQ(recorder.blocks[1].Size(), 16384u);
  EXPECT_EQ(recorder.blocks.back().Size(), 1024u);
  EXPECT_EQ(recorder.blocks[1][16383], sample(1, 16383));
  EXPECT_EQ(readLengths[1], 16384u);
}

TEST_F(Acquisition, ChangesOutsideAnAcquisitionAndImpossibleBuffersChangeNothing) {
  scan(1);
  hw->CaptureParametersChanged(&request);
  EXPECT_EQ(hw->BufferLength, 0);

  // 2^30 samples of two channels: 2^31 samples, beyond a 32-bit count.
  request.TransferSize = 1u << 30;
  library.ClearCalls();
  hw->StartAcquisition(false, &entry, &request);
  EXPECT_TRUE(callsOf({"KrBoardWriteCaptureStart", "KrGetSamplingFrequency"}).empty());
  EXPECT_FALSE(hw->CaptureInProgress);
  EXPECT_FALSE(hw->ContinuousCapture);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains("2147483648")) << ui.boxes[0].text.toStdString();
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkError);
}

TEST_F(Acquisition, ADACTargetIsOnlyLogged) {
  scan();
  entry.DUT->Type = 0;
  library.ClearCalls();
  hw->StartAcquisition(true, &entry, &request);
  EXPECT_TRUE(library.Calls().empty());
  EXPECT_FALSE(hw->CaptureInProgress);
  EXPECT_EQ(hw->CaptureTarget, &entry);
  EXPECT_EQ(hardwareLines().filter("StartAcquisition called on DAC DUT!").size(), 1);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Acquisition, TheRateIsReadFromTheLibraryOnlyWhenAskedForAndItCanChange) {
  struct Case {
    const char* name;
    bool autoUpdate, changes;
    KrBool read;
    bool asked;
    long long rateSent;
    bool error;
  };
  const Case cases[] = {
      {"read", true, true, 1, true, 125000000, false},
      {"read fails", true, true, 0, true, 99000000, true},
      {"auto update off", false, true, 1, false, 99000000, false},
      {"rate does not change", true, false, 1, false, 99000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scan(1);
    entry.Channel->ClockFrequency = 99e6;
    entry.Channel->SamplingFreqChanges = c.changes;
    const bool autoUpdate = c.autoUpdate;
    hw->AutoUpdateSamplingRate = &autoUpdate;
    if (!c.read)
      library.Returns<&KrBoardApi::KrGetSamplingFrequency>(0);
    library.ClearCalls();
    recorder.lines.clear();
    ended = 0;
    const qsizetype linesBefore = log.text().size();
    hw->StartAcquisition(true, &entry, &request);
    ASSERT_TRUE(runUntil([this] { return ended == 1; }));

    EXPECT_EQ(library.CallsOf("KrGetSamplingFrequency").size(), c.asked ? 1u : 0u);
    ASSERT_FALSE(recorder.lines.empty());
    EXPECT_EQ(recorder.lines[0], "start " + std::to_string(c.rateSent));
    EXPECT_EQ(log.text().mid(linesBefore).contains("KrGetSamplingFrequency(0, 0) failed"), c.error);
    hw.reset();
  }
}

TEST_F(Acquisition, ClosingTheHardwareEndsTheAcquisitionBeforeTheBoardsAreClosed) {
  scan();
  hw->StartAcquisition(false, &entry, &request);
  ASSERT_TRUE(runUntil([this] { return recorder.blockCount >= 1; }));
  hw->CloseHardware();
  // Ended at once, not by a later message.
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(hw->CaptureInProgress);
  const std::vector<std::string> calls = library.Calls();
  const auto close = std::find(calls.begin(), calls.end(), "KrBoardClose(0)");
  ASSERT_NE(close, calls.end());
  EXPECT_EQ(std::find_if(close, calls.end(),
                         [](const std::string& call) {
                           return call.rfind("KrBoardW", 0) == 0 || call.rfind("KrBoardR", 0) == 0;
                         }),
            calls.end());
  const int delivered = recorder.blockCount;
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.blockCount, delivered);
}

} // namespace
