/*
 * Takes the update window through checking, offering, downloading and installing, and tests the
 * schedule that starts a check by itself. The window moves from phase to phase as its transfers
 * end, so a test starts a step, lets settle process events until the phase changes, and then looks
 * at the phase, texts and files. A temporary folder reached by a file URL plays the server and
 * another the desktop. For a server that hangs, a loopback socket takes the connection and says
 * nothing. Nothing is really installed: program starts and boxes are recorded in the fixture's ui.
 */
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/update/TFormWebUpdate.h"
#include "kr5/shell/update/TWebUpdateAccount.h"
#include "kr5/shell/update/UpdateControlFile.h"
#include "kr5/shell/update/WebUpdateSchedule.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using kr::test::writeFile;

class WebUpdate : public kr::test::ProgramFixture {
protected:
  void SetUp() override {
    // The base comes first, because the window's settings below already need Data.
    ProgramFixture::SetUp();
    window = std::make_unique<TFormWebUpdate>(nullptr, " Checking Web for Updates");
    window->Host = QUrl::fromLocalFile(server.path() + "/").toString();
    window->FTPDirectory = "/";
    window->URL = "WebUpdateFile.INF";
    window->WhatsNewFileName = "WhatsNew.txt";
    window->DesktopFolder = desktop.path() + "/";
    window->LogFolder = Data->LogPath;
    window->InstallHelpFileName = "KRInstallHelp.html";
    // A fixed version, so the offers in the tests are newer or equal whatever the program's own
    // version is.
    window->CurrentVersion = "5.0.0.0";
  }
  // The window goes before the data module it logs through.
  void TearDown() override {
    window.reset();
    ProgramFixture::TearDown();
  }
  // Puts a complete update on the server. The checksum is passed separately from the setup, so a
  // test can offer one that does not match.
  void offer(const QByteArray& version, const QByteArray& setup, const QByteArray& sum) {
    writeFile(server.path() + "/WebUpdateFile.INF", "version=" + version + "\nfile=KR5Setup.exe\nsha256=" + sum + "\n");
    writeFile(server.path() + "/WhatsNew.txt", "Faster spectra.");
    writeFile(server.path() + "/KR5Setup.exe", setup);
  }
  // Lets the window's transfers finish; bounded.
  void settle(TFormWebUpdate::Phase from) {
    QElapsedTimer timer;
    timer.start();
    // Ends at the first change of phase, or at once if the window has already left the given one.
    // After 20 seconds it simply returns, so the caller has to check the phase itself.
    while (window->CurrentPhase() == from && timer.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QTemporaryDir server, desktop;
  std::unique_ptr<TFormWebUpdate> window;
};

// A loopback socket that takes connections but never answers; closed at
// the end.
struct SilentServer {
  SilentServer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at zero in the address, so the system picks a free one, which getsockname
    // reads back. If a step fails, port stays 0, which the tests assert against. The system
    // completes connections for a listening socket without an accept call, so a client connects
    // and then waits.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  QString url() const { return QString("https://127.0.0.1:%1/").arg(port); }

  // Members are initialised before the constructor's body runs, so the socket already exists when
  // it is bound there.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = 0;
};

// The update windows open besides the test's own.
std::vector<TFormWebUpdate*> openUpdateWindows(const TFormWebUpdate* besides) {
  std::vector<TFormWebUpdate*> found;
  // Top-level widgets include hidden ones, so a window counts as long as it exists, shown or not.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TFormWebUpdate*>(widget); window && window != besides)
      found.push_back(window);
  return found;
}

const QByteArray kSetup = "#!/bin/sh\n";
// Computed from kSetup, which must therefore stay defined above it: globals in one source file are
// initialised in order.
const QByteArray kSum = QCryptographicHash::hash(kSetup, QCryptographicHash::Sha256).toHex();

TEST_F(WebUpdate, ANewerVersionIsOfferedDownloadedCheckedAndOfferedForInstallation) {
  // Each question's buttons show their whole captions.
  const auto captionsFit = [this] {
    for (const QPushButton* button : {window->AdvGlowButtonDo, window->AdvGlowButtonDont}) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      EXPECT_LE(button->geometry().right(), window->width()) << button->text().toStdString();
    }
    // The interval's texts show whole beside the days.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
      // A hidden label has no layout to judge, and a wrapped one may be narrower than its size
      // hint without losing text.
      if (!label->isVisible() || label->wordWrap())
        continue;
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      EXPECT_FALSE(label->geometry().intersects(window->AdvSpinEditInterval->geometry()))
          << label->text().toStdString();
    }
  };
  offer("5.1.0.0", kSetup, kSum);
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::Offered);
  EXPECT_EQ(window->Memo->toPlainText(), "Kestrion Version 5.1.0.0 is available.\n\nFaster spectra.");
  captionsFit();
  // This button means download while an update is offered and install once the setup is there, so
  // the phase is asserted before each click.
  window->AdvGlowButtonDo->click();
  settle(TFormWebUpdate::Downloading);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::InstallOffer) << window->HTMLabelUpdate->text().toStdString();
  captionsFit();
  EXPECT_EQ(kr::test::readFile(desktop.path() + "/KR5Setup.exe"), kSetup);
  EXPECT_TRUE(QFile::exists(desktop.path() + "/KRInstallHelp.html"));
  ui.startable = true;
  window->AdvGlowButtonDo->click();
  ASSERT_EQ(ui.starts.size(), 1u);
  EXPECT_EQ(ui.starts[0].program, desktop.path() + "/KR5Setup.exe");
  // Here value gives an empty string if the list is too short, so a missing argument fails the
  // comparison instead of reading past the end.
  EXPECT_EQ(ui.starts[0].arguments.value(1), "/SILENT");
}

TEST_F(WebUpdate, TheSameVersionOffersNoDownload) {
  offer("5.0.0.0", kSetup, kSum);
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::NoUpdate);
  EXPECT_FALSE(window->AdvGlowButtonDo->isEnabled());
  EXPECT_EQ(window->AdvGlowButtonDont->text(), "Close");
}

TEST_F(WebUpdate, FailuresAreShownWithTheirReasonAndLoggedWithTheirCodes) {
  struct Case {
    QByteArray control; // empty: no control file on the server
    QByteArray sum;
    const char* reason;
    QStringList logged; // the log writes a line break as a backslash and "n"
  };
  // The cases fail at different stages: no control file, an unreadable version, and a checksum of
  // the right length that does not match the setup. The last is found only after the download. One
  // window runs all three, so a check must also be able to start again after a failure.
  for (const Case& c : {
           Case{"",
                kSum,
                "WebUpdateFile.INF",
                {"File not found: WebUpdateFile.INF",
                 "Status: WebUpdateNotFound (2)\\nError: ErrControlFileNotFound (0)"}},
           Case{"nonsense", kSum, "malformed", {"Status: WebUpdateWrongSource (10)\\nError: ErrUndefined (255)"}},
           Case{"5.2.0.0",
                QByteArray(64, 'a'),
                "checksum",
                {"Status: WebUpdateSignatureError (11)\\nError: ErrUpdateSignatureError (4)"}},
       }) {
    offer(c.control, kSetup, c.sum);
    // The helper has written a control file with an empty version, so it is removed to make it
    // truly missing.
    if (c.control.isEmpty())
      QFile::remove(server.path() + "/WebUpdateFile.INF");
    window->StartCheck();
    settle(TFormWebUpdate::Checking);
    // Only the wrong checksum gets as far as an offer; the other two cases have failed already.
    if (window->CurrentPhase() == TFormWebUpdate::Offered) {
      window->AdvGlowButtonDo->click();
      settle(TFormWebUpdate::Downloading);
    }
    EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed) << c.reason;
    EXPECT_TRUE(window->HTMLabelUpdate->text().contains(c.reason)) << window->HTMLabelUpdate->text().toStdString();
    // A setup that failed its check must not be left where the user could start it.
    EXPECT_FALSE(QFile::exists(desktop.path() + "/KR5Setup.exe"));
    for (const QString& line : c.logged)
      EXPECT_TRUE(logText().contains(line)) << line.toStdString();
  }
  EXPECT_TRUE(ui.boxes.empty()) << "only a failed start is also shown in a box";
}

// A fresh account file names no server: the check says so rather than
// reporting a host named after the control file.
TEST_F(WebUpdate, WithoutAServerTheCheckSaysNoneIsSet) {
  // There is no such file in the server folder, so this reads an account with nothing set.
  const TWebUpdateAccount account = TWebUpdateAccount::Read(server.path() + "/WebUpdateAccount.ini");
  window->Host = account.ServerUrl();
  EXPECT_TRUE(window->Host.isEmpty());
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed);
  EXPECT_TRUE(window->HTMLabelUpdate->text().contains("No update server is set."))
      << window->HTMLabelUpdate->text().toStdString();
  TWebUpdateAccount named;
  // A bare host name gets the https scheme and a closing slash.
  named.UpdateServerHost = "updates.tarvex.example";
  EXPECT_EQ(named.ServerUrl(), "https://updates.tarvex.example/");
}

TEST_F(WebUpdate, ASetupProgramThatCannotBeStartedIsReportedNotPassedOver) {
  offer("5.1.0.0", kSetup, kSum);
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  window->AdvGlowButtonDo->click();
  settle(TFormWebUpdate::Downloading);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::InstallOffer);
  // The download itself succeeds, so the failure comes from the start alone.
  ui.startable = false;
  window->AdvGlowButtonDo->click();
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "An error occurred while checking for updates.\n\nStatus: WebUpdateSpawnFail (9)\n"
                              "Error: ErrUndefined (255)");
}

TEST_F(WebUpdate, TheProgressHintNamesTheFileAndChangesWithTheWholePercentage) {
  struct Step {
    const char* file;
    qint64 position, size;
    const char* hint;
  };
  // A file's first step shows 0% wherever it stands: 100 of 1024 would be 9%, and 900 of 1000
  // would be 90%. Later steps round down, so 1023 of 1024 is 99%, not 100%. A size of 0 must not
  // be divided by. All steps run on one window, so their order matters.
  for (const Step& s : {Step{"Setup1.exe", 100, 1024, "Downloading Setup1.exe (0%)"},
                        Step{"Setup1.exe", 512, 1024, "Downloading Setup1.exe (50%)"},
                        Step{"Setup1.exe", 1023, 1024, "Downloading Setup1.exe (99%)"},
                        Step{"Notes1.txt", 900, 1000, "Downloading Notes1.txt (0%)"},
                        Step{"Notes1.txt", 0, 0, "Downloading Notes1.txt (0%)"}}) {
    window->WebUpdateFileProgress(s.file, s.position, s.size);
    EXPECT_EQ(window->AdvCircularProgress->toolTip(), s.hint);
  }
}

TEST_F(WebUpdate, AServerThatNeverAnswersTimesOutWhileTheWindowStaysLive) {
  const SilentServer silent;
  ASSERT_NE(silent.port, 0);
  window->Host = silent.url();
  // Well below the 20 seconds settle allows, so the window's own limit ends the check and not the
  // test's.
  window->StallSeconds = 1;
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed);
  EXPECT_TRUE(window->HTMLabelUpdate->text().contains("in time"));
}

// The check once hid both buttons until the server answered, which a server
// trickling its answer never does.
TEST_F(WebUpdate, TheCheckCanBeCancelledFromTheFirstMoment) {
  const SilentServer silent;
  ASSERT_NE(silent.port, 0);
  window->Host = silent.url();
  bool finished = false;
  QObject::connect(window.get(), &TFormWebUpdate::finished, [&finished] { finished = true; });
  window->StartCheck();
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::Checking);
  EXPECT_FALSE(window->AdvGlowButtonDont->isHidden());
  EXPECT_TRUE(window->AdvGlowButtonDont->isEnabled());
  EXPECT_EQ(window->AdvGlowButtonDont->text(), "Cancel");
  window->AdvGlowButtonDont->click();
  // No events are processed after the click, so the window must finish within the click itself,
  // not when the transfer ends.
  EXPECT_TRUE(finished);
  EXPECT_TRUE(window->Cancelled);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Done);
}

// Only https (the server's certificate checked) or a folder of this computer
// is trusted with the program's next version.
TEST_F(WebUpdate, AServerReachedWithoutHttpsIsRefusedWithTheReason) {
  // The phase is read without settling, so the refusal has to come from StartCheck itself, before
  // any transfer. The capital letters check that the scheme is compared without regard to case.
  for (const char* host : {"http://127.0.0.1:1/", "ftp://updates.tarvex.example/", "HTTP://updates.tarvex.example/"}) {
    window->Host = host;
    window->StartCheck();
    EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed) << host;
    EXPECT_TRUE(window->HTMLabelUpdate->text().contains("only over https")) << host;
  }
}

// An endless control file or a huge setup once ended the program: each
// transfer has its limit, and the setup is streamed to its file.
TEST_F(WebUpdate, OversizedFilesAreRefusedAndNothingLandsOnTheDesktop) {
  offer("5.1.0.0", kSetup, kSum);
  QFile control(server.path() + "/WebUpdateFile.INF");
  ASSERT_TRUE(control.open(QIODevice::Append));
  // Appends 307200 bytes to a valid control file, past the limit of 262144. What comes before
  // would make a proper offer, so size is the reason to refuse it.
  control.write(QByteArray(300 * 1024, ';'));
  // Closed before the check so that all bytes have reached the file.
  control.close();
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed);
  EXPECT_TRUE(window->HTMLabelUpdate->text().contains("more than 262144 bytes"))
      << window->HTMLabelUpdate->text().toStdString();

  EXPECT_EQ(window->MaxSetupBytes, qint64{1} << 30);
  // Lowered from the default of 1 GiB, so that a setup of 4097 bytes is one too many. Its checksum
  // is right, which leaves the size as the only fault.
  window->MaxSetupBytes = 4096;
  const QByteArray setup(4097, 'x');
  offer("5.1.0.0", setup, QCryptographicHash::hash(setup, QCryptographicHash::Sha256).toHex());
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::Offered);
  window->AdvGlowButtonDo->click();
  settle(TFormWebUpdate::Downloading);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed);
  EXPECT_TRUE(window->HTMLabelUpdate->text().contains("more than 4096 bytes"))
      << window->HTMLabelUpdate->text().toStdString();
  // Hidden entries count too, so a partial download under a dot name would also be found.
  EXPECT_TRUE(QDir(desktop.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A fresh account may have no desktop folder yet.
TEST_F(WebUpdate, TheDesktopFolderIsMadeWhenMissing) {
  // Both Home and Desktop are missing, so more than one level has to be made.
  window->DesktopFolder = desktop.path() + "/Home/Desktop/";
  offer("5.1.0.0", kSetup, kSum);
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  window->AdvGlowButtonDo->click();
  settle(TFormWebUpdate::Downloading);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::InstallOffer) << window->HTMLabelUpdate->text().toStdString();
  EXPECT_EQ(kr::test::readFile(window->DesktopFolder + "KR5Setup.exe"), kSetup);
  EXPECT_TRUE(ui.starts.empty()) << "nothing runs without the user's click";
}

// A check at start-up once held the main window until the server answered,
// and a check that ended the program ran again at every start.
TEST_F(WebUpdate, ADueCheckRunsOnItsOwnAndCountsBeforeItEnds) {
  const SilentServer silent;
  ASSERT_NE(silent.port, 0);
  writeFile(Data->DataPath + "WebUpdateAccount.ini",
            "[Update Server]\r\nUpdate Server Host=" + silent.url().toUtf8() + "\r\n");
  const QDateTime now = QDateTime::currentDateTime();
  Data->Persistence->SetUpdateInterval(1);
  // The last check was five days ago at an interval of one day, so a check is due. The same now is
  // passed on, so midnight cannot come between the two.
  Data->Persistence->SetLastUpdate(DayNumber(now) - 5);
  // Should the check hold the caller after all, it is closed after a while
  // and the test fails on what follows instead of hanging.
  QTimer::singleShot(5000, window.get(), [this] {
    for (TFormWebUpdate* open : openUpdateWindows(window.get()))
      open->AdvGlowButtonDont->click();
  });
  CheckForWebUpdatesIfDue(now);
  std::vector<TFormWebUpdate*> open = openUpdateWindows(window.get());
  ASSERT_EQ(open.size(), 1u) << "the caller goes on while the check runs";
  EXPECT_EQ(open[0]->CurrentPhase(), TFormWebUpdate::Checking);
  // The day is recorded while the check is still running, so a run that ends halfway does not find
  // it due again at the next start.
  EXPECT_EQ(Data->Persistence->LastUpdate, DayNumber(now));
  CheckForWebUpdates();
  EXPECT_EQ(openUpdateWindows(window.get()).size(), 1u) << "one check at a time";

  // The pointer turns null when the window is deleted, which lets the loop below wait for that
  // without touching a dead object.
  const QPointer<TFormWebUpdate> running(open[0]);
  // Set before the window is closed: the new interval must be stored although the check was
  // cancelled.
  running->AdvSpinEditInterval->setValue(3);
  running->AdvGlowButtonDont->click();
  QElapsedTimer timer;
  timer.start();
  while (running && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Outside a running event loop, processEvents can leave a deleteLater request pending, so
    // deferred deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_FALSE(running) << "the window goes when the check is over";
  EXPECT_EQ(Data->Persistence->UpdateInterval, 3);
}

TEST_F(WebUpdate, TheFirstStartQuestionSetsTheSchedule) {
  struct Case {
    int answer;
    QTime at;
    int interval;
    // A value of -1 means that the last update is not checked, as after a No.
    int lastBack; // days before today
  };
  const QDate day(2026, 12, 7);
  // A Yes sets an interval of one day and dates the last check back: by one day at 10:00, by two
  // at 01:00. A No stores the interval 0.
  for (const Case& c : {Case{kr::test::RecordingUiServices::mbYes, QTime(10, 0), 1, 1},
                        Case{kr::test::RecordingUiServices::mbYes, QTime(1, 0), 1, 2},
                        Case{kr::test::RecordingUiServices::mbNo, QTime(10, 0), 0, -1}}) {
    // An interval of -1 stands for a question not yet asked, so each pass asks anew.
    Data->Persistence->SetUpdateInterval(-1);
    ui.answer = c.answer;
    const QDateTime now(day, c.at);
    CheckWebUpdateEnable(now);
    EXPECT_EQ(Data->Persistence->UpdateInterval, c.interval);
    if (c.lastBack >= 0) {
      EXPECT_EQ(Data->Persistence->LastUpdate, DayNumber(now) - c.lastBack);
    }
  }
  ui.boxes.clear();
  // The last pass left the interval at 0, which counts as an answer, so no box may appear.
  CheckWebUpdateEnable(QDateTime(day, QTime(10, 0)));
  EXPECT_TRUE(ui.boxes.empty()) << "asked once only";
}

TEST(WebUpdateSchedule, DayNumbersCountFromTheEndOf1899) {
  // Day 1 even at 23:00: the time of day does not round the number up.
  EXPECT_EQ(DayNumber(QDateTime(QDate(1899, 12, 31), QTime(23, 0))), 1);
  EXPECT_EQ(DayNumber(QDateTime(QDate(2026, 12, 7), QTime(12, 0))), 46363);
  // Version parts compare as numbers, 10 above 9; as text, "5.10" would come before "5.9".
  EXPECT_GT(UpdateControlFile::CompareVersions("5.10.0.0", "5.9.9.9"), 0);
}

} // namespace
