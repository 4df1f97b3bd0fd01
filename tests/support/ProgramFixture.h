#pragma once

#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/core/FormCodeSite.h"
#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kr::test {

// A data module on temporary data and program folders with a stand-in board
// library, a recording user interface and a clock that sleeps at once: what
// the program's windows stand on. The main window's and the message window's
// logging is switched on so a test can read their lines.
class ProgramFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv("KR5_DATA_DIR", folder.path().toUtf8());
    data = std::make_unique<TData>();
    // The main window's start asks nothing about automatic update checks.
    data->Persistence->UpdateInterval = 0;
    QFile config(FormCodeSite->ConfigFileName());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Objects]\r\nTFormMain=1\r\nTFormMessage=1\r\n");
  }
  void TearDown() override {
    data.reset();
    qunsetenv("KR5_DATA_DIR");
  }

  // Everything logged so far.
  QString logText() const {
    const QString logFolder = folder.path() + "/LogFiles/";
    const QStringList logs = QDir(logFolder).entryList({"LogFile_*.csl"});
    QFile file(logFolder + logs.value(0));
    return !logs.isEmpty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir folder;
  ProgramFolder program;
  ManualClock clock{std::chrono::system_clock::now()};
  FakeBoardLibrary library;
  RecordingUiServices ui;
  std::unique_ptr<TData> data;
};

} // namespace kr::test
