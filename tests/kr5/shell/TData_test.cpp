/*
 * Builds the data module TData in a temporary data folder and checks what it leaves behind, from
 * its start to its shutdown. The fixture sets KR5_DATA_DIR before a test constructs the module,
 * because the constructor takes its data paths from there. Tests first place the files or the fake
 * board library they need, then construct the module and read back its fields, the disk, the
 * recorded library calls or the log. Destruction is part of what is tested: settings are written,
 * the loggers go in a fixed order and the globals become null.
 */
#include "kr5/shell/TData.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/FormCodeSite.h"
#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class TDataTest : public ::testing::Test {
protected:
  // Sets the environment but leaves data null, so that a test can still put files in the folder
  // that the constructor will read.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv("KR5_DATA_DIR", folder.path().toUtf8());
  }
  // The module goes while the variable and the folder still exist, so whatever it writes on
  // shutdown lands in the temporary folder.
  void TearDown() override {
    data.reset();
    qunsetenv("KR5_DATA_DIR");
  }
  QString dataPath() const { return folder.path() + '/'; }
  // Gives the first log file's text, or an empty string if there is none or it cannot be opened; a
  // search for expected text then fails instead of crashing.
  QString logText() const {
    const QStringList logs = QDir(dataPath() + "LogFiles").entryList({"LogFile_*.csl"});
    if (logs.isEmpty())
      return QString();
    QFile file(dataPath() + "LogFiles/" + logs.first());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Members are destroyed in reverse order, so the clock and both folders outlive the module
  // declared last.
  kr::test::ManualClock clock{kr::test::ManualClock::localTime(2026, 12, 17, 9, 30)};
  QTemporaryDir folder;
  kr::test::ProgramFolder program;
  std::unique_ptr<TData> data;
};

// With an empty override the program's file name is cut off, so /opt/Kestrion5/KR5 gives
// /opt/Kestrion5/. An override wins and gains a slash if it lacks one.
TEST(TDataProgramFolder, IsTheRunningProgramsUnlessOverridden) {
  const std::pair<QString, QString> cases[] = {
      {"", "/opt/Kestrion5/"}, {"/tmp/kr", "/tmp/kr/"}, {"/tmp/kr/", "/tmp/kr/"}};
  for (const auto& [given, folder] : cases)
    EXPECT_EQ(TData::ProgramFolderFor("/opt/Kestrion5/KR5", given), folder) << given.toStdString();
}

// The last folder of the program path is carried over: /opt/kr5-beta/ ends up as kr5-beta/Data/
// below the documents. A program in the root has no such folder and gets a fixed name without
// Data/. An override beats both.
TEST(TDataFolder, FollowsTheProgramsFolderUnlessOverridden) {
  struct Case {
    const char* program;
    const char* documents;
    const char* overridden;
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/Tarvex/Kestrion5/", "/home/ann/Documents", "", "/home/ann/Documents/Tarvex/Kestrion5/Data/"},
      {"/opt/kr5-beta/", "/home/ann/Documents/", "", "/home/ann/Documents/Tarvex/kr5-beta/Data/"},
      {"/", "/home/ann/Documents", "", "/home/ann/Documents/Tarvex/Kestrion5/"},
      {"/opt/Tarvex/Kestrion5/", "/home/ann/Documents", "/tmp/kr5data", "/tmp/kr5data/"},
      {"/", "/home/ann/Documents", "/tmp/kr5data/", "/tmp/kr5data/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TData::DataFolderFor(c.program, c.documents, c.overridden), c.expected)
        << c.program << " " << c.overridden;
}

TEST_F(TDataTest, StartMakesTheFoldersAndNamesTheFiles) {
  const FakeBoardLibrary library;
  data = std::make_unique<TData>();
  EXPECT_EQ(Data, data.get());
  EXPECT_EQ(data->DataPath, dataPath());
  EXPECT_EQ(data->ProgramPath, program.path());
  const QString d = dataPath();
  // Pairs each field with its expected folder, so the loop can check the stored text and the
  // folder on disk together.
  const std::pair<QString, QString> created[] = {
      {data->DataPath, d},
      {data->PlotPath, d + "PlotData/"},
      {data->ChannelPath, d + "ChannelData/"},
      {data->ConfigPath, d + "Config/"},
      {data->LogPath, d + "LogFiles/"},
      {data->ImagePath, d + "Images/"},
      {data->ExportPath, d + "Exports/"},
      {data->ImportPath, d + "Imports/"},
      {data->SigGenPath, d + "SigGenData/"},
      {data->DataDumpPath, d + "DataDumps/"},
  };
  for (const auto& [field, expected] : created) {
    EXPECT_EQ(field, expected);
    EXPECT_TRUE(QFileInfo(expected).isDir()) << expected.toStdString();
  }
  EXPECT_EQ(data->HelpPath, program.path() + "Help/");
  EXPECT_TRUE(QFileInfo(data->HelpPath).isDir()); // the eleventh, under the program's folder
  // These two paths are named at start, but no folder is made for them.
  EXPECT_EQ(data->DACDataPath, d + "DACData/");
  EXPECT_FALSE(QFileInfo::exists(data->DACDataPath));
  EXPECT_EQ(data->DataLogsPath, d + "DataLogs/");
  EXPECT_FALSE(QFileInfo::exists(data->DataLogsPath));
  EXPECT_EQ(data->EEPROMPath, program.path() + "eeprom");
  EXPECT_EQ(data->DLLPath + data->DLLName, program.path() + "libkrdll.so");
  EXPECT_EQ(data->DLLLogFile, (d + "LogFiles/DLLLog.txt").toUtf8());
  EXPECT_EQ(data->IniFileName, d + "Config/kr5_shell_TData_test.ini");
  EXPECT_EQ(data->PatchRevFile, program.path() + "_patch_rev.txt");
  EXPECT_EQ(data->HelpFile, program.path() + "Help/Help.chm");
  EXPECT_EQ(data->SigGenInfo->GeneratorCount, 8);
  // Index 7 is the last of the eight generators. Comparing addresses proves that the caller gets
  // the stored settings, not a copy.
  EXPECT_EQ(data->GetSigGenSettings(7), &data->SigGenInfo->UnitSettings[7]);
  EXPECT_EQ(FormCodeSite->LogFolder(), d + "LogFiles/");
}

TEST_F(TDataTest, DumpsOlderThanADayGoAtStartAndOldDataLogsMoveIn) {
  const QString dumps = dataPath() + "DataDumps/";
  // Ages are counted back from the manual clock, so the result does not depend on the machine's
  // date.
  const QDateTime start = QDateTime::fromMSecsSinceEpoch(
      std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count());
  // Writes a small file and moves its modification time back; 25 hours become -90000 seconds. A
  // failed assertion here leaves the lambda, not the test.
  const auto at = [&](const QString& path, int hoursBack) {
    ASSERT_TRUE(kr::test::writeFile(path, "1\r\n"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(start.addSecs(-hoursBack * 3600), QFileDevice::FileModificationTime));
  };
  // One file lies an hour beyond the one-day limit and one an hour inside it. The equally old file
  // in sub stays, as the clearing does not descend into subfolders.
  at(dumps + "old.txt", 25);
  at(dumps + "recent.txt", 23);
  at(dumps + "sub/old.txt", 25);
  // With an age of zero this file survives the clearing whether it is moved before or after it.
  at(dataPath() + "DataLogs/kept.txt", 0);
  data = std::make_unique<TData>();
  EXPECT_FALSE(QFileInfo::exists(dumps + "old.txt"));
  EXPECT_TRUE(QFileInfo::exists(dumps + "recent.txt"));
  EXPECT_TRUE(QFileInfo::exists(dumps + "sub/old.txt"));
  EXPECT_TRUE(QFileInfo::exists(dumps + "kept.txt"));
  EXPECT_FALSE(QFileInfo::exists(dataPath() + "DataLogs"));
}

TEST_F(TDataTest, TheLibraryIsToldItsLogFileBeforeItsDebugLogIsSwitched) {
  struct Case {
    QByteArray loggingIni;
    const char* switched;
  };
  const Case cases[] = {
      {QByteArray(), "KrDebugModuleModifyAll(1)"},
      {"[Objects]\r\nUserCheckBox=0\r\n", "KrDebugModuleModifyAll(0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switched);
    // Each case starts from its own ini file; an empty text means no file, in which case the
    // library's debug log is switched on.
    QFile::remove(dataPath() + "LogFiles/Logging.ini");
    if (!c.loggingIni.isEmpty()) {
      ASSERT_TRUE(kr::test::writeFile(dataPath() + "LogFiles/Logging.ini", c.loggingIni));
    }
    const FakeBoardLibrary library;
    data = std::make_unique<TData>();
    // Comparing the whole list also fixes the order and rules out further calls during the start.
    const std::vector<std::string> expected = {
        "KrDebugModuleSetOutputFilename(\"" + (dataPath() + "LogFiles/DLLLog.txt").toStdString() + "\")", c.switched};
    EXPECT_EQ(library.Calls(), expected);
    // Ticking the logging window's box switches it again.
    FormCodeSite->SetUserChecked(true);
    EXPECT_EQ(library.Calls().back(), "KrDebugModuleModifyAll(1)");
    // The module must be gone before the fake library leaves its scope at the end of the pass.
    data.reset();
  }
}

// The loader object exists even when loading failed, so callers have to ask Bound() and cannot
// rely on a null pointer. The callback must return quietly in that state.
TEST_F(TDataTest, WithoutTheLibraryNothingIsCalled) {
  data = std::make_unique<TData>();
  ASSERT_NE(KR5DLL, nullptr);
  EXPECT_FALSE(KR5DLL->Bound());
  data->DLLDebugModeCallback(true);
  EXPECT_TRUE(logText().contains("Kestrion 5 requires a DLL, libkrdll.so, which seems to be missing."));
}

TEST_F(TDataTest, ShutdownWritesTheRateOverrideAndTakesEverythingDownInOrder) {
  // Switches on the loggers whose farewell messages are searched for below. It has to be written
  // before the module starts.
  ASSERT_TRUE(kr::test::writeFile(
      dataPath() + "LogFiles/Logging.ini",
      "[Objects]\r\nTData=1\r\nTSLDataLink=1\r\nPersistence=1\r\nTFormMessageTarget=1\r\nTFrequencyUnits=1\r\n"
      "Utility=1\r\nTFormDLLLoad=1\r\n"));
  {
    const FakeBoardLibrary library;
    data = std::make_unique<TData>();
    data->DataLink->SetOverriddenSamplingRate(5123456.5);
    // Copied now, since the module that holds the name is destroyed on the next line.
    const QString iniFile = data->IniFileName;
    data.reset();
    EXPECT_EQ(Data, nullptr);
    EXPECT_EQ(FormCodeSite, nullptr);
    EXPECT_EQ(KR5DLL, nullptr);
    // No unit keeps a logger of the logging layer that is gone.
    EXPECT_EQ(CommonUtilityLogger(), nullptr);
    QFile ini(iniFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Overridden Sampling Rate=5123456.5\r\n"));
  }
  const QString log = logText();
  // TData logs its destructor message twice. This first one is the anchor, and the second must
  // come after the other units' messages, just before the program's exit line.
  qsizetype at = log.indexOf("\tTData destructor");
  ASSERT_GE(at, 0);
  for (const char* step : {"TSDLataLink destructor", "TAppPersistence destructor", "TFormMessageTarget destructor",
                           "TFrequencyUnits destructor", "FinalizeUtilityModule", "TFormDLLLoad destructor",
                           "TData destructor", "Exiting program"}) {
    const qsizetype next = log.indexOf(step, at + 1);
    EXPECT_GT(next, at) << step;
    // A missing step gives -1; keeping the larger position lets the later steps still be checked
    // from the last one found.
    at = std::max(at, next);
  }
}

// The slash is added when the last character is not one already, so an empty path turns into the
// root folder.
TEST_F(TDataTest, FolderSettersAddOneDelimiter) {
  data = std::make_unique<TData>();
  const std::pair<QString, QString> cases[] = {
      {"/data/Plots", "/data/Plots/"}, {"/data/Plots/", "/data/Plots/"}, {"", "/"}};
  for (const auto& [given, stored] : cases) {
    data->SetPlotPath(given);
    data->SetDataDumpPath(given);
    data->SetDACDataPath(given);
    data->SetQuickAccessPath(given);
    EXPECT_EQ(data->PlotPath, stored);
    EXPECT_EQ(data->DataDumpPath, stored);
    EXPECT_EQ(data->DACDataPath, stored);
    EXPECT_EQ(data->QuickAccessPath, stored);
  }
}

// The dump code keeps its own folder, which the setter must update and the destructor must clear.
TEST_F(TDataTest, NumericDumpsFollowTheDumpFolderWhileTheModuleLives) {
  data = std::make_unique<TData>();
  EXPECT_EQ(numericDumpFolder(), dataPath() + "DataDumps/");
  data->SetDataDumpPath("/elsewhere/Dumps");
  EXPECT_EQ(numericDumpFolder(), QStringLiteral("/elsewhere/Dumps/"));
  data.reset();
  EXPECT_TRUE(numericDumpFolder().isEmpty());
}

TEST_F(TDataTest, HelpOpensOnlyWhenTheHelpDocumentIsThere) {
  kr::test::RecordingUiServices ui;
  const QString helpFile = program.path() + "Help/Help.chm";
  QFile::remove(helpFile);
  data = std::make_unique<TData>();
  EXPECT_FALSE(data->HelpLoaded);
  data->ShowHelpTopic(QString());
  EXPECT_TRUE(ui.opened.empty());
  data.reset();

  ASSERT_TRUE(kr::test::writeFile(helpFile, "help"));
  data = std::make_unique<TData>();
  // Deleting the file after the start shows that its presence is looked up once, in the
  // constructor, and remembered in HelpLoaded.
  QFile::remove(helpFile);
  EXPECT_TRUE(data->HelpLoaded);
  data->ShowHelpTopic(QString());
  data->ShowHelpTopic("Capture.htm");
  // The recorder joins document and topic with a bar, so an empty topic leaves nothing after it.
  const std::vector<QString> expected = {helpFile + "|", helpFile + "|Capture.htm"};
  EXPECT_EQ(ui.opened, expected);
}

} // namespace
