#include "kr5/shell/ProgramEntry.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormMain.h"
#include "platform/plot/PlotTrace.h"
#include "tests/support/ElfExports.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RecordingUiServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

// What the user sees after one acquisition into an FFT plot.
struct Outcome {
  int boards = -1;
  bool hardwareIsSource = false;
  bool acquireOffered = false;
  std::size_t samples = 0;
  std::size_t points = 0;
  TFFTStatistics stats{};
  bool readoutsShown = false;
  std::size_t otherSamples = 0;
};

// The whole program on the board library the build makes, with its
// simulated board: the first plot switched to FFT, one acquisition, and the
// block analysed in the plot's first channel. The library cannot be used
// again once shut down, so this is the one test of its program.
TEST(KR5Capture, OneAcquisitionFromTheSimulatedBoardIsAnalysedInAnFFTPlot) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  if (!kr::test::ElfExportedFunctions(QFile::encodeName(library).toStdString()).contains("KrBoardReadCaptureData"))
    GTEST_SKIP() << "the built board library does not export its capture yet";
  QTemporaryDir dataFolder;
  QTemporaryDir lockFolder;
  const kr::test::ProgramFolder program;
  ASSERT_TRUE(dataFolder.isValid() && lockFolder.isValid());
  ASSERT_TRUE(kr::test::useOwnProgramFolders(dataFolder, lockFolder));
  const kr::test::ManualClock clock{std::chrono::system_clock::now()};
  kr::test::RecordingUiServices ui;
  ASSERT_TRUE(kr::test::bindBuiltBoardLibrary(library));

  Outcome seen;
  EXPECT_EQ(RunKR5([&] {
              TFormMain& window = *Data->MainForm;
              seen.boards = window.Hardware().BoardCount();
              if (Data->PlotList.empty() || seen.boards < 1) {
                window.close();
                return;
              }
              seen.hardwareIsSource = Data->DataLink->DataSource == ssADC;
              seen.acquireOffered = window.Commands().action("Acquire")->isEnabled();
              // The capture panel chooses its channel and size a moment after
              // the start.
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (Data->ADCPanel->AdvOfficeComboBoxAcquisitionSize->currentIndex() < 0 &&
                     std::chrono::steady_clock::now() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
              TFormPlot& plot = *Data->PlotList[0]->Plot;
              plot.Action("ActionFFT")->trigger();
              window.Commands().action("Acquire")->trigger();
              const TFormPlotChannel& channel = *plot.Channels[0];
              seen.samples = channel.RawData.Y.size();
              seen.points = channel.PlotChannel->Count();
              seen.stats = channel.FFTStatistics;
              seen.readoutsShown = plot.Readouts->FFTShown;
              seen.otherSamples = plot.Channels[1]->RawData.Y.size();
              window.close();
            }),
            0);
  TFormDLLLoad::InstallSymbolSource(nullptr);
  qunsetenv("KR5_DATA_DIR");
  qunsetenv("XDG_RUNTIME_DIR");

  for (const kr::test::RecordingUiServices::Box& box : ui.boxes)
    ADD_FAILURE() << "message box: " << box.text.toStdString();
  if (seen.boards < 1)
    GTEST_SKIP() << "the board library found no board: it does not scan the simulated board yet";
  EXPECT_TRUE(seen.hardwareIsSource);
  EXPECT_TRUE(seen.acquireOffered);
  ASSERT_GT(seen.samples, 0u);
  EXPECT_EQ(seen.points, seen.samples / 2 + 1);
  EXPECT_EQ(seen.otherSamples, 0u);
  EXPECT_TRUE(seen.readoutsShown);
  // The simulated board sends noise, so only that the one-tone figures were
  // worked out is certain: a fundamental found, finite ratios.
  EXPECT_GT(seen.stats.FundamentalFrequency, 0.0);
  EXPECT_TRUE(std::isfinite(seen.stats.FundamentalAmplitude));
  for (const double figure : {seen.stats.SNR, seen.stats.SINAD, seen.stats.ENOB})
    EXPECT_TRUE(std::isfinite(figure));
}

} // namespace
