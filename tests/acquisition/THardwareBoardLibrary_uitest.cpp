#include "acquisition/TFormDLLLoad.h"
#include "acquisition/TFormHardwareError.h"
#include "acquisition/TFormMessageTarget.h"
#include "acquisition/THardware.h"
#include "tests/support/ElfExports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// KR5's board access on the board library as the build makes it (next to KR5
// in bin/, the tests one folder beside), with the simulated board: started
// as the data module starts it, scanned by the board manager, shut down by
// its destructor. The library cannot be used again once shut down, so this
// is the one test of its program.
TEST(THardwareOnTheBoardLibrary, StartsScansTheSimulatedBoardAndShutsDown) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  if (!kr::test::ElfExportedFunctions(QFile::encodeName(library).toStdString()).contains("KrBoardEnum"))
    GTEST_SKIP() << "the built board library does not export KrBoardEnum yet: it cannot be scanned";

  const kr::test::LogCapture log;
  kr::test::RecordingUiServices ui;
  QTemporaryDir folder;
  TFormMessageTarget target;
  std::vector<QString> errors;
  THardwareHost host;
  host.PostToMessageTarget = [&target](QEvent::Type message) {
    QCoreApplication::postEvent(&target, new QEvent(message));
    return true;
  };
  host.ShowModal = [&errors](QDialog& dialog) {
    const auto& error = dynamic_cast<TFormHardwareError&>(dialog);
    errors.push_back(error.HTMLabelErrorLine1->text() + " / " + error.HTMLabelErrorLine2->text());
  };

  const TFormDLLLoad loader(library);
  ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
  QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
  ASSERT_EQ(loader.KrDebugModuleSetOutputFilename(logFile.data()), 1u);
  ASSERT_EQ(loader.KrDebugModuleModifyAll(0), 1u); // starts the library's board handling
  {
    THardware hardware(loader, host);
    for (const QString& error : errors)
      ADD_FAILURE() << "hardware error: " << error.toStdString();
    ASSERT_EQ(hardware.BoardCount, 1);
    const TBoardInfo& board = hardware.BoardInfo[0];
    ASSERT_EQ(board.DeviceCount, 1);
    EXPECT_EQ(board.DUTInfo[0].Name, "Simulated");
    EXPECT_EQ(hardware.SelectedADCBoard, &board);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(THardware::Instance, nullptr);
  EXPECT_EQ(log.count("Timed out"), 0);
}

} // namespace
