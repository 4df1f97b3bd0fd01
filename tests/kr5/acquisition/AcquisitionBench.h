#pragma once

#include "kr5/acquisition/TADCHardwareEntry.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleInput.h"
#include "tests/support/HardwareBench.h"
#include "tests/support/RunUntil.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// What the Session hands on, on the user-interface thread, as the data link
// takes it: each block as start (its rate), data and stop lines, and the
// blocks themselves.
class LinkRecorder : public kr::SampleInput {
public:
  void Start(double rate) override { lines.push_back("start " + std::to_string(static_cast<long long>(rate))); }
  void Data(const kr::RealBuffer& block) override {
    lines.push_back("data " + std::to_string(block.Size()));
    blocks.push_back(block);
    ++blockCount;
  }
  void Stop() override { lines.push_back("stop"); }

  std::vector<std::string> lines;
  std::vector<kr::RealBuffer> blocks;
  std::atomic<int> blockCount{0};
};

// A board manager on the fake library whose captured blocks the Session
// hands to a recorder. The fake's capture calls are scripted: each
// read fills the block with pass * 100000 + position, so a test can tell the
// blocks apart and see their order.
class AcquisitionBench : public HardwareBench {
protected:
  AcquisitionBench() {
    QObject::connect(&session, &Session::blockCaptured, [this](const kr::RealBuffer& block, double rate) {
      recorder.Start(rate);
      recorder.Data(block);
      recorder.Stop();
    });
    QObject::connect(&session, &Session::captureEnded, [this] {
      ++ended;
      blocksAtEnd = recorder.blockCount;
    });
    library.On<&KrBoardApi::KrBoardReadCaptureData>(
        [this](KrHandle, KrHandle, std::uint32_t* samples, KrWord length, std::uint32_t* done) -> KrBool {
          const int pass = reads++;
          readLengths.push_back(length);
          for (KrWord i = 0; i < length; ++i)
            samples[i] = static_cast<std::uint32_t>(pass * 100000 + static_cast<int>(i % 100000));
          *done = 1;
          return 1;
        });
  }
  ~AcquisitionBench() override { hw.reset(); }

  // Scans one board with the ADC DUT of adcBoard() and makes the entry of
  // its configuration config.
  void scan(std::size_t config = 0) {
    boards = std::make_unique<FakeBoardSet>(library, std::vector<FakeBoard>{adcBoard()});
    hw = std::make_unique<THardware>(library.Table(), session, host);
    hw->ReadThreadPause = std::chrono::milliseconds(1);
    TDUTInfo& dut = hw->BoardInfo[0].DUTInfo[0];
    entry = {&hw->BoardInfo[0], &dut, &dut.ADCChannelInfo[config]};
    hw->SelectedADCBoard = entry.Board;
    hw->SelectedADCDUT = entry.DUT;
    hw->SelectedADCChannel = entry.Channel;
    request = Kr_Capture_Request{};
    request.TransferSize = 4096;
    request.ChannelDataIndex = static_cast<KrWord>(entry.Channel->Index);
    request.DataFormat = KrOffsetBinaryFormat;
  }

  // Runs the user-interface thread's messages until done() holds or five
  // seconds passed; false on the time-out.
  static bool runUntil(const std::function<bool()>& done) { return kr::test::runUntil(done); }

  // The value a scripted read put at position of a block of pass.
  static double sample(int pass, std::size_t position) {
    return static_cast<double>(pass * 100000 + static_cast<int>(position % 100000));
  }

  std::unique_ptr<THardware> hw; // the real acquisition, not the recording one
  LinkRecorder recorder;
  std::unique_ptr<FakeBoardSet> boards;
  TADCHardwareEntry entry;
  Kr_Capture_Request request{};
  std::atomic<int> reads{0};
  std::vector<KrWord> readLengths; // written by the read thread between hand-overs
  int ended = 0;
  int blocksAtEnd = -1;
};
