#include "kr5/shell/update/TFormWebUpdate.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/update/UpdateControlFile.h"
#include "kr5/shell/update/UpdateTransfer.h"
#include "kr5/shell/update/WebUpdateStatus.h"
#include "kr5/shell/update/WebUpdateTexts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <thread>

struct TFormWebUpdate::Result {
  QString error;
  int status = WebUpdateStatus::Success;
  int errorCode = WebUpdateStatus::Undefined;
  UpdateControlFile control;
  QByteArray whatsNew;
  QByteArray setup;
};

namespace {

QString fill(const char* text, const QString& a, const QString& b = {}) {
  QString s = QString::fromUtf8(text);
  s.replace(s.indexOf("%s"), 2, a);
  if (s.contains("%s"))
    s.replace(s.indexOf("%s"), 2, b);
  return s;
}

// Where a failed transfer of the control file (first) or of an update file
// stopped, and why.
void classify(TFormWebUpdate::Result& r, UpdateTransfer::Failure failure, bool controlFile) {
  switch (failure) {
  case UpdateTransfer::Failure::NotFound:
    r.status = WebUpdateStatus::NotFound;
    r.errorCode = controlFile ? WebUpdateStatus::ControlFileNotFound : WebUpdateStatus::UpdateFileNotFound;
    break;
  case UpdateTransfer::Failure::Unreachable:
    r.status = WebUpdateStatus::AccessError;
    r.errorCode = WebUpdateStatus::ConnectError;
    break;
  default:
    r.status = WebUpdateStatus::AccessError;
    r.errorCode = WebUpdateStatus::Undefined;
  }
}

// The file of the last progress report and its whole percentage, kept for
// the program's run.
QString lastProgressFile;
int lastProgressPercentage = 0;

} // namespace

TFormWebUpdate::TFormWebUpdate(QWidget* owner, const QString& caption) : QDialog(owner) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormWebUpdate", "Web Update Module", false, 0x001264ED);
  const TMethodLog log(Logger, "TFormWebUpdate constructor");
  setWindowTitle(caption);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(577, 449);

  auto* start = new QLabel("Check for a software update every", this);
  start->setGeometry(10, 14, 168, 18);
  AdvSpinEditInterval = new QSpinBox(this);
  AdvSpinEditInterval->setGeometry(180, 12, 45, 22);
  AdvSpinEditInterval->setRange(0, 365);
  AdvSpinEditInterval->setValue(1);
  AdvSpinEditInterval->setAccessibleName("Days between update checks");
  auto* end = new QLabel("days (0 to never check again).", this);
  end->setGeometry(231, 14, 330, 18);
  Memo = new QPlainTextEdit(this);
  Memo->setGeometry(11, 41, 556, 355);
  Memo->setReadOnly(true);
  Memo->setAccessibleName("What is new");
  HTMLabelUpdate = new QLabel(this);
  HTMLabelUpdate->setGeometry(12, 43, 554, 352);
  HTMLabelUpdate->setWordWrap(true);
  HTMLabelUpdate->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  HTMLabelUpdate->setContentsMargins(16, 10, 16, 10);
  HTMLabelUpdate->setAutoFillBackground(true);
  HTMLabelUpdate->setAccessibleName("Update message");
  HTMLabelUpdate->hide();
  AdvGlowButtonDo = new QPushButton("Download Update", this);
  AdvGlowButtonDo->setGeometry(64, 407, 144, 34);
  AdvGlowButtonDo->setToolTip("Download the update");
  AdvCircularProgress = new QProgressBar(this);
  AdvCircularProgress->setGeometry(229, 410, 120, 28);
  AdvCircularProgress->setAccessibleName("Download progress");
  AdvCircularProgress->hide();
  AdvGlowButtonDont = new QPushButton("Don't Download Update", this);
  AdvGlowButtonDont->setGeometry(369, 407, 144, 34);
  AdvGlowButtonDont->setToolTip("Don't download the update");
  connect(AdvGlowButtonDo, &QPushButton::clicked, this, [this] {
    if (phase_ == Offered)
      AdvGlowButtonDoDownloadClick();
    else if (phase_ == InstallOffer)
      AdvGlowButtonInstallNowClick();
  });
  connect(AdvGlowButtonDont, &QPushButton::clicked, this, [this] {
    switch (phase_) {
    case Offered:
      AdvGlowButtonDontDownloadClick();
      break;
    case Downloading:
      AdvGlowButtonCancelDownloadClick();
      break;
    case InstallOffer:
      AdvGlowButtonDontInstallNowClick();
      break;
    default:
      AdvGlowButtonClose();
    }
  });
  if (owner)
    move(owner->x() + (owner->width() - width()) / 2, owner->y() + (owner->height() - height()) / 2);
}

TFormWebUpdate::~TFormWebUpdate() {
  if (cancel_)
    cancel_->store(true);
  {
    const TMethodLog log(Logger, "TFormWebUpdate destructor");
    SetUpdateInterval(AdvSpinEditInterval->value());
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TFormWebUpdate::SetUpdateInterval(int days) {
  IntervalDays = days;
  AdvSpinEditInterval->setValue(days);
}

QString TFormWebUpdate::fileUrl(const QString& name) const {
  QString base = Host;
  if (!base.endsWith('/'))
    base += '/';
  QString folder = FTPDirectory;
  while (folder.startsWith('/'))
    folder.remove(0, 1);
  return base + folder + name;
}

void TFormWebUpdate::showText(const QString& html) {
  HTMLabelUpdate->setText(html);
  HTMLabelUpdate->show();
  HTMLabelUpdate->raise();
}

void TFormWebUpdate::setButtons(const QString& doText, const QString& dontText, const QString& dontHint) {
  AdvGlowButtonDo->setText(doText);
  AdvGlowButtonDont->setText(dontText);
  AdvGlowButtonDont->setToolTip(dontHint);
  AdvGlowButtonDo->show();
  AdvGlowButtonDont->show();
}

void TFormWebUpdate::runOffThread(std::function<void(Result&, const std::atomic<bool>&)> work,
                                  void (TFormWebUpdate::*done)(const Result&)) {
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  QPointer<TFormWebUpdate> self(this);
  std::thread([self, cancel = cancel_, work = std::move(work), done] {
    auto result = std::make_shared<Result>();
    work(*result, *cancel);
    // The window may be gone by now: the answer then goes nowhere.
    QMetaObject::invokeMethod(
        qApp,
        [self, result, done] {
          if (self)
            (self.data()->*done)(*result);
        },
        Qt::QueuedConnection);
  }).detach();
}

void TFormWebUpdate::StartCheck() {
  const TMethodLog log(Logger, "CheckForUpdate");
  Cancelled = false;
  UpdateAvailable = false;
  phase_ = Checking;
  Memo->clear();
  showText(WebUpdateTexts::Checking);
  AdvGlowButtonDo->hide();
  AdvGlowButtonDont->hide();
  show();
  raise();
  // Without a server the transfer would blame a host named after the
  // control file; the user is told what is missing instead.
  if (Host.isEmpty())
    return fail("No update server is set.", WebUpdateStatus::AccessError, WebUpdateStatus::ConnectError);
  if (Host.startsWith("http://") && Logger)
    Logger->Error("The update server is reached without encryption");
  UpdateTransfer transfer{fileUrl(URL), UserID, Password, StallSeconds, nullptr, {}};
  const QString whatsNewUrl = fileUrl(WhatsNewFileName);
  runOffThread(
      [transfer, whatsNewUrl](Result& r, const std::atomic<bool>& cancel) mutable {
        transfer.cancel = &cancel;
        UpdateTransfer::Failure failure = UpdateTransfer::Failure::None;
        const QByteArray text = transfer.fetch(r.error, &failure);
        if (!r.error.isEmpty())
          return classify(r, failure, true);
        QString why;
        if (!UpdateControlFile::Parse(text, r.control, why)) {
          r.error = "The update control file is malformed: " + why + ".";
          r.status = WebUpdateStatus::WrongSource;
          return;
        }
        transfer.url = whatsNewUrl;
        QString missing;
        r.whatsNew = transfer.fetch(missing);
      },
      &TFormWebUpdate::checkDone);
}

void TFormWebUpdate::checkDone(const Result& r) {
  if (r.errorCode == WebUpdateStatus::ControlFileNotFound) {
    if (Logger)
      Logger->ErrorFmt("File not found: %s", URL);
    Cancelled = true;
  }
  if (!r.error.isEmpty())
    return fail(r.error, r.status, r.errorCode);
  if (UpdateControlFile::CompareVersions(r.control.Version, CurrentVersion) <= 0) {
    phase_ = NoUpdate;
    showText(WebUpdateTexts::NoUpdate);
    setButtons("Download Update", "Close", "Close this window");
    AdvGlowButtonDo->setEnabled(false);
    return;
  }
  phase_ = Offered;
  OfferedVersion = r.control.Version;
  expectedSha256_ = r.control.Sha256;
  SetupFileName = r.control.File;
  if (r.whatsNew.isEmpty()) {
    const QString message = fill(WebUpdateTexts::UpdateNoInfo, OfferedVersion);
    showText(message);
    if (Logger) {
      Logger->ErrorFmt("Update file missing: %s", message);
      Logger->Error(WebUpdateStatus::ErrorMessage(WebUpdateStatus::NotFound, WebUpdateStatus::UpdateFileNotFound));
    }
  } else {
    Memo->setPlainText(fill(WebUpdateTexts::VersionAvailable, OfferedVersion) + "\n\n" + QString::fromUtf8(r.whatsNew));
    HTMLabelUpdate->hide();
  }
  setButtons("Download Update", "Don't Download Update", "Don't download the update");
  AdvGlowButtonDo->setToolTip("Download the update");
  AdvGlowButtonDo->setEnabled(true);
  AdvGlowButtonDont->setEnabled(true);
}

void TFormWebUpdate::fail(const QString& reason, int status, int error) {
  const QString message = WebUpdateStatus::ErrorMessage(status, error);
  if (Logger) {
    Logger->Error(message);
    Logger->InfoFmt("String: %s, Status Code: %d (%s), Err Code: %d", reason, status,
                    WebUpdateStatus::StatusName(status), error);
  }
  if (WebUpdateStatus::ShowsMessageBox(status))
    UiServices::Current().MessageBox(message, windowTitle(), UiServices::mkError, UiServices::mbOK);
  phase_ = Failed;
  AdvCircularProgress->hide();
  showText(QString::fromUtf8(WebUpdateTexts::Failed) + "<BR><BR>" + reason.toHtmlEscaped());
  setButtons(AdvGlowButtonDo->text(), "Close", "Close this window");
  AdvGlowButtonDo->setEnabled(false);
  QApplication::beep();
}

void TFormWebUpdate::AdvGlowButtonDoDownloadClick() {
  AdvGlowButtonDo->setEnabled(false);
  const QString target = DesktopFolder + SetupFileName;
  QFile::remove(target);
  phase_ = Downloading;
  UpdateAvailable = true;
  AdvGlowButtonDont->setText("Cancel");
  AdvGlowButtonDont->setToolTip("Cancel update download");
  AdvCircularProgress->setValue(0);
  AdvCircularProgress->show();
  QPointer<TFormWebUpdate> self(this);
  UpdateTransfer transfer{fileUrl(SetupFileName), UserID, Password, StallSeconds, nullptr, {}};
  transfer.progress = [self, file = SetupFileName](qint64 position, qint64 size) {
    QMetaObject::invokeMethod(qApp, [self, file, position, size] {
      if (self)
        self->WebUpdateFileProgress(file, position, size);
    });
  };
  runOffThread(
      [transfer](Result& r, const std::atomic<bool>& cancel) mutable {
        transfer.cancel = &cancel;
        UpdateTransfer::Failure failure = UpdateTransfer::Failure::None;
        r.setup = transfer.fetch(r.error, &failure);
        if (!r.error.isEmpty())
          return classify(r, failure, false);
        if (r.setup.isEmpty()) {
          r.error = "The downloaded setup program is empty.";
          r.status = WebUpdateStatus::NotFound;
          r.errorCode = WebUpdateStatus::UpdateFileZeroLen;
        }
      },
      &TFormWebUpdate::downloadDone);
}

void TFormWebUpdate::downloadDone(const Result& r) {
  if (Cancelled)
    return finish();
  if (!r.error.isEmpty())
    return fail(r.error, r.status, r.errorCode);
  const QByteArray sum = QCryptographicHash::hash(r.setup, QCryptographicHash::Sha256).toHex();
  if (sum != expectedSha256_)
    return fail("The downloaded " + SetupFileName +
                    " does not match the checksum of the update control file; it was "
                    "not kept.",
                WebUpdateStatus::SignatureError, WebUpdateStatus::UpdateSignatureError);
  const QString target = DesktopFolder + SetupFileName;
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(r.setup) != r.setup.size()) {
    out.remove();
    return fail("The setup program could not be saved as " + target + ".", WebUpdateStatus::AccessError,
                WebUpdateStatus::Undefined);
  }
  out.close();
  out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  AdvCircularProgress->hide();
  phase_ = InstallOffer;
  const QString text = fill(WebUpdateTexts::InstallLater, SetupFileName, InstallHelpFileName);
  showText(text);
  QFile help(DesktopFolder + InstallHelpFileName);
  if (help.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    help.write(text.toUtf8() + "\n");
  setButtons("Install Now", "Install Later", "Don't install the update now (you will be able to install it later)");
  AdvGlowButtonDo->setToolTip("Install the update now");
  AdvGlowButtonDo->setEnabled(true);
}

void TFormWebUpdate::WebUpdateFileProgress(const QString& fileName, qint64 position, qint64 size) {
  if (fileName != lastProgressFile) {
    lastProgressFile = fileName;
    lastProgressPercentage = 0;
    if (Logger)
      Logger->InfoFmt("Downloading file: %s", fileName);
    AdvCircularProgress->setToolTip(QString("Downloading %1 (0%)").arg(fileName));
  } else {
    const int percentage = size > 0 ? static_cast<int>(position * 100 / size) : 0;
    if (percentage != lastProgressPercentage) {
      lastProgressPercentage = percentage;
      AdvCircularProgress->setToolTip(QString("Downloading %1 (%2%)").arg(fileName).arg(percentage));
    }
  }
  AdvCircularProgress->setMaximum(static_cast<int>(std::min<qint64>(size, INT_MAX)));
  AdvCircularProgress->setValue(static_cast<int>(std::min<qint64>(position, INT_MAX)));
}

void TFormWebUpdate::AdvGlowButtonDontDownloadClick() {
  Cancelled = true;
  finish();
}

void TFormWebUpdate::AdvGlowButtonCancelDownloadClick() {
  Cancelled = true;
  showText(WebUpdateTexts::Canceling);
  AdvGlowButtonDont->setEnabled(false);
  if (cancel_)
    cancel_->store(true);
}

void TFormWebUpdate::AdvGlowButtonInstallNowClick() {
  const QStringList parameters{"/DIR=\"" + ProgramFolder + "\"", "/SILENT",
                               "/LOG=\"" + LogFolder + SetupLogFileName + "\"",
                               "/SAVEINF=\"" + LogFolder + SetupOptionsLogFileName + "\"", "/RUN_AFTER_INSTALL"};
  const QString setup = DesktopFolder + SetupFileName;
  if (Logger)
    Logger->InfoFmt("Executing %s w/parameters %s", setup, parameters.join(' '));
  if (!UiServices::Current().StartProgram(setup, parameters, DesktopFolder, nullptr)) {
    // Said, not only logged: the user would otherwise wait for an installer
    // that never comes.
    if (Logger)
      Logger->ErrorFmt("ExecuteAndWait returned error code %d", 2);
    return fail("The setup program " + setup + " could not be started.", WebUpdateStatus::SpawnFail,
                WebUpdateStatus::Undefined);
  }
  finish();
}

void TFormWebUpdate::AdvGlowButtonDontInstallNowClick() {
  Cancelled = true;
  showText(WebUpdateTexts::NotInstalled);
  finish();
}

void TFormWebUpdate::AdvGlowButtonClose() {
  Cancelled = true;
  finish();
}

void TFormWebUpdate::finish() {
  phase_ = Done;
  AdvGlowButtonDo->setEnabled(false);
  AdvGlowButtonDont->setEnabled(false);
  if (Logger) {
    Logger->InfoFmt("Web update is %s", UpdateAvailable ? "Available" : "Not available");
    Logger->InfoFmt("Update was %s", Cancelled ? "Cancelled" : "Not cancelled");
  }
  emit finished();
}

void TFormWebUpdate::CheckForUpdate() {
  QEventLoop loop;
  connect(this, &TFormWebUpdate::finished, &loop, &QEventLoop::quit);
  StartCheck();
  loop.exec();
}
