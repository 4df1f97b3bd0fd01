#include "kr5/core/DumpNumericData.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingUiServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using kr::test::ManualClock;

// A log folder of its own, the clock on 7 December 2026 and a layer that
// counts the error-logged calls and the user check box's calls.
class LoggingLayerTest : public ::testing::Test {
protected:
  // The layer is not started here, because several tests must put files in place before it reads
  // them.
  void SetUp() override { DumpNumericData = false; }
  // The layer goes first: its callbacks use userCalls, which is declared after it and would
  // otherwise be destroyed before it.
  void TearDown() override {
    layer.reset();
    DumpNumericData = false;
  }

  QString folder() const { return dir.path() + QStringLiteral("/LogFiles/"); }
  QString logFile() const { return folder() + QStringLiteral("LogFile_2026_12_07.csl"); }

  void start() {
    layer = std::make_unique<TFormCodeSite>(
        folder(), QStringLiteral("DLL Logging"), QStringLiteral("Check to enable DLL logging"),
        [this](bool on) { userCalls.push_back(on); }, [this] { ++errorsLogged; });
  }
  // The explicit reset matters: assignment alone would build the new layer while the old one still
  // had its files in use, and the old one's exit records would come after the new start.
  void restart() {
    layer.reset();
    start();
  }

  // Creates the folder itself, since it is called before the layer starts. A failed ASSERT only
  // leaves this helper, not the calling test.
  void writeIni(const QByteArray& content) {
    QDir().mkpath(folder());
    QFile file(folder() + QStringLiteral("Logging.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A missing or unreadable file gives an empty array, the same as an empty file.
  QByteArray ini() const {
    QFile file(folder() + QStringLiteral("Logging.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The log's records, each split into its five fields.
  std::vector<QStringList> records() const {
    // Opened without text mode, so the line ends stay as the \r\n the split looks for. A missing
    // log gives no records.
    QFile file(logFile());
    std::vector<QStringList> out;
    if (!file.open(QIODevice::ReadOnly))
      return out;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines)
      out.push_back(line.split(u'\t'));
    return out;
  }
  // Field 1 is the kind of record, 2 the category, 3 the colour and 4 the text. value() yields an
  // empty string for a field that is not there, so a short record is passed over instead of being
  // read out of range.
  std::vector<QStringList> recordsOf(const QString& category) const {
    std::vector<QStringList> out;
    for (const QStringList& r : records())
      if (r.value(2) == category)
        out.push_back(r);
    return out;
  }
  // Rows are sorted by display name, so a new logger can shift the others. Look the row up again
  // before each use instead of keeping the number; -1 means there is no such row.
  int rowOf(const QString& loggerName) const {
    const auto& rows = layer->ModuleRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].LoggerName == loggerName)
        return static_cast<int>(i);
    return -1;
  }

  // Stands before the layer so that it exists when the layer takes its start time and still exists
  // when the exit records are written.
  ManualClock clock{ManualClock::localTime(2026, 12, 7, 9, 30)};
  kr::test::RecordingUiServices ui;
  QTemporaryDir dir;
  std::unique_ptr<TFormCodeSite> layer;
  int errorsLogged = 0;
  std::vector<bool> userCalls;
};

TEST_F(LoggingLayerTest, RunIsFramedByStartAndExitRecordsInTheDailyFile) {
  start();
  EXPECT_EQ(layer->LogFileName(), logFile());
  EXPECT_EQ(layer->ConfigFileName(), folder() + QStringLiteral("Logging.ini"));
  // The run passes midnight: the file keeps the start date.
  clock.advance(std::chrono::hours(20));
  // Destroying the layer writes the exit records. By then the clock shows 5:30 on 8 December, 20
  // hours after 9:30 on the 7th.
  layer.reset();
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("LogFile_2026_12_08.csl")));

  QStringList kinds;
  for (const QStringList& r : records())
    kinds << r.value(1);
  const QStringList frame = {QStringLiteral("VersionInfo"),  QStringLiteral("SystemInfo"),
                             QStringLiteral("MemoryStatus"), QStringLiteral("MemoryStatus"),
                             QStringLiteral("Separator"),    QStringLiteral("Separator")};
  // Every module is off on a first run: only the two frames are written.
  EXPECT_EQ(kinds, QStringList({QStringLiteral("Separator"), QStringLiteral("Separator"), QStringLiteral("AppStart")}) +
                       frame +
                       QStringList({QStringLiteral("Separator"), QStringLiteral("Separator"), QStringLiteral("Info")}) +
                       frame);
  // Of the 18 records, 0 to 2 open the run and 3 to 8 are its frame; 9 to 11 open the exit and 12
  // to 17 are that frame. So 2 is the start message and 11 the exit message.
  const auto all = records();
  // The clock's time and date, in the system's long time and short date formats.
  const QLocale locale = QLocale::system();
  EXPECT_EQ(all[2].value(4), QStringLiteral("New program run at %1 on %2")
                                 .arg(locale.toString(QTime(9, 30), QLocale::LongFormat),
                                      locale.toString(QDate(2026, 12, 7), QLocale::ShortFormat)));
  EXPECT_EQ(all[2].value(2), QStringLiteral("Generic (non-class) functions"));
  EXPECT_EQ(all[11].value(4), QStringLiteral("Exiting program at %1 on %2")
                                  .arg(locale.toString(QTime(5, 30), QLocale::LongFormat),
                                       locale.toString(QDate(2026, 12, 8), QLocale::ShortFormat)));
  EXPECT_TRUE(all[4].value(4).startsWith(QStringLiteral("System: ")));
  EXPECT_TRUE(all[6].value(4).startsWith(QStringLiteral("Heap status: ")));
}

TEST_F(LoggingLayerTest, FirstRunWritesOneOffKeyPerLoggerInCreationOrderAndSwitchesSurviveARestart) {
  start();
  TMyCodeSiteObject* data = layer->GetCodeSiteObject("TData", "Data Module", false, 0xFF84E0);
  TMyCodeSiteObject* link = layer->GetCodeSiteObject("TSLDataLink", "Data Link Module", false, 0xFF84E0);
  // TFormCodeSite comes first because the layer makes a logger for itself at the start. The keys
  // of the other switches are absent until one of them is changed.
  EXPECT_EQ(ini(), QByteArray("[Objects]\r\nTFormCodeSite=0\r\nTData=0\r\nTSLDataLink=0\r\n"));
  data->Info("not written");
  EXPECT_TRUE(recordsOf("TData").empty());

  // The module list is sorted by display name.
  QStringList names;
  for (const auto& row : layer->ModuleRows())
    names << row.DisplayName;
  EXPECT_EQ(names, QStringList({"Data Link Module", "Data Module", "Logging Module"}));

  layer->SetModuleChecked(rowOf("TData"), true);
  // The switch reaches a logger that was already handed out, without fetching it again.
  EXPECT_EQ(data->Tag(), 1);
  data->Info("now written");
  EXPECT_EQ(recordsOf("TData").back().value(4), QStringLiteral("now written"));
  // The lowest byte of the colour is red: 0xFF84E0 is written as E0, 84, FF.
  EXPECT_EQ(recordsOf("TData").back().value(3), QStringLiteral("#E084FF"));
  layer->ReleaseCodeSiteObject(data);
  layer->ReleaseCodeSiteObject(link);

  restart();
  data = layer->GetCodeSiteObject("TData", "Data Module", false, 0xFF84E0);
  // The stored 1 wins over the default false passed here.
  EXPECT_EQ(data->Tag(), 1);
  EXPECT_TRUE(layer->ModuleRows()[static_cast<std::size_t>(rowOf("TData"))].Checked);
  layer->ReleaseCodeSiteObject(data);
}

TEST_F(LoggingLayerTest, StoredSwitchValues) {
  struct Case {
    const char* stored;
    // Only tag 1 lets Info records through; 2 drops them like 0 but stays in the file as 2.
    int tag;
    const char* afterwards;
  } cases[] = {
      {"1", 1, "1"},  {"0", 0, "0"}, {"2", 2, "2"}, // disabled, but kept as it is
      {"-1", 1, "1"},                               // missing: the default is written
      {"on", 1, "1"},
  };
  for (const Case& c : cases) {
    writeIni(QByteArray("[Objects]\r\nTFormMain=") + c.stored + "\r\n");
    start();
    // The default is true here, which is why "-1" and the non-numeric "on" both end as 1.
    TMyCodeSiteObject* logger = layer->GetCodeSiteObject("TFormMain", "Main Module", true, 0xB0B2B2);
    EXPECT_EQ(logger->Tag(), c.tag) << c.stored;
    EXPECT_TRUE(ini().contains(QByteArray("TFormMain=") + c.afterwards + "\r\n")) << c.stored;
    logger->Info("x");
    EXPECT_EQ(recordsOf("TFormMain").size(), c.tag == 1 ? 1u : 0u) << c.stored;
    // The layer has to go before the log is removed, as it still writes its exit records. The next
    // case then counts only its own.
    layer.reset();
    QFile::remove(logFile());
  }
}

TEST_F(LoggingLayerTest, ErrorsOfSwitchedOffModulesAreWrittenOnlyWhileAlwaysLogErrorsIsOn) {
  start();
  EXPECT_TRUE(layer->AlwaysLogErrors());
  TMyCodeSiteObject* plot = layer->GetCodeSiteObject("TFormPlot", "Plot Module", false, 0x57B12A);
  plot->Info("dropped");
  // The module is off, yet the error is written and the callback runs once; the Info before it did
  // neither.
  plot->ErrorFmt("TFormPlot::Save: Can't write %s", QStringLiteral("a.plt"));
  EXPECT_EQ(errorsLogged, 1);
  ASSERT_EQ(recordsOf("TFormPlot").size(), 1u);
  EXPECT_EQ(recordsOf("TFormPlot")[0].value(1), QStringLiteral("Error"));
  EXPECT_EQ(recordsOf("TFormPlot")[0].value(4), QStringLiteral("TFormPlot::Save: Can't write a.plt"));

  layer->SetAlwaysLogErrors(false);
  plot->Error("dropped too");
  EXPECT_EQ(errorsLogged, 1);
  EXPECT_EQ(recordsOf("TFormPlot").size(), 1u);
  // The setting is stored at once, under the key "Error Logging", and the restart below reads it
  // back.
  EXPECT_TRUE(ini().contains("Error Logging=0\r\n"));

  restart();
  EXPECT_FALSE(layer->AlwaysLogErrors());
  // Releasing null has to be accepted.
  layer->ReleaseCodeSiteObject(nullptr);
}

TEST_F(LoggingLayerTest, DefaultLoggerWritesEverythingWithoutReportingErrors) {
  start();
  // Turned off to show that the default logger does not depend on this switch: its error is
  // written all the same, but the callback is not run.
  layer->SetAlwaysLogErrors(false);
  TMyCodeSiteObject& generic = layer->DefaultLogger();
  generic.ErrorFmt("InValue (%s) out of range 0 to %d", QStringLiteral("4,096"), 4095);
  generic.Info("plain");
  // Not a handed-out logger: giving it back changes nothing.
  layer->ReleaseCodeSiteObject(&generic);
  generic.Info("still here");

  const auto all = recordsOf(QStringLiteral("Generic (non-class) functions"));
  // The start frame (nine records) comes first.
  ASSERT_EQ(all.size(), 12u);
  // Field 0 is compared with itself, which leaves it out of the check.
  EXPECT_EQ(all[9], QStringList({all[9].value(0), "Error", "Generic (non-class) functions", "#000000",
                                 "InValue (4,096) out of range 0 to 4095"}));
  EXPECT_EQ(all[10].value(4), QStringLiteral("plain"));
  EXPECT_EQ(all[11].value(4), QStringLiteral("still here"));
  EXPECT_EQ(errorsLogged, 0);
}

// Loggers are used from the read thread, the import threads and the board
// library's worker while the window switches modules on the user-interface
// thread.
TEST_F(LoggingLayerTest, EightThreadsThroughTheFilterLoseNothingAndReportEachErrorOnce) {
  std::atomic<int> reported{0};
  // Built by hand instead of with start(), because the callback can run on the logging threads.
  // The fixture's plain int would be a data race there, so an atomic counter is used.
  layer = std::make_unique<TFormCodeSite>(folder(), QString(), QString(), nullptr, [&] { ++reported; });
  TMyCodeSiteObject* on = layer->GetCodeSiteObject("TReadThread", "Read Thread Module", true, 0xDCFA96);
  TMyCodeSiteObject* off = layer->GetCodeSiteObject("TASCIIImport", "Import ASCII Data Thread", false, 0xC9CCEA);
  TMyCodeSiteObject* flipped = layer->GetCodeSiteObject("THardware", "Hardware Interface Module", false, 0x6D81B9);
  constexpr int Threads = 8;
  constexpr int Records = 400;
  constexpr int Errors = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < Records; ++i) {
        on->InfoFmt("thread %d record %d", t, i);
        off->InfoFmt("thread %d dropped %d", t, i);
        // How many of these get through depends on when the switch flips, so they are not counted;
        // only the shape of their records is checked. No errors go to this logger, which would
        // upset the count of reports.
        flipped->InfoFmt("thread %d maybe %d", t, i);
        // 400 / 40 = 10, so each thread logs an error at 0, 10, 20 and so on up to 390: 40 per
        // thread and 320 in all.
        if (i % (Records / Errors) == 0)
          off->ErrorFmt("thread %d error %d", t, i);
      }
    });
  // Twenty flips while the threads log; the last one, i = 19, leaves the module off.
  for (int i = 0; i < 20; ++i)
    layer->SetModuleChecked(rowOf("THardware"), i % 2 == 0);
  for (std::thread& thread : threads)
    thread.join();

  EXPECT_EQ(reported.load(), Threads * Errors);
  int written = 0;
  int errors = 0;
  for (const QStringList& r : records()) {
    // Five fields in each record show that threads did not write into each other's lines. It is an
    // ASSERT because the fields are indexed directly below.
    ASSERT_EQ(r.size(), 5) << r.join(u'|').toStdString();
    if (r[2] == QStringLiteral("TReadThread"))
      ++written;
    if (r[2] == QStringLiteral("TASCIIImport")) {
      EXPECT_EQ(r[1], QStringLiteral("Error"));
      ++errors;
    }
  }
  EXPECT_EQ(written, Threads * Records);
  EXPECT_EQ(errors, Threads * Errors);
  for (TMyCodeSiteObject* logger : {on, off, flipped})
    layer->ReleaseCodeSiteObject(logger);
  layer.reset(); // before the counter its closure holds goes
}

TEST_F(LoggingLayerTest, StartKeepsTheThreeNewestDailyFiles) {
  QDir().mkpath(folder());
  // Five files, the 3rd to the 7th. The file of the clock's own day counts as one of the three
  // kept, so the 3rd and 4th are deleted. Other.csl does not follow the daily name pattern and
  // must survive.
  for (int day = 3; day <= 7; ++day) {
    QFile file(folder() + QString::asprintf("LogFile_2026_12_%02d.csl", day));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile other(folder() + QStringLiteral("Other.csl"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  start();
  const QStringList left = QDir(folder()).entryList({QStringLiteral("*.csl")}, QDir::Files, QDir::Name);
  EXPECT_EQ(left,
            QStringList({"LogFile_2026_12_05.csl", "LogFile_2026_12_06.csl", "LogFile_2026_12_07.csl", "Other.csl"}));
}

TEST_F(LoggingLayerTest, PreRegisteredLoggersAreSharedWhateverTheLetterCase) {
  start();
  layer->PreRegisterCodeSiteObject("TFormPlot", "Plot Module", false, 0x57B12A);
  layer->PreRegisterCodeSiteObject("TReadThread", "Read Thread Module", false, 0xDCFA96);
  // The registered name, default and colour hold; the ones passed here are ignored, as the colour
  // check below shows.
  TMyCodeSiteObject* first = layer->GetCodeSiteObject("TFormPlot", "ignored", true, 0);
  TMyCodeSiteObject* second = layer->GetCodeSiteObject("tformplot", "ignored too", true, 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->CategoryColor(), 0x57B12Au);
  // A release gives up one holder's use only, so every fetch needs its own release.
  layer->ReleaseCodeSiteObject(first);
  // Still alive for the other holder.
  layer->SetModuleChecked(rowOf("TFormPlot"), true);
  second->Info("still here");
  EXPECT_EQ(recordsOf("TFormPlot").size(), 1u);
  EXPECT_EQ(ini(), QByteArray("[Objects]\r\nTFormCodeSite=0\r\nTFormPlot=1\r\nTReadThread=0\r\n"));
  // The layer's own row and the two registered ones: the other spelling added neither a row nor a
  // key.
  EXPECT_EQ(layer->ModuleRows().size(), 3u);
}

TEST_F(LoggingLayerTest, ReleasedLoggersRowStillStoresItsSwitch) {
  start();
  TMyCodeSiteObject* main = layer->GetCodeSiteObject("TFormMain", "Main Module", false, 0xB0B2B2);
  layer->ReleaseCodeSiteObject(main);
  // The row outlives the logger, so a module can be switched while nobody holds its logger. The
  // next fetch then takes the stored value over its default.
  ASSERT_GE(rowOf("TFormMain"), 0);
  layer->SetModuleChecked(rowOf("TFormMain"), true);
  EXPECT_TRUE(ini().contains("TFormMain=1\r\n"));
  main = layer->GetCodeSiteObject("TFormMain", "Main Module", false, 0xB0B2B2);
  EXPECT_EQ(main->Tag(), 1);
  layer->ReleaseCodeSiteObject(main);

  // Select None reaches only living loggers: the row changes, the key not.
  layer->SelectNone();
  EXPECT_FALSE(layer->ModuleRows()[static_cast<std::size_t>(rowOf("TFormMain"))].Checked);
  EXPECT_TRUE(ini().contains("TFormMain=1\r\n"));
}

TEST_F(LoggingLayerTest, SelectAllAndSelectNoneWriteExactlyTheirKeys) {
  writeIni("[Objects]\r\nData Dump=1\r\nUserCheckBox=0\r\n");
  start();
  // The start takes the dump switch from the stored "Data Dump=1".
  EXPECT_TRUE(DumpNumericData);
  EXPECT_FALSE(layer->UserCheckBoxChecked());
  TMyCodeSiteObject* data = layer->GetCodeSiteObject("TData", "Data Module", false, 0xFF84E0);

  layer->SelectAll();
  // Keys already in the file keep their place, so UserCheckBox changes from 0 to 1 where it
  // stands, and new keys are appended in the order they are first written.
  EXPECT_EQ(ini(), QByteArray("[Objects]\r\nData Dump=1\r\nUserCheckBox=1\r\nTFormCodeSite=1\r\nTData=1\r\n"
                              "Error Logging=1\r\n"));
  EXPECT_EQ(userCalls, std::vector<bool>{true});
  EXPECT_EQ(data->Tag(), 1);
  EXPECT_TRUE(DumpNumericData);
  for (const auto& row : layer->ModuleRows())
    EXPECT_TRUE(row.Checked);

  layer->SelectNone();
  // Only the module keys go back to 0; the user check box and error logging keep their state.
  // Dumping is turned off for this run alone: the file still says 1, so another start would turn
  // it on again.
  EXPECT_EQ(ini(), QByteArray("[Objects]\r\nData Dump=1\r\nUserCheckBox=1\r\nTFormCodeSite=0\r\nTData=0\r\n"
                              "Error Logging=1\r\n"));
  EXPECT_EQ(userCalls, std::vector<bool>{true});
  EXPECT_FALSE(DumpNumericData);
  EXPECT_TRUE(layer->AlwaysLogErrors());
  for (const auto& row : layer->ModuleRows())
    EXPECT_FALSE(row.Checked);
  layer->ReleaseCodeSiteObject(data);
}

TEST_F(LoggingLayerTest, NumericDataSwitchIsNotStored) {
  start();
  EXPECT_FALSE(DumpNumericData);
  // Without a stored key the user check box counts as checked.
  EXPECT_TRUE(layer->UserCheckBoxChecked());
  layer->SetDumpNumericData(true);
  EXPECT_TRUE(DumpNumericData);
  EXPECT_FALSE(ini().contains("Data Dump"));
  restart();
  // The test does not clear the global itself; with no key stored, the restart has to do it.
  EXPECT_FALSE(DumpNumericData);
}

TEST_F(LoggingLayerTest, GroupRowSelectionIsLoggedAsAnError) {
  start();
  // -1 stands for a row that is no module. The record is written although the logging module is
  // off, because errors are logged by default.
  layer->SelectModule(-1);
  EXPECT_EQ(errorsLogged, 1);
  ASSERT_EQ(recordsOf("TFormCodeSite").size(), 1u);
  EXPECT_EQ(recordsOf("TFormCodeSite")[0].value(4), QStringLiteral("CS NULL"));
  // For a real row the call returns that module's colour.
  EXPECT_EQ(layer->SelectModule(rowOf("TFormCodeSite")), 0xABC4D6u);
}

TEST_F(LoggingLayerTest, ViewLogFileOpensThePickedFileInTheTextViewer) {
  start();
  EXPECT_TRUE(layer->ToolsInstalled());
  EXPECT_FALSE(layer->InstallerPresent());
  // Nothing has been picked yet, so the dialog is offered with the current log suggested but no
  // document is opened.
  layer->ViewLogFile();
  EXPECT_EQ(ui.suggested, logFile());
  EXPECT_EQ(ui.offeredFilter, QStringLiteral("Log Files (*.csl)"));
  EXPECT_TRUE(ui.documents.isEmpty());
  // This file does not exist in the folder; the picked name is handed to the viewer as it is.
  ui.pick = folder() + QStringLiteral("LogFile_2026_12_06.csl");
  ui.documentsOpen = true;
  layer->ViewLogFile();
  EXPECT_EQ(ui.documents, QStringList{ui.pick});
  EXPECT_TRUE(ui.boxes.empty());
  // Without a viewer the user hears of it, not only standard error.
  ui.documentsOpen = false;
  layer->ViewLogFile();
  // The failure gives one error box that names the file. It is an ASSERT because the box is
  // indexed below.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkError);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("No viewer could be started to show\n") + ui.pick);
}

TEST_F(LoggingLayerTest, WithoutALogFolderTheRunGoesOnWithoutAFile) {
  // A plain file where the folder should be.
  QFile blocker(dir.path() + QStringLiteral("/LogFiles"));
  // With a file of that name in the way, the folder cannot be created, so neither the log nor the
  // configuration has a place.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  start();
  // "Logging.ini" cannot be written either: that is an error of its own.
  TMyCodeSiteObject* data = layer->GetCodeSiteObject("TData", "Data Module", true, 0xFF84E0);
  // The keys of both TFormCodeSite and TData were due by now, yet the failure is counted once.
  EXPECT_EQ(errorsLogged, 1);
  EXPECT_EQ(data->Tag(), 1);
  data->Error("nowhere to go");
  // The error is still reported through the callback, although there is no file to take its
  // record.
  EXPECT_EQ(errorsLogged, 2);
  layer->ReleaseCodeSiteObject(data);
  layer.reset();
  // The layer must not delete or replace the user's file to make room for its folder.
  EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/LogFiles")).isFile());
}

// A log configuration that cannot be read is not replaced by the keys of the
// loggers made in this run: the file keeps every switch it holds.
TEST_F(LoggingLayerTest, AnUnreadableConfigurationIsLeftAsItIsAndTheRefusalIsLogged) {
  const QByteArray saved("[Objects]\r\nTFormCodeSite=1\r\nTData=1\r\nAlways Log Errors=0\r\n");
  writeIni(saved);
  const QString config = folder() + QStringLiteral("Logging.ini");
  // The child runs as another user when the test runs as root: it may write
  // in the folder but may not read the configuration.
  QFile::setPermissions(dir.path(), QFile::Permissions(0x7777));
  // Qt's permission flags use one hex digit each for owner, user, group and others, so 0x7777
  // grants read, write and execute to all of them; octal 0777 would mean something else.
  QFile::setPermissions(folder(), QFile::Permissions(0x7777));
  // Writable but not readable: overwriting would succeed, so the file survives only if the layer
  // itself decides not to write.
  QFile::setPermissions(config, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
  // The body's result is a string: empty means passed, any other text is the reason for the
  // failure.
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged([&] {
    start();
    // Asks for a logger so that its key is due to be stored, which is what leads to the refusal.
    layer->GetCodeSiteObject("TData", "Data Module", false, 0xFF84E0);
    layer.reset();
    const QString expected = "TFormCodeSite::GetCodeSiteObject: Not writing " + config +
                             ": the file could not be read (Permission denied) and is left as it is";
    for (const QStringList& r : recordsOf("TFormCodeSite"))
      if (r.value(4) == expected)
        return std::string();
    return std::string("the refusal was not logged");
  }));
  // Read permission has to come back first, since ini() would return an empty array for a file it
  // cannot open.
  QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(ini().toStdString(), saved.toStdString());
}

} // namespace
