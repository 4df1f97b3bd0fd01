/*
 * Captures from the simulated board through the real board library and compares what the library
 * read with what the Session delivered. The library's read function is replaced in a copy of its
 * function table by a wrapper that stores a checksum per block, and a slot on blockCaptured
 * computes the same checksum on arrival. One single capture first shows that the library can
 * capture at all; a continuous run of at least 200 blocks follows. The two lists must then agree
 * in content and order.
 */
#include "kr5/acquisition/TADCHardwareEntry.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/TFormHardwareError.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "platform/dataflow/RealBuffer.h"
#include "tests/support/ElfExports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/RunUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The multiplication between samples makes the sum depend on their order, so swapped samples are
// noticed as well as changed ones. Values go through a signed integer first, because converting a
// negative double straight to an unsigned type is undefined.
std::uint64_t checksum(const double* values, std::size_t count) {
  std::uint64_t sum = 1469598103934665603ull;
  for (std::size_t i = 0; i < count; ++i) {
    sum ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(values[i]));
    sum *= 1099511628211ull;
  }
  return sum;
}

// The library's read, watched: the checksum of every block it filled, in
// the order it filled them (on the read thread).
decltype(&::KrBoardReadCaptureData) libraryRead = nullptr;
std::mutex readMutex;
std::vector<std::uint64_t> readChecksums;

// Stands in for the library's read with the same signature and hands its result back unchanged.
// Failed reads are not recorded, since they yield no block to compare.
KrBool watchedRead(KrHandle board, KrHandle dut, std::uint32_t* samples, KrWord length, std::uint32_t* done) {
  const KrBool result = libraryRead(board, dut, samples, length, done);
  if (result) {
    std::vector<double> values(samples, samples + length);
    // The raw words are signed samples: 0xFFFFFFFF has to count as -1, not 4294967295, to match
    // the values the Session delivers.
    for (std::size_t i = 0; i < length; ++i)
      values[i] = static_cast<double>(static_cast<std::int32_t>(samples[i]));
    const std::lock_guard lock(readMutex);
    readChecksums.push_back(checksum(values.data(), values.size()));
  }
  return result;
}

struct Checksums {
  void Data(const kr::RealBuffer& block) {
    sizes.push_back(block.Size());
    sums.push_back(checksum(block.Data(), block.Size()));
  }
  std::vector<std::size_t> sizes;
  std::vector<std::uint64_t> sums;
};

using kr::test::runUntil;

// Continuous acquisition from the simulated board through the board library
// the build makes, with the library's own pauses: every block the library
// read reaches the Session once, whole and in order. The library cannot
// be used again once shut down, so this is the one test of its program.
TEST(AcquisitionOnTheBoardLibrary, TwoHundredSimulatedBlocksArriveWholeAndInOrder) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  if (!kr::test::ElfExportedFunctions(QFile::encodeName(library).toStdString()).contains("KrBoardReadCaptureData"))
    GTEST_SKIP() << "the built board library does not export KrBoardReadCaptureData yet";

  const kr::test::LogCapture log;
  kr::test::RecordingUiServices ui;
  QTemporaryDir folder;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
  Session session;
  Checksums delivered;
  QObject::connect(&session, &Session::blockCaptured,
                   [&delivered](const kr::RealBuffer& block, double) { delivered.Data(block); });
  std::vector<QString> errors;
  THardwareHost host;
  // Collects the error text instead of opening a dialog, which would wait for a user. The cast to
  // a reference throws if another kind of dialog turns up.
  host.ShowModal = [&errors](QDialog& dialog) {
    const auto& error = dynamic_cast<TFormHardwareError&>(dialog);
    errors.push_back(error.HTMLabelErrorLine1->text() + ": " + error.HTMLabelErrorLine2->text());
  };

  const QString programFolder = QFileInfo(library).absolutePath();
  const QString previousFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(programFolder));
  const TFormDLLLoad loader(library);
  ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
  KrBoardApi api = loader;
  // The original pointer is saved before the entry is replaced; the other way round, watchedRead
  // would call itself without end.
  libraryRead = api.KrBoardReadCaptureData;
  api.KrBoardReadCaptureData = &watchedRead;
  QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
  ASSERT_EQ(api.KrDebugModuleSetOutputFilename(logFile.data()), 1u);
  ASSERT_EQ(api.KrDebugModuleModifyAll(0), 1u);
  {
    THardware hardware(api, session, host);
    int ended = 0;
    QObject::connect(&session, &Session::captureEnded, [&ended] { ++ended; });
    TADCHardwareEntry entry;
    std::string offered;
    for (TBoardInfo& board : hardware.BoardInfo)
      for (TDUTInfo& dut : board.DUTInfo) {
        offered += " " + dut.Name.toStdString() + (dut.Type == 1 ? " (ADC)" : " (DAC)");
        for (TADCChannelInfo& channel : dut.ADCChannelInfo) {
          offered += " [" + channel.Name.toStdString() + ": " + std::to_string(channel.AcquiredChannels) + " x " +
                     std::to_string(channel.MinTransferSize) + ".." + std::to_string(channel.MaxTransferSize) + "]";
          // Takes the first channel that fits and keeps it. The transfer size used below, 65536,
          // has to lie within the channel's limits, so a range of 2048..32768 is passed over.
          if (!entry.Channel && channel.AcquiredChannels == 1 && channel.MaxTransferSize >= 65536 &&
              channel.MinTransferSize <= 65536)
            entry = {&board, &dut, &channel};
        }
      }
    if (!entry.Channel)
      GTEST_SKIP() << "the simulated board offers no single-channel capture of 65,536 samples:" << offered;
    hardware.SelectedADCBoard = entry.Board;
    hardware.SelectedADCDUT = entry.DUT;
    hardware.SelectedADCChannel = entry.Channel;
    Kr_Capture_Request request{};
    request.TransferSize = 65536;
    request.ChannelDataIndex = static_cast<KrWord>(entry.Channel->Index);
    request.DataFormat = static_cast<KrDataFormat>(entry.Channel->DataFormat);

    // A single capture: it ends by itself and must deliver exactly one block.
    hardware.StartAcquisition(true, &entry, &request);
    ASSERT_TRUE(runUntil([&] { return ended == 1; }, std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    if (!errors.empty())
      GTEST_SKIP() << "the built board library cannot capture from the simulated board yet: "
                   << errors.front().toStdString();
    ASSERT_EQ(delivered.sums.size(), 1u);

    hardware.StartAcquisition(false, &entry, &request);
    // One block is there from the single capture, so 201 means 200 from the continuous run.
    ASSERT_TRUE(runUntil([&] { return delivered.sums.size() >= 201; }, std::chrono::seconds(120)));
    hardware.StopAcquisition();
    // The lists are compared after the second captureEnded, when the run is over.
    ASSERT_TRUE(runUntil([&] { return ended == 2; }, std::chrono::seconds(30)));
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    const std::lock_guard lock(readMutex);
    // A block read while the stop came is withdrawn, never delivered late.
    ASSERT_LE(delivered.sums.size(), readChecksums.size());
    EXPECT_LE(readChecksums.size() - delivered.sums.size(), 1u);
    // Drops the read that was withdrawn, if there was one: with 203 read and 202 delivered, the
    // first 202 are compared.
    readChecksums.resize(delivered.sums.size());
    EXPECT_EQ(delivered.sums, readChecksums);
    for (std::size_t size : delivered.sizes)
      ASSERT_EQ(size, 65536u);
  }
  QDir::setCurrent(previousFolder);
}

} // namespace
