/*
 * Runs the whole program once against the built board library and follows one capture from the
 * Alt+C key to an external tool started on its FFT data. The test first prepares temporary
 * folders, a tool list and the library binding, then acts inside the callback given to RunKR5, and
 * checks the results after RunKR5 has returned. What is seen during the run is copied into an
 * Outcome, which outlives the window and its plots. Where the library is missing, lacks its
 * capture export or finds no board, the test skips instead of failing.
 */
#include "kr5/shell/ProgramEntry.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/MainPlots.h"
#include "kr5/shell/forms/TFormMain.h"
#include "tests/support/ElfExports.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RecordingUiServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Carries values out of the running program. The defaults mark a run that did not get that far:
// boards starts at -1, and anything below 1 leads to the skip after the run.
struct Outcome {
  int boards = -1;
  bool fftShown = false;
  std::size_t samples = 0;
  bool toolOffered = false;
};

// The whole program on the simulated board: Alt+C, then the user's tool on
// the FFT plot it left. The library cannot be used again once shut down, so
// this is the one test of its program.
TEST(KR5QuickAccess, AltCCapturesIntoAnFFTPlotThatAnExternalToolReceives) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  // Reads the exported names from the library file itself, so a library without the capture
  // function skips here, before it is bound.
  if (!kr::test::ElfExportedFunctions(QFile::encodeName(library).toStdString()).contains("KrBoardReadCaptureData"))
    GTEST_SKIP() << "the built board library does not export its capture yet";
  QTemporaryDir dataFolder;
  QTemporaryDir lockFolder;
  const kr::test::ProgramFolder program;
  ASSERT_TRUE(dataFolder.isValid() && lockFolder.isValid());
  const QString quick = dataFolder.filePath("quick/");
  const QString toolData = dataFolder.filePath("tool/spectrum.txt");
  ASSERT_TRUE(QDir().mkpath(dataFolder.filePath("Config")));
  QFile tools(dataFolder.filePath("Config/ExternalTools.txt"));
  ASSERT_TRUE(tools.open(QIODevice::WriteOnly));
  // The test's own executable stands in as the tool, so the path surely exists. In the arguments,
  // ?DataFile? is to be replaced by the data path.
  tools.write(("Spectrum|" + QCoreApplication::applicationFilePath() + "|" + toolData + "|--in ?DataFile?|double|fft\n")
                  .toLocal8Bit());
  tools.close();
  ASSERT_TRUE(kr::test::useOwnProgramFolders(dataFolder, lockFolder));
  const kr::test::ManualClock clock{std::chrono::system_clock::now()};
  kr::test::RecordingUiServices ui;
  ui.startable = true;
  ASSERT_TRUE(kr::test::bindBuiltBoardLibrary(library));

  Outcome seen;
  EXPECT_EQ(RunKR5([&] {
              TFormMain& window = *Data->MainForm;
              seen.boards = window.Hardware().BoardCount();
              // Closing the window ends the run early. Without a board the test then skips; with a
              // board but no plot, samples stays 0 and the assertion on it fails.
              if (Data->PlotList.empty() || seen.boards < 1) {
                window.close();
                return;
              }
              Data->SetQuickAccessPath(quick);
              // The acquisition size is chosen while events are processed, so they are run until
              // the box has a selection; the deadline keeps a missing choice from hanging the
              // test.
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (Data->ADCPanel->AdvOfficeComboBoxAcquisitionSize->currentIndex() < 0 &&
                     std::chrono::steady_clock::now() < deadline)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
              // With a second plot open, the checks also settle where the capture goes: it is
              // looked for in the first plot of the list.
              window.Plots().CreateNewPlot(0);
              window.FormKeyDown(Qt::Key_C, Qt::AltModifier);
              TFormPlot& first = *Data->PlotList[0]->Plot;
              seen.fftShown = first.Action("ActionFFT")->isChecked();
              seen.samples = first.Channels[0]->RawData.Y.size();
              seen.toolOffered = window.MainMenuTools->menuAction()->isVisible();
              window.Plots().ActivateDock(window.Plots().DockOf(Data->PlotList[0]));
              for (QAction* entry : window.MainMenuTools->actions())
                if (entry->text() == "Spectrum")
                  entry->trigger();
              window.close();
            }),
            0);
  // These settings outlive the run, so they are undone before the assertions below can leave the
  // test early.
  TFormDLLLoad::InstallSymbolSource(nullptr);
  qunsetenv("KR5_DATA_DIR");
  qunsetenv("XDG_RUNTIME_DIR");

  for (const kr::test::RecordingUiServices::Box& box : ui.boxes)
    ADD_FAILURE() << "message box: " << box.text.toStdString();
  if (seen.boards < 1)
    GTEST_SKIP() << "the board library found no board: it does not scan the simulated board yet";
  ASSERT_GT(seen.samples, 0u);
  EXPECT_TRUE(seen.fftShown);
  EXPECT_TRUE(QFileInfo(quick + "FFTStats.txt").size() > 0);
  // The numeric dumps write only while their switch is on; it is off.
  EXPECT_FALSE(QFile::exists(quick + "Data.Dat"));
  EXPECT_TRUE(seen.toolOffered);
  ASSERT_EQ(ui.starts.size(), 1u);
  EXPECT_EQ(ui.starts[0].program, QCoreApplication::applicationFilePath());
  EXPECT_EQ(ui.starts[0].arguments, QStringList({"--in", toolData}));
  EXPECT_EQ(ui.starts[0].timeout, -1);
  QFile written(toolData);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = written.readAll().split('\n');
  // Splitting at each newline gives one piece more than there are lines, hence the -1. N real
  // samples give N / 2 + 1 bins, so 1024 samples would need 513 lines.
  EXPECT_EQ(static_cast<std::size_t>(lines.size() - 1), seen.samples / 2 + 1);
  EXPECT_TRUE(lines[0].endsWith('\r'));
}

} // namespace
