#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/TFormHardwareError.h"
#include "kr5/acquisition/TFormMessageTarget.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "tests/support/ElfExports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The DUT name the simulated board reports: the first word of the DUT
// description in the image directory's simulator document, "Simulated" when
// it gives none.
QString simulatedDUTName(const QString& imageDirectory) {
  QFile document(imageDirectory + "/scripts/__sim.xml");
  if (document.open(QIODevice::ReadOnly)) {
    const QRegularExpressionMatch description =
        QRegularExpression(R"(dut_desc\s*=\s*"([^"\s]*))").match(QString::fromUtf8(document.readAll()));
    if (description.hasMatch())
      return description.captured(1);
  }
  return "Simulated";
}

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
  // The library's single-instance lock goes into this test's own folder, so
  // tests running beside it in other processes do not wait for each other.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
  Session session;
  TFormMessageTarget target(session);
  std::vector<QString> errors;
  QString refused; // an operation the library does not offer yet
  THardwareHost host;
  host.ShowModal = [&errors, &refused](QDialog& dialog) {
    const auto& error = dynamic_cast<TFormHardwareError&>(dialog);
    const QString libraryText = error.HTMLabelErrorLine2->text();
    if (libraryText.endsWith(" is not available on this board"))
      refused = libraryText;
    else
      errors.push_back(error.HTMLabelErrorLine1->text() + " / " + libraryText);
  };

  // The library's default image directory is the "hardware" folder beside it.
  const QString programFolder = QFileInfo(library).absolutePath();
  const TFormDLLLoad loader(library);
  ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
  QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
  ASSERT_EQ(loader.KrDebugModuleSetOutputFilename(logFile.data()), 1u);
  ASSERT_EQ(loader.KrDebugModuleModifyAll(0), 1u); // starts the library's board handling
  {
    THardware hardware(loader, session, host);
    // The board is found and opened before any refusal.
    ASSERT_EQ(hardware.BoardCount, 1);
    if (!refused.isEmpty())
      GTEST_SKIP() << "the built board library cannot scan the simulated board yet: " << refused.toStdString();
    for (const QString& error : errors)
      ADD_FAILURE() << "hardware error: " << error.toStdString();
    const TBoardInfo& board = hardware.BoardInfo[0];
    ASSERT_EQ(board.DeviceCount, 1);
    EXPECT_EQ(board.DUTInfo[0].Name, simulatedDUTName(programFolder + "/hardware"));
    EXPECT_EQ(hardware.SelectedADCBoard, &board);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(THardware::Instance, nullptr);
  EXPECT_EQ(log.count("Timed out"), 0);
}

} // namespace
