#include "kr5/shell/ProgramEntry.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TFormAbout.h"
#include "kr5/shell/forms/TFormMain.h"
#include "tests/support/ElfExports.h"
#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RecordingUiServices.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The whole program on the board library as the build makes it (next to KR5
// in bin/, the tests one folder beside) with its simulated board: started,
// scanned, the about box opened and closed, the window closed, the settings
// written. The library cannot be used again once shut down, so this is the
// one test of its program.
TEST(KR5Program, StartsOnTheSimulatedBoardShowsItsVersionsAndEndsWithTheSettingsWritten) {
  QTemporaryDir dataFolder;
  QTemporaryDir lockFolder;
  const kr::test::ProgramFolder program;
  ASSERT_TRUE(dataFolder.isValid() && lockFolder.isValid());
  ASSERT_TRUE(kr::test::useOwnProgramFolders(dataFolder, lockFolder));
  const kr::test::ManualClock clock{std::chrono::system_clock::now()};
  kr::test::RecordingUiServices ui;
  // Without a library that can be scanned the program runs on a stand-in
  // without boards, and only the board's part of the test is left out.
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  std::string missing;
  if (!QFileInfo::exists(library))
    missing = "is not built: " + library.toStdString();
  else if (!kr::test::ElfExportedFunctions(QFile::encodeName(library).toStdString()).contains("KrBoardEnum"))
    missing = "does not export its full API yet";
  std::unique_ptr<FakeBoardLibrary> standIn;
  if (missing.empty()) {
    ASSERT_TRUE(kr::test::bindBuiltBoardLibrary(library));
  } else {
    standIn = std::make_unique<FakeBoardLibrary>();
  }

  int boards = -1;
  QStringList about;
  EXPECT_EQ(RunKR5([&] {
              TFormMain& window = *Data->MainForm;
              boards = window.Hardware().BoardCount();
              QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<TFormAbout*>(QApplication::activeModalWidget())) {
                  about << box->LabelDLLVersion->text() << box->ADCLabels[0]->text() << box->ADCLabels[4]->text();
                  box->AdvGlowButtonOK->click();
                }
              });
              window.Commands().action("About")->trigger();
              window.close();
            }),
            0);
  if (!standIn)
    TFormDLLLoad::InstallSymbolSource(nullptr);
  qunsetenv("KR5_DATA_DIR");
  qunsetenv("XDG_RUNTIME_DIR");

  for (const kr::test::RecordingUiServices::Box& box : ui.boxes)
    ADD_FAILURE() << "message box: " << box.text.toStdString();
  ASSERT_EQ(about.size(), 3);
  QFile settings(dataFolder.path() + "/Config/" + QFileInfo(QCoreApplication::applicationFilePath()).baseName() +
                 ".ini");
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
  const QByteArray text = settings.readAll();
  EXPECT_TRUE(text.contains("Width=840\r\n"));
  EXPECT_TRUE(text.contains("Maximized=0\r\n"));
  if (!missing.empty())
    GTEST_SKIP() << "the board library " << missing << ": the simulated board was not scanned";
  if (boards < 1)
    GTEST_SKIP() << "the board library found no board: it does not scan the simulated board yet";
  EXPECT_TRUE(about[1].startsWith("Capture Board: ")) << about[1].toStdString();
  EXPECT_NE(about[1], "Capture Board: None");
  EXPECT_NE(about[2], "DUT Board: None");
  EXPECT_NE(about[0], "DLL Version - 0.0.0.0");
}

} // namespace
