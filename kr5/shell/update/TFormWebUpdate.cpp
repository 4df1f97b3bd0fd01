/*
 * Takes one update check through its phases: a worker thread fetches the control file and the
 * news, checkDone compares versions, a click starts the download and downloadDone offers the
 * installation. The workers leave the window alone: they fill a Result and push closures into
 * news_, which applies them to the window. phase_ decides what a button click means, and cancel_
 * is both the stop flag of the current transfer and the mark by which its answer is recognised.
 * The public fields for server, folders and versions must be set before StartCheck. The check is
 * over when finish emits finished().
 */
#include "kr5/shell/update/TFormWebUpdate.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/update/UpdateControlFile.h"
#include "kr5/shell/update/UpdateTransfer.h"
#include "kr5/shell/update/WebUpdateStatus.h"
#include "kr5/shell/update/WebUpdateTexts.h"
#include "platform/sys/SafeFileWrite.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <thread>

// Filled by a worker and read by the window only after the work has ended. A non-empty error means
// failure, with status and errorCode telling its kind. A download leaves control and whatsNew
// empty.
struct TFormWebUpdate::Result {
  QString error;
  int status = WebUpdateStatus::Success;
  int errorCode = WebUpdateStatus::Undefined;
  UpdateControlFile control;
  QByteArray whatsNew;
};

namespace {

// The buttons' width when their captions need no more.
constexpr int ButtonWidth = 144;

// Puts a in place of the first %s and b in place of the next: "%s in %s" with "A" and "B" gives "A
// in B". The text must hold at least one %s, and a must hold none, as the second search starts
// from the beginning again.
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

// The limits of the transfers: a control file and a what's-new text are a
// few lines; a setup program is large (MaxSetupBytes) but not without end.
constexpr qint64 kMaxTextBytes = 256 * 1024;
// Limits on a whole transfer: two minutes for a text, 60 * 60 = 3600 seconds for the setup
// program. StallSeconds is a separate setting.
constexpr int kTextSeconds = 120;
constexpr int kSetupSeconds = 60 * 60;

// Updates are fetched over https, the server's certificate checked, or from
// a folder of this computer; never over a connection anyone on the way could
// change.
bool trustedSource(const QString& url) {
  return url.startsWith("https://", Qt::CaseInsensitive) || url.startsWith("file://", Qt::CaseInsensitive);
}

// Streams the setup program into its file, the checksum taken on the way;
// the file takes its name only when complete and matching, so a failed or
// cancelled download leaves nothing behind.
void downloadSetup(TFormWebUpdate::Result& r, UpdateTransfer transfer, const QString& target,
                   const QByteArray& expectedSha256) {
  // QSaveFile writes to a temporary file and renames it to target at commit. Every return before
  // that discards the temporary, so an older file of the same name stays as it was.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) {
    r.error = "The setup program could not be saved as " + target + ": " + file.errorString() + ".";
    r.status = WebUpdateStatus::AccessError;
    return;
  }
  QCryptographicHash sum(QCryptographicHash::Sha256);
  qint64 size = 0;
  UpdateTransfer::Failure failure = UpdateTransfer::Failure::None;
  // Each piece goes to the checksum and to the file in the same order, so the sum covers just the
  // bytes written. A short write, as on a full disk, is answered with false.
  const bool fetched = transfer.fetchInto(
      [&](const char* data, qsizetype length) {
        sum.addData(QByteArrayView(data, length));
        size += length;
        return file.write(data, length) == length;
      },
      r.error, &failure);
  if (!fetched)
    return classify(r, failure, false);
  // The cancel may come when the transfer has already succeeded. Returning before commit keeps
  // nothing; r.error stays empty, and downloadDone goes by Cancelled instead.
  if (transfer.cancel && transfer.cancel->load())
    return;
  if (size == 0) {
    // Tested before the checksum, so that an empty download gets its own message rather than that
    // of a mismatch.
    r.error = "The downloaded setup program is empty.";
    r.status = WebUpdateStatus::NotFound;
    r.errorCode = WebUpdateStatus::UpdateFileZeroLen;
  } else if (sum.result().toHex() != expectedSha256) {
    // toHex gives 64 lower-case digits and the comparison is exact, so expectedSha256 must come in
    // that form.
    r.error = "The downloaded " + QFileInfo(target).fileName() +
              " does not match the checksum of the update control file; it was not kept.";
    r.status = WebUpdateStatus::SignatureError;
    r.errorCode = WebUpdateStatus::UpdateSignatureError;
  } else if (!file.commit()) {
    r.error = "The setup program could not be saved as " + target + ": " + file.errorString() + ".";
    r.status = WebUpdateStatus::AccessError;
  } else {
    // The file is later started as a program, so its owner needs the right to execute it; group
    // and others get no rights.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// The file of the last progress report and its whole percentage, kept for
// the program's run.
QString lastProgressFile;
// Shared by all windows of this class. Only a report with another file name sets the percentage
// back to 0.
int lastProgressPercentage = 0;

} // namespace

// Builds the widgets at fixed places and connects the two buttons; no transfer starts here, so the
// caller can still fill in the public fields.
TFormWebUpdate::TFormWebUpdate(QWidget* owner, const QString& caption) : QDialog(owner) {
  // Without FormCodeSite the Logger stays null, which is why its later uses test it first.
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormWebUpdate", "Web Update Module", false, 0x001264ED);
  const TMethodLog log(Logger, "TFormWebUpdate constructor");
  setWindowTitle(caption);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(577, 449);

  // The interval's row: each text as wide as it needs, the days between.
  auto* start = new QLabel("Check for a software update every", this);
  start->setGeometry(10, 14, start->sizeHint().width(), 18);
  AdvSpinEditInterval = new QSpinBox(this);
  // QRect::right() is left + width - 1, so adding 3 leaves a gap of two pixels, and adding 7 below
  // leaves six.
  AdvSpinEditInterval->setGeometry(start->geometry().right() + 3, 12, 45, 22);
  AdvSpinEditInterval->setRange(0, 365);
  AdvSpinEditInterval->setValue(1);
  AdvSpinEditInterval->setAccessibleName("Days between update checks");
  auto* end = new QLabel("days (0 to never check again).", this);
  end->setGeometry(AdvSpinEditInterval->geometry().right() + 7, 14, end->sizeHint().width(), 18);
  Memo = new QPlainTextEdit(this);
  Memo->setGeometry(11, 41, 556, 355);
  Memo->setReadOnly(true);
  Memo->setAccessibleName("What is new");
  HTMLabelUpdate = new QLabel(this);
  // The label lies over the memo, inside its edges: showing it covers the what's-new text and
  // hiding it uncovers the text again. The filled background keeps the memo from showing through.
  HTMLabelUpdate->setGeometry(12, 43, 554, 352);
  HTMLabelUpdate->setWordWrap(true);
  HTMLabelUpdate->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  HTMLabelUpdate->setContentsMargins(16, 10, 16, 10);
  HTMLabelUpdate->setAutoFillBackground(true);
  HTMLabelUpdate->setAccessibleName("Update message");
  HTMLabelUpdate->hide();
  AdvGlowButtonDo = new QPushButton("Download Update", this);
  AdvGlowButtonDo->setGeometry(64, 407, ButtonWidth, 34);
  AdvGlowButtonDo->setToolTip("Download the update");
  AdvCircularProgress = new QProgressBar(this);
  AdvCircularProgress->setGeometry(229, 410, 120, 28);
  AdvCircularProgress->setAccessibleName("Download progress");
  AdvCircularProgress->hide();
  AdvGlowButtonDont = new QPushButton("Don't Download Update", this);
  AdvGlowButtonDont->setGeometry(369, 407, ButtonWidth, 34);
  AdvGlowButtonDont->setToolTip("Don't download the update");
  // One button serves two steps, chosen by the phase at the time of the click; in the other phases
  // it is disabled.
  connect(AdvGlowButtonDo, &QPushButton::clicked, this, [this] {
    if (phase_ == Offered)
      AdvGlowButtonDoDownloadClick();
    else if (phase_ == InstallOffer)
      AdvGlowButtonInstallNowClick();
  });
  // This button leaves the check from whatever phase it is in. A phase without a case here, such
  // as NoUpdate or Failed, simply closes, so a new phase with a running transfer needs a case of
  // its own.
  connect(AdvGlowButtonDont, &QPushButton::clicked, this, [this] {
    switch (phase_) {
    case Checking:
      AdvGlowButtonCancelCheckClick();
      break;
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
  // Centres the window on its owner: with an owner at x 100 and 1177 wide, x becomes 100 + (1177 -
  // 577) / 2 = 400.
  if (owner)
    move(owner->x() + (owner->width() - width()) / 2, owner->y() + (owner->height() - height()) / 2);
}

// The worker is detached and not waited for. It holds its own share of the flag, so it can still
// read it after the window is gone.
TFormWebUpdate::~TFormWebUpdate() {
  if (cancel_)
    cancel_->store(true);
  {
    // The enclosing braces end this log entry before Logger is released below.
    const TMethodLog log(Logger, "TFormWebUpdate destructor");
    SetUpdateInterval(AdvSpinEditInterval->value());
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// The box holds 0 to 365 and shows the nearest limit for a number outside, while IntervalDays
// takes the number as given.
void TFormWebUpdate::SetUpdateInterval(int days) {
  IntervalDays = days;
  AdvSpinEditInterval->setValue(days);
}

// Adds a slash to Host when it has none and drops those leading the folder. Nothing is put between
// folder and name, so a non-empty FTPDirectory must end in a slash: "H", "/up/" and "a.ini" give
// "H/up/a.ini".
QString TFormWebUpdate::fileUrl(const QString& name) const {
  QString base = Host;
  if (!base.endsWith('/'))
    base += '/';
  QString folder = FTPDirectory;
  while (folder.startsWith('/'))
    folder.remove(0, 1);
  return base + folder + name;
}

// The text is taken as markup, so a caller must escape whatever is not, as fail does with its
// reason.
void TFormWebUpdate::showText(const QString& html) {
  HTMLabelUpdate->setText(html);
  HTMLabelUpdate->show();
  HTMLabelUpdate->raise();
}

// Sets captions, the second button's hint and the widths, which also shrink back to ButtonWidth
// for short captions. Enabling is left to the callers, as it depends on the phase.
void TFormWebUpdate::setButtons(const QString& doText, const QString& dontText, const QString& dontHint) {
  AdvGlowButtonDo->setText(doText);
  AdvGlowButtonDont->setText(dontText);
  AdvGlowButtonDont->setToolTip(dontHint);
  // The buttons keep their place and grow to a caption longer than their
  // width, in whatever font and style the window has.
  for (QPushButton* button : {AdvGlowButtonDo, AdvGlowButtonDont})
    button->resize(std::max(ButtonWidth, button->sizeHint().width()), button->height());
  AdvGlowButtonDo->show();
  AdvGlowButtonDont->show();
}

// Runs work on a thread of its own, then passes its Result to done through news_. work must carry
// copies of what it needs and not reach into the window, which may be destroyed meanwhile.
void TFormWebUpdate::runOffThread(std::function<void(Result&, const std::atomic<bool>&)> work,
                                  void (TFormWebUpdate::*done)(const Result&)) {
  // Each transfer gets a new flag. Replacing the pointer also disowns the transfer before it,
  // whose answer is then dropped by the comparison below.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  // The window may be gone when the transfer ends, or on a transfer begun
  // after it: the answer then goes nowhere.
  std::thread([news = news_.sender(), cancel = cancel_, work = std::move(work), done] {
    // Shared, because the answer outlives this thread and travels in a std::function, whose
    // content must be copyable.
    auto result = std::make_shared<Result>();
    // work gets only a reference to the flag; the thread's own share keeps it alive until work
    // returns.
    work(*result, *cancel);
    news.push([result, done, cancel](TFormWebUpdate& window) {
      // This compares the pointers, not the flags' values: an answer counts when its transfer is
      // the window's latest. A cancelled transfer still reaches done, which has to test for that
      // itself.
      if (window.cancel_ == cancel)
        (window.*done)(*result);
    });
  }).detach();
}

// The window is reset and shown before Host is examined, so that a refusal appears in a visible
// window. Such a refusal happens within this call, with no thread started.
void TFormWebUpdate::StartCheck() {
  const TMethodLog log(Logger, "CheckForUpdate");
  Cancelled = false;
  UpdateAvailable = false;
  phase_ = Checking;
  Memo->clear();
  showText(WebUpdateTexts::Checking);
  // However long the server takes, the check can be cancelled.
  setButtons("Download Update", "Cancel", "Cancel the update check");
  AdvGlowButtonDo->setEnabled(false);
  AdvGlowButtonDont->setEnabled(true);
  show();
  raise();
  // Without a server the transfer would blame a host named after the
  // control file; the user is told what is missing instead.
  if (Host.isEmpty())
    return fail("No update server is set.", WebUpdateStatus::AccessError, WebUpdateStatus::ConnectError);
  if (!trustedSource(Host))
    return fail("The update server " + Host +
                    " is not reached over https: updates are fetched only over https, with the server's "
                    "certificate checked.",
                WebUpdateStatus::AccessError, WebUpdateStatus::ConnectError);
  UpdateTransfer transfer = textTransfer(fileUrl(URL));
  const QString whatsNewUrl = fileUrl(WhatsNewFileName);
  // The worker gets the finished transfer and URL by value, so it need not read the window's
  // fields. The lambda is mutable because it sets cancel and then reuses the transfer for the
  // second address.
  runOffThread(
      [transfer, whatsNewUrl](Result& r, const std::atomic<bool>& cancel) mutable {
        transfer.cancel = &cancel;
        UpdateTransfer::Failure failure = UpdateTransfer::Failure::None;
        // Failure is judged by r.error, not by the bytes: an empty text without an error goes on
        // to Parse.
        const QByteArray text = transfer.fetch(r.error, &failure);
        if (!r.error.isEmpty())
          return classify(r, failure, true);
        QString why;
        if (!UpdateControlFile::Parse(text, r.control, why)) {
          r.error = "The update control file is malformed: " + why + ".";
          r.status = WebUpdateStatus::WrongSource;
          return;
        }
        // A what's-new text that cannot be fetched does not fail the check. Its error goes into a
        // separate string that is dropped, and checkDone offers the version without the text.
        transfer.url = whatsNewUrl;
        QString missing;
        r.whatsNew = transfer.fetch(missing);
      },
      &TFormWebUpdate::checkDone);
}

// Moves the check on to Failed, NoUpdate or Offered. Errors must be handled first, as r.control is
// meaningful only after a successful parse.
void TFormWebUpdate::checkDone(const Result& r) {
  // A check the user cancelled is over already.
  if (phase_ != Checking)
    return;
  // A missing control file also counts as cancelled, which finish will log. r.error is set in this
  // case too, so it goes on to fail below.
  if (r.errorCode == WebUpdateStatus::ControlFileNotFound) {
    if (Logger)
      Logger->ErrorFmt("File not found: %s", URL);
    Cancelled = true;
  }
  if (!r.error.isEmpty())
    return fail(r.error, r.status, r.errorCode);
  // Only a result above 0 leads to an offer, so an equal version is no update.
  if (UpdateControlFile::CompareVersions(r.control.Version, CurrentVersion) <= 0) {
    phase_ = NoUpdate;
    showText(WebUpdateTexts::NoUpdate);
    setButtons("Download Update", "Close", "Close this window");
    AdvGlowButtonDo->setEnabled(false);
    return;
  }
  phase_ = Offered;
  // Copied into the window because r lasts only for this call, while the download starts at a
  // later click.
  OfferedVersion = r.control.Version;
  expectedSha256_ = r.control.Sha256;
  SetupFileName = r.control.File;
  // An empty text still leads to an offer: the message then stays in the label, and the gap is
  // logged.
  if (r.whatsNew.isEmpty()) {
    const QString message = fill(WebUpdateTexts::UpdateNoInfo, OfferedVersion);
    showText(message);
    if (Logger) {
      Logger->ErrorFmt("Update file missing: %s", message);
      Logger->Error(WebUpdateStatus::ErrorMessage(WebUpdateStatus::NotFound, WebUpdateStatus::UpdateFileNotFound));
    }
  } else {
    // Set as plain text, so markup in the fetched file is shown as written rather than
    // interpreted.
    Memo->setPlainText(fill(WebUpdateTexts::VersionAvailable, OfferedVersion) + "\n\n" + QString::fromUtf8(r.whatsNew));
    HTMLabelUpdate->hide();
  }
  setButtons("Download Update", "Don't Download Update", "Don't download the update");
  AdvGlowButtonDo->setToolTip("Download the update");
  AdvGlowButtonDo->setEnabled(true);
  AdvGlowButtonDont->setEnabled(true);
}

// Logs the failure, shows a message box for the statuses that ask for one, and leaves the reason
// in the window. It does not call finish: the check is over only when the user clicks Close.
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
  // The fixed text and the breaks are markup; the reason can hold file names or text from a
  // control file, so it is escaped.
  showText(QString::fromUtf8(WebUpdateTexts::Failed) + "<BR><BR>" + reason.toHtmlEscaped());
  setButtons(AdvGlowButtonDo->text(), "Close", "Close this window");
  AdvGlowButtonDo->setEnabled(false);
  QApplication::beep();
}

void TFormWebUpdate::AdvGlowButtonDoDownloadClick() {
  AdvGlowButtonDo->setEnabled(false);
  // The desktop folder may not exist yet on a fresh account.
  QDir().mkpath(DesktopFolder);
  // The names are simply joined, so DesktopFolder must end in a separator.
  const QString target = DesktopFolder + SetupFileName;
  phase_ = Downloading;
  // Set when the user accepts the download, not when a version is offered; finish reports it in
  // the log.
  UpdateAvailable = true;
  AdvGlowButtonDont->setText("Cancel");
  AdvGlowButtonDont->setToolTip("Cancel update download");
  AdvCircularProgress->setValue(0);
  AdvCircularProgress->show();
  // Starts from the settings for texts, so both the size and the time limit must be raised, or a
  // setup program would be held to 256 KiB and 120 seconds.
  UpdateTransfer transfer = textTransfer(fileUrl(SetupFileName));
  transfer.maxBytes = MaxSetupBytes;
  transfer.totalSeconds = kSetupSeconds;
  // Captures the queue's sender and the file name by value, not the window, since a report may
  // come after the window is gone.
  transfer.progress = [news = news_.sender(), file = SetupFileName](qint64 position, qint64 size) {
    news.push([file, position, size](TFormWebUpdate& window) { window.WebUpdateFileProgress(file, position, size); });
  };
  runOffThread(
      [transfer, target, sum = expectedSha256_](Result& r, const std::atomic<bool>& cancel) mutable {
        transfer.cancel = &cancel;
        downloadSetup(r, std::move(transfer), target, sum);
      },
      &TFormWebUpdate::downloadDone);
}

// Gives the settings shared by the check and the download, with the limits for texts. The caller
// adds cancel, and progress where it wants it.
UpdateTransfer TFormWebUpdate::textTransfer(const QString& url) const {
  UpdateTransfer transfer;
  transfer.url = url;
  transfer.userID = UserID;
  transfer.password = Password;
  transfer.stallSeconds = StallSeconds;
  transfer.totalSeconds = kTextSeconds;
  transfer.maxBytes = kMaxTextBytes;
  return transfer;
}

void TFormWebUpdate::downloadDone(const Result& r) {
  // Tested before the error, as a cancelled transfer can bring an error of its own that should not
  // be shown as a failure.
  if (Cancelled)
    return finish();
  if (!r.error.isEmpty())
    return fail(r.error, r.status, r.errorCode);
  AdvCircularProgress->hide();
  phase_ = InstallOffer;
  const QString text = fill(WebUpdateTexts::InstallLater, SetupFileName, InstallHelpFileName);
  showText(text);
  // The same message is also kept as a file in DesktopFolder, so it can be read after the window
  // has closed. help must live through the call, as the string_view only points at its bytes.
  const QByteArray help = text.toUtf8() + "\n";
  kr::ReplaceFileSafely(QFile::encodeName(DesktopFolder + InstallHelpFileName).toStdString(),
                        std::string_view(help.constData(), static_cast<std::size_t>(help.size())));
  setButtons("Install Now", "Install Later", "Don't install the update now (you will be able to install it later)");
  AdvGlowButtonDo->setToolTip("Install the update now");
  AdvGlowButtonDo->setEnabled(true);
}

// The first report of a file sets the hint to 0% whatever its position; later ones show the real
// number.
void TFormWebUpdate::WebUpdateFileProgress(const QString& fileName, qint64 position, qint64 size) {
  if (fileName != lastProgressFile) {
    lastProgressFile = fileName;
    lastProgressPercentage = 0;
    if (Logger)
      Logger->InfoFmt("Downloading file: %s", fileName);
    AdvCircularProgress->setToolTip(QString("Downloading %1 (0%)").arg(fileName));
  } else {
    // The product is taken in 64 bits, as 1 GiB times 100 does not fit in 32. 512 of 2048 bytes
    // gives 51200 / 2048 = 25, and a size of 0 gives 0 instead of a division by zero.
    const int percentage = size > 0 ? static_cast<int>(position * 100 / size) : 0;
    if (percentage != lastProgressPercentage) {
      lastProgressPercentage = percentage;
      AdvCircularProgress->setToolTip(QString("Downloading %1 (%2%)").arg(fileName).arg(percentage));
    }
  }
  // QProgressBar counts in int, so both values are capped at INT_MAX. With a size of 0 the range
  // is empty and the bar shows a busy state.
  AdvCircularProgress->setMaximum(static_cast<int>(std::min<qint64>(size, INT_MAX)));
  AdvCircularProgress->setValue(static_cast<int>(std::min<qint64>(position, INT_MAX)));
}

void TFormWebUpdate::AdvGlowButtonDontDownloadClick() {
  Cancelled = true;
  finish();
}

// The check's transfer is told to stop and its answer, should it still
// come, goes nowhere: the window is free at once.
void TFormWebUpdate::AdvGlowButtonCancelCheckClick() {
  Cancelled = true;
  if (cancel_)
    cancel_->store(true);
  // Moving phase_ on from Checking is what makes checkDone ignore a late answer.
  finish();
}

// Unlike a cancelled check this does not finish at once: the phase stays Downloading until
// downloadDone sees Cancelled, by which time the worker has closed its file.
void TFormWebUpdate::AdvGlowButtonCancelDownloadClick() {
  Cancelled = true;
  showText(WebUpdateTexts::Canceling);
  AdvGlowButtonDont->setEnabled(false);
  if (cancel_)
    cancel_->store(true);
}

// The folders may contain spaces, hence the quotes. LogFolder must end in a separator, as the file
// names are joined straight to it.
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
    // The phase becomes Failed, so there is no second try from this window; the setup program
    // stays in DesktopFolder.
    return fail("The setup program " + setup + " could not be started.", WebUpdateStatus::SpawnFail,
                WebUpdateStatus::Undefined);
  }
  finish();
}

// The setup program and the help text stay on disk; Cancelled records only that it was not
// installed now.
void TFormWebUpdate::AdvGlowButtonDontInstallNowClick() {
  Cancelled = true;
  showText(WebUpdateTexts::NotInstalled);
  finish();
}

void TFormWebUpdate::AdvGlowButtonClose() {
  Cancelled = true;
  finish();
}

// The common end of a check: no button can be clicked any more, and the signal comes last so that
// receivers find the flags final. The window is not hidden here.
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

// The local loop keeps clicks and the workers' news arriving while the caller waits. A failure
// does not end it by itself; the user's Close does.
void TFormWebUpdate::CheckForUpdate() {
  QEventLoop loop;
  // Connected before the start so that the signal cannot be missed. This is the window's own
  // finished() without arguments, which hides QDialog's finished(int).
  connect(this, &TFormWebUpdate::finished, &loop, &QEventLoop::quit);
  StartCheck();
  loop.exec();
}
