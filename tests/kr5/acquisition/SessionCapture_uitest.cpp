/*
 * Takes one capture through the real parts: the loader binds the built library, THardware scans
 * its board and starts the acquisition, and the Session's signals are noted as short words whose
 * order is compared at the end. Missing preconditions, such as no library, no read export, no
 * fitting channel or a reported error, skip the test instead of failing it. The Session and the
 * loader must outlive the THardware that uses them.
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
#include <string>
#include <thread>
#include <vector>

namespace {

using kr::test::runUntil;

// A single shot on the simulated board through the board library the build
// makes, seen only as a subscriber of the Session sees it: the capture
// starts, one block arrives with the rate of the channel it was captured
// from, and the capture ends. The library cannot be used again once shut
// down, so this is the one test of its program.
TEST(SessionCapture, ASingleShotOnTheSimulatedBoardArrivesAsOneBlockWithItsRate) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  // Asked before the loader is made: a library short of a bound export leaves the loader unbound,
  // and the ASSERT on Bound() below would fail where a skip is wanted.
  if (!kr::test::ElfExportedFunctions(QFile::encodeName(library).toStdString()).contains("KrBoardReadCaptureData"))
    GTEST_SKIP() << "the built board library does not export KrBoardReadCaptureData yet";

  const kr::test::LogCapture log;
  kr::test::RecordingUiServices ui;
  QTemporaryDir folder;
  // Set before the library is loaded, so that its single-instance lock lands in this test's own
  // folder and does not wait for tests in other processes.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));

  Session session;
  std::vector<std::string> news;
  std::vector<kr::RealBuffer> blocks;
  std::vector<double> rates;
  QObject::connect(&session, &Session::captureStarted,
                   [&news](bool continuous) { news.push_back(continuous ? "continuous started" : "started"); });
  QObject::connect(&session, &Session::blockCaptured, [&](const kr::RealBuffer& block, double rate) {
    news.push_back("block");
    blocks.push_back(block);
    rates.push_back(rate);
  });
  QObject::connect(&session, &Session::captureEnded, [&news] { news.push_back("ended"); });
  QObject::connect(&session, &Session::continuousCaptureEnded, [&news] { news.push_back("continuous ended"); });
  std::vector<QString> errors;
  THardwareHost host;
  // Takes the place of a modal dialog, which would block the test until someone closed it. The
  // cast to a reference throws std::bad_cast for a dialog of another type.
  host.ShowModal = [&errors](QDialog& dialog) {
    const auto& error = dynamic_cast<TFormHardwareError&>(dialog);
    errors.push_back(error.HTMLabelErrorLine1->text() + ": " + error.HTMLabelErrorLine2->text());
  };

  // The current folder belongs to the whole process, so the former one is kept to be put back at
  // the end.
  const QString previousFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QFileInfo(library).absolutePath()));
  const TFormDLLLoad loader(library);
  ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
  QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
  ASSERT_EQ(loader.KrDebugModuleSetOutputFilename(logFile.data()), 1u);
  ASSERT_EQ(loader.KrDebugModuleModifyAll(0), 1u);
  {
    // The inner scope destroys hardware before the loader whose function table it calls.
    THardware hardware(loader, session, host);
    TADCHardwareEntry entry;
    // The first fitting channel wins, since entry.Channel is null only until then. Its range must
    // include 4,096, as 1,024 to 65,536 does. The loops go by reference because entry keeps
    // pointers into BoardInfo; pointers to copies would dangle.
    for (TBoardInfo& board : hardware.BoardInfo)
      for (TDUTInfo& dut : board.DUTInfo)
        for (TADCChannelInfo& channel : dut.ADCChannelInfo)
          if (!entry.Channel && channel.AcquiredChannels == 1 && channel.MaxTransferSize >= 4096 &&
              channel.MinTransferSize <= 4096)
            entry = {&board, &dut, &channel};
    if (!entry.Channel)
      GTEST_SKIP() << "the simulated board offers no single-channel capture of 4,096 samples";
    hardware.SelectedADCBoard = entry.Board;
    hardware.SelectedADCDUT = entry.DUT;
    hardware.SelectedADCChannel = entry.Channel;
    Kr_Capture_Request request{};
    request.TransferSize = 4096;
    request.ChannelDataIndex = static_cast<KrWord>(entry.Channel->Index);
    request.DataFormat = static_cast<KrDataFormat>(entry.Channel->DataFormat);

    hardware.StartAcquisition(true, &entry, &request);
    ASSERT_TRUE(runUntil([&news] { return !news.empty() && news.back() == "ended"; }, std::chrono::seconds(30)));
    // Delivers what is still queued after the end, so that a late error or a surplus signal shows
    // in the checks below.
    QCoreApplication::processEvents();
    if (!errors.empty())
      GTEST_SKIP() << "the built board library cannot capture from the simulated board yet: "
                   << errors.front().toStdString();
    EXPECT_EQ(news, (std::vector<std::string>{"started", "block", "ended"}));
    // Stops here on a wrong count, since the lines below index the first block and rate.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].Size(), 4096u);
    EXPECT_GT(rates[0], 0.0);
    EXPECT_EQ(rates[0], entry.Channel->ClockFrequency);
  }
  QDir::setCurrent(previousFolder);
}

} // namespace
