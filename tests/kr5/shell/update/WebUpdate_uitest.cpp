#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/update/TFormWebUpdate.h"
#include "kr5/shell/update/TWebUpdateAccount.h"
#include "kr5/shell/update/UpdateControlFile.h"
#include "kr5/shell/update/WebUpdateSchedule.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using kr::test::writeFile;

class WebUpdate : public kr::test::ProgramFixture {
protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    window = std::make_unique<TFormWebUpdate>(nullptr, " Checking Web for Updates");
    window->Host = QUrl::fromLocalFile(server.path() + "/").toString();
    window->FTPDirectory = "/";
    window->URL = "WebUpdateFile.INF";
    window->WhatsNewFileName = "WhatsNew.txt";
    window->DesktopFolder = desktop.path() + "/";
    window->LogFolder = Data->LogPath;
    window->InstallHelpFileName = "KRInstallHelp.html";
    window->CurrentVersion = "5.0.0.0";
  }
  // The window goes before the data module it logs through.
  void TearDown() override {
    window.reset();
    ProgramFixture::TearDown();
  }
  void offer(const QByteArray& version, const QByteArray& setup, const QByteArray& sum) {
    writeFile(server.path() + "/WebUpdateFile.INF", "version=" + version + "\nfile=KR5Setup.exe\nsha256=" + sum + "\n");
    writeFile(server.path() + "/WhatsNew.txt", "Faster spectra.");
    writeFile(server.path() + "/KR5Setup.exe", setup);
  }
  // Lets the window's transfers finish; bounded.
  void settle(TFormWebUpdate::Phase from) {
    QElapsedTimer timer;
    timer.start();
    while (window->CurrentPhase() == from && timer.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QTemporaryDir server, desktop;
  std::unique_ptr<TFormWebUpdate> window;
};

const QByteArray kSetup = "#!/bin/sh\n";
const QByteArray kSum = QCryptographicHash::hash(kSetup, QCryptographicHash::Sha256).toHex();

TEST_F(WebUpdate, ANewerVersionIsOfferedDownloadedCheckedAndOfferedForInstallation) {
  offer("5.1.0.0", kSetup, kSum);
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::Offered);
  EXPECT_EQ(window->Memo->toPlainText(), "Kestrion Version 5.1.0.0 is available.\n\nFaster spectra.");
  window->AdvGlowButtonDo->click();
  settle(TFormWebUpdate::Downloading);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::InstallOffer) << window->HTMLabelUpdate->text().toStdString();
  EXPECT_EQ(kr::test::readFile(desktop.path() + "/KR5Setup.exe"), kSetup);
  EXPECT_TRUE(QFile::exists(desktop.path() + "/KRInstallHelp.html"));
  ui.startable = true;
  window->AdvGlowButtonDo->click();
  ASSERT_EQ(ui.starts.size(), 1u);
  EXPECT_EQ(ui.starts[0].program, desktop.path() + "/KR5Setup.exe");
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
  for (const Case& c : {
           Case{"", kSum, "WebUpdateFile.INF",
                {"File not found: WebUpdateFile.INF",
                 "Status: WebUpdateNotFound (2)\\nError: ErrControlFileNotFound (0)"}},
           Case{"nonsense", kSum, "malformed", {"Status: WebUpdateWrongSource (10)\\nError: ErrUndefined (255)"}},
           Case{"5.2.0.0", QByteArray(64, 'a'), "checksum",
                {"Status: WebUpdateSignatureError (11)\\nError: ErrUpdateSignatureError (4)"}},
       }) {
    offer(c.control, kSetup, c.sum);
    if (c.control.isEmpty())
      QFile::remove(server.path() + "/WebUpdateFile.INF");
    window->StartCheck();
    settle(TFormWebUpdate::Checking);
    if (window->CurrentPhase() == TFormWebUpdate::Offered) {
      window->AdvGlowButtonDo->click();
      settle(TFormWebUpdate::Downloading);
    }
    EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed) << c.reason;
    EXPECT_TRUE(window->HTMLabelUpdate->text().contains(c.reason)) << window->HTMLabelUpdate->text().toStdString();
    EXPECT_FALSE(QFile::exists(desktop.path() + "/KR5Setup.exe"));
    for (const QString& line : c.logged)
      EXPECT_TRUE(logText().contains(line)) << line.toStdString();
  }
  EXPECT_TRUE(ui.boxes.empty()) << "only a failed start is also shown in a box";
}

// A fresh account file names no server: the check says so rather than
// reporting a host named after the control file.
TEST_F(WebUpdate, WithoutAServerTheCheckSaysNoneIsSet) {
  const TWebUpdateAccount account = TWebUpdateAccount::Read(server.path() + "/WebUpdateAccount.ini");
  window->Host = account.ServerUrl();
  EXPECT_TRUE(window->Host.isEmpty());
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed);
  EXPECT_TRUE(window->HTMLabelUpdate->text().contains("No update server is set."))
      << window->HTMLabelUpdate->text().toStdString();
  TWebUpdateAccount named;
  named.UpdateServerHost = "updates.tarvex.example";
  EXPECT_EQ(named.ServerUrl(), "ftp://updates.tarvex.example/");
}

TEST_F(WebUpdate, ASetupProgramThatCannotBeStartedIsReportedNotPassedOver) {
  offer("5.1.0.0", kSetup, kSum);
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  window->AdvGlowButtonDo->click();
  settle(TFormWebUpdate::Downloading);
  ASSERT_EQ(window->CurrentPhase(), TFormWebUpdate::InstallOffer);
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
  // A loopback socket that takes connections but never answers; closed at the end.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  window->Host = QString("http://127.0.0.1:%1/").arg(ntohs(address.sin_port));
  window->StallSeconds = 1;
  window->StartCheck();
  settle(TFormWebUpdate::Checking);
  EXPECT_EQ(window->CurrentPhase(), TFormWebUpdate::Failed);
  EXPECT_TRUE(window->HTMLabelUpdate->text().contains("in time"));
  ::close(silent);
}

TEST_F(WebUpdate, TheFirstStartQuestionSetsTheSchedule) {
  struct Case {
    int answer;
    QTime at;
    int interval;
    int lastBack; // days before today
  };
  const QDate day(2026, 12, 7);
  for (const Case& c : {Case{kr::test::RecordingUiServices::mbYes, QTime(10, 0), 1, 1},
                        Case{kr::test::RecordingUiServices::mbYes, QTime(1, 0), 1, 2},
                        Case{kr::test::RecordingUiServices::mbNo, QTime(10, 0), 0, -1}}) {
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
  CheckWebUpdateEnable(QDateTime(day, QTime(10, 0)));
  EXPECT_TRUE(ui.boxes.empty()) << "asked once only";
}

TEST(WebUpdateSchedule, DayNumbersCountFromTheEndOf1899) {
  EXPECT_EQ(DayNumber(QDateTime(QDate(1899, 12, 31), QTime(23, 0))), 1);
  EXPECT_EQ(DayNumber(QDateTime(QDate(2026, 12, 7), QTime(12, 0))), 46363);
  EXPECT_GT(UpdateControlFile::CompareVersions("5.10.0.0", "5.9.9.9"), 0);
}

} // namespace
