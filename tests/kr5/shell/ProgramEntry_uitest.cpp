/*
 * Runs the whole program through RunKR5, with a test's function in place of the message loop, and
 * checks what is left once it returns. A run takes the single-instance lock, needs the board
 * library, builds Data and the windows, calls the loop, then writes the settings, takes everything
 * down and gives the lock back. A start that cannot go on shows a box and skips the loop. Settings
 * and lock live in temporary folders named by environment variables, and the boxes are recorded
 * together with the state of the lock.
 */
#include "kr5/shell/ProgramEntry.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/core/Exception.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/readouts/TFormHarmonicMap.h"
#include "kr5/shell/Mutex.h"
#include "kr5/shell/QtUiServices.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormKeystrokeHelp.h"
#include "kr5/shell/forms/TFormMain.h"
#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/QuietSettings.h"
#include "tests/support/RecordingUiServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

// True while some holder has the single-instance lock.
bool lockHeld() {
  try {
    // The probe uses a second mutex object of the same name. If it gets the lock, nobody held it,
    // and the probe's destructor lets go again on return, so asking changes nothing.
    kr::NamedMutex probe(SingleInstanceMutexName);
    return !probe.tryLock();
  } catch (const std::runtime_error&) {
    return false; // no lock can be made, so nobody holds one
  }
}

QMainWindow* mainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<QMainWindow*>(widget))
      return window;
  return nullptr;
}

QString mainWindowCaption() {
  const QMainWindow* window = mainWindow();
  // An empty caption stands for no main window, which the callers' comparisons then reject.
  return window ? window->windowTitle() : QString();
}

// Runs the program's message loop for a test that closes the main window; a
// loop the close failed to end is ended after ten seconds, and hung says so.
void execUntilClosed(bool& hung) {
  // Local to the function, so a loop that ends in time takes the timer with it and no late quit
  // can reach the next run.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    hung = true;
    QApplication::quit();
  });
  watchdog.start(10000);
  QApplication::exec();
}

class ProgramEntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dataFolder.isValid() && lockFolder.isValid());
    // Both variables must be set before RunKR5 is called, so that the run finds its data and its
    // lock in folders of this test alone.
    qputenv("KR5_DATA_DIR", dataFolder.path().toUtf8());
    ASSERT_TRUE(kr::test::writeQuietSettings(dataFolder.path()));
    qputenv("XDG_RUNTIME_DIR", lockFolder.path().toUtf8());
    // A box appears in the middle of a run, when the test itself has no control, so the state of
    // the lock is sampled from inside the box. Entry n belongs to ui.boxes[n].
    ui.onMessageBox = [this] { lockHeldAtBox.push_back(lockHeld()); };
  }
  void TearDown() override {
    // The environment belongs to the process and would otherwise carry deleted folders into the
    // next test.
    qunsetenv("KR5_DATA_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
  }
  QString settingsFile() const { return dataFolder.path() + "/Config/kr5_shell_ProgramEntry_uitest.ini"; }

  QTemporaryDir dataFolder;
  QTemporaryDir lockFolder;
  kr::test::ProgramFolder program;
  // The splash screen's time passes at once.
  kr::test::ManualClock clock{std::chrono::system_clock::now()};
  kr::test::RecordingUiServices ui;
  // Whether the single-instance lock was held as each box showed.
  std::vector<bool> lockHeldAtBox;
};

TEST_F(ProgramEntryTest, ASecondStartShowsTheMessageAndEndsAtOnce) {
  // Held by the test for the whole run, in the role of the first instance.
  kr::NamedMutex first(SingleInstanceMutexName);
  ASSERT_TRUE(first.tryLock());
  bool looped = false;
  EXPECT_EQ(RunKR5([&] { looped = true; }), 0);
  EXPECT_FALSE(looped);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Another instance of Kestrion 5 is already running. Please use that instance.");
  EXPECT_EQ(ui.boxes[0].caption, "Kestrion 5");
  EXPECT_FALSE(QFileInfo::exists(dataFolder.path() + "/LogFiles")); // nothing was started
  EXPECT_TRUE(lockHeld());                                          // the first instance keeps its lock
}

TEST_F(ProgramEntryTest, ALockThatCannotBeMadeIsReportedNotPassedOverInSilence) {
  // The lock file is never followed through a link.
  ASSERT_TRUE(QFile::link(lockFolder.filePath("elsewhere"), lockFolder.filePath("Kestrion5.Mutex.lock")));
  bool looped = false;
  // A refused start returns 0, just as a normal run does, so only the box and the unused loop tell
  // the two apart.
  EXPECT_EQ(RunKR5([&] { looped = true; }), 0);
  EXPECT_FALSE(looped);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.startsWith("Kestrion 5 cannot start: ")) << ui.boxes[0].text.toStdString();
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkError);
  EXPECT_FALSE(QFileInfo::exists(dataFolder.path() + "/LogFiles"));
}

TEST_F(ProgramEntryTest, TheCaptionEndsWithThePatchRevision) {
  const FakeBoardLibrary library;
  const QString patchFile = program.path() + "_patch_rev.txt";
  struct Case {
    const char* content; // null: no file
    const char* suffix;
  };
  // Only the first line counts. "r1234" is put in braces with a space on each side, while a file
  // that begins with an empty line adds nothing, just like no file at all.
  const Case cases[] = {{"r1234\r\nsecond line\r\n", " {r1234} "}, {"\r\nr1234\r\n", ""}, {nullptr, ""}};
  for (const Case& c : cases) {
    QFile::remove(patchFile);
    if (c.content) {
      QFile file(patchFile);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    // The caption is compared from just after its first closing bracket, which leaves out the part
    // in front. Without a bracket indexOf gives -1, the cut starts at 0 and the whole caption is
    // compared, which fails.
    QString caption;
    EXPECT_EQ(RunKR5([&] { caption = mainWindowCaption(); }), 0);
    EXPECT_TRUE(caption.startsWith("Kestrion")) << caption.toStdString();
    // Without boards the capture panel adds that no hardware is connected.
    EXPECT_EQ(caption.mid(caption.indexOf(')') + 1), QString(c.suffix) + "  [No Hardware Connected]")
        << caption.toStdString();
  }
  QFile::remove(patchFile);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ProgramEntryTest, TheQtServicesAreTheDefaultOnlyWhileTheProgramRuns) {
  const FakeBoardLibrary library;
  bool qtWhileRunning = false;
  EXPECT_EQ(RunKR5([&] {
              // With nothing installed Current() falls back to the default, which is what this
              // test asks about. The recording services go back before the run ends, so that a box
              // shown during the shutdown is still recorded and opens no real window.
              UiServices::Install(nullptr); // look past the test's own services
              qtWhileRunning = dynamic_cast<QtUiServices*>(&UiServices::Current()) != nullptr;
              UiServices::Install(&ui);
            }),
            0);
  EXPECT_TRUE(qtWhileRunning);
  UiServices::Install(nullptr);
  // The same look after the run: the default is no longer the Qt one.
  EXPECT_EQ(dynamic_cast<QtUiServices*>(&UiServices::Current()), nullptr);
  UiServices::Install(&ui);
}

TEST_F(ProgramEntryTest, SettingsAreWrittenBeforeTheLockIsGivenBack) {
  const FakeBoardLibrary library;
  bool heldWhileRunning = false;
  EXPECT_EQ(RunKR5([&] {
              heldWhileRunning = lockHeld();
              // Changed while the program runs and saved by nobody here, so finding it in the file
              // shows that the end of the run wrote it.
              Data->DataLink->SetOverriddenSamplingRate(5123456.5);
            }),
            0);
  EXPECT_TRUE(heldWhileRunning);
  EXPECT_FALSE(lockHeld());
  QFile settings(settingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settingsFile().toStdString();
  EXPECT_TRUE(settings.readAll().contains("Overridden Sampling Rate=5123456.5\r\n"));

  // A settings write that fails is reported while the lock is still held,
  // which shows the write comes before the release.
  EXPECT_EQ(RunKR5([&] { Data->IniFileName = dataFolder.path() + "/missing/KR5.ini"; }), 0);
  // Exactly one box over both runs, so the first run, whose write succeeded, reported nothing.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains("settings not saved")) << ui.boxes[0].text.toStdString();
  EXPECT_TRUE(lockHeldAtBox[0]);
  EXPECT_FALSE(lockHeld());
}

TEST_F(ProgramEntryTest, ClosingTheMainWindowEndsTheMessageLoopWithTheSettingsWritten) {
  const FakeBoardLibrary library;
  bool closed = false;
  bool hung = false;
  // The program's own message loop; the user changes a setting and closes
  // the main window once it runs.
  EXPECT_EQ(RunKR5([&] {
              // A zero timer fires only once the loop is running, so the close reaches a live
              // loop. Closing before exec() would leave the loop with nothing to end it.
              QTimer::singleShot(0, [&] {
                Data->DataLink->SetOverriddenSamplingRate(7654321.5);
                QMainWindow* window = mainWindow();
                // True only if a window exists, is on screen and accepts the close; a window that
                // refused would leave this false.
                closed = window && window->isVisible() && window->close();
              });
              execUntilClosed(hung);
            }),
            0);
  EXPECT_TRUE(closed);
  // The loop came to its end through the close and not through the watchdog.
  EXPECT_FALSE(hung);
  EXPECT_TRUE(ui.boxes.empty());
  // Everything the run built is gone by the time RunKR5 returns, so a test may start another run
  // straight away.
  EXPECT_EQ(Data, nullptr);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  EXPECT_FALSE(lockHeld());
  QFile settings(settingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settingsFile().toStdString();
  EXPECT_TRUE(settings.readAll().contains("Overridden Sampling Rate=7654321.5\r\n"));
}

// The tool windows of a run stay open beside the main window; closing the
// main window still ends the program and gives the lock back.
TEST_F(ProgramEntryTest, ClosingTheMainWindowEndsTheProgramWhileItsToolWindowsAreOpen) {
  const FakeBoardLibrary library;
  struct Case {
    const char* what;
    bool harmonicMap;
    bool keystrokeHelp;
  };
  const Case cases[] = {{"the harmonic map", true, false}, {"the keystroke help", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool toolsShown = false;
    bool closed = false;
    bool hung = false;
    EXPECT_EQ(RunKR5([&] {
                QTimer::singleShot(0, [&] {
                  QMainWindow* window = mainWindow();
                  // Leaves both flags false, so a run without a main window fails its checks after
                  // the watchdog has ended the loop.
                  if (window == nullptr)
                    return;
                  // The map opens from the main window's command.
                  if (c.harmonicMap)
                    static_cast<TFormMain*>(window)->Commands().action("HarmonicMap")->trigger();
                  if (c.keystrokeHelp)
                    FormKeystrokeHelp->show();
                  // A tool the case does not ask for counts as shown. For "the harmonic map" the
                  // second half is true at once and only the map has to be visible. This is read
                  // before the close, which takes the tools down as well.
                  toolsShown = (!c.harmonicMap || FormHarmonicMap->isVisible()) &&
                               (!c.keystrokeHelp || FormKeystrokeHelp->isVisible());
                  closed = window->close();
                });
                execUntilClosed(hung);
              }),
              0);
    EXPECT_TRUE(toolsShown);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(hung);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_FALSE(lockHeld());
  }
}

TEST_F(ProgramEntryTest, AMissingLibraryOrAnEscapingExceptionIsShownAndTheProgramEnds) {
  bool looped = false;
  // No fake library exists yet at this point, so the run stops at loading it, before the loop. The
  // lock it had already taken must still be given back.
  EXPECT_EQ(RunKR5([&] { looped = true; }), 0);
  EXPECT_FALSE(looped);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Kestrion 5 requires a DLL, libkrdll.so, which seems to be missing. Kestrion 5 will close now.");
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkError);
  EXPECT_EQ(Data, nullptr);
  EXPECT_FALSE(lockHeld());

  // From here on the library can be found, so the second run gets as far as the loop and the
  // exception thrown there is the only thing that ends it.
  const FakeBoardLibrary library;
  EXPECT_EQ(RunKR5([] { throw Exception("Capture board lost."); }), 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "Capture board lost.");
  // The exception is reported before the lock is released, so another instance cannot start while
  // the box is still open.
  EXPECT_TRUE(lockHeldAtBox[1]);
  EXPECT_EQ(Data, nullptr);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  EXPECT_FALSE(lockHeld());
}

} // namespace
