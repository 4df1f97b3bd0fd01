/*
 * Carries out the program's dialogs, document opening, external programs and cursor changes
 * through Qt. Callers go through Current(), which yields the installed services or else the
 * built-in Qt ones, so a replacement takes over all such calls at once. The base class versions
 * here decline politely, so a replacement need not override them. RunProgram starts a program and
 * waits for its end, while StartProgram returns at once.
 */
#include "app/UiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
QtUiServices qtServices;
// Not owned: whoever installs services keeps them alive until they are replaced.
UiServices* installed = nullptr;

// Waits for a process that is not our child (a detached one) to end; false
// when it still runs after timeoutMs (0: no limit).
bool waitForProcessEnd(qint64 pid, int timeoutMs) {
  // A process descriptor becomes readable when its process ends, and works for processes that are
  // not children, where waitpid would fail.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  // The process ended before it could be opened, which counts as finished.
  if (fd < 0 && errno == ESRCH)
    return true;
  if (fd >= 0) {
    // A signal can interrupt poll before anything has happened, so that case is tried again. A
    // timeout of 0 becomes -1, poll's value for waiting without limit.
    pollfd end{fd, POLLIN, 0};
    int ready;
    do
      ready = ::poll(&end, 1, timeoutMs == 0 ? -1 : timeoutMs);
    while (ready < 0 && errno == EINTR);
    ::close(fd);
    // poll returns 0 only when the time ran out.
    return ready != 0;
  }
  // Kernels without process descriptors: look for the process now and then.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Signal 0 delivers nothing and only tests whether the process can be signalled.
  while (::kill(static_cast<pid_t>(pid), 0) == 0) {
    if (timeoutMs != 0 && std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
} // namespace

UiServices& UiServices::Current() { return installed ? *installed : qtServices; }

// Passing null brings back the built-in Qt services.
void UiServices::Install(UiServices* services) { installed = services; }

// An empty name is also what the Qt dialog returns on cancel, so callers need no extra case.
QString UiServices::GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) { return QString(); }

UiServices::ProgramRun UiServices::RunProgram(const QString&, const QStringList&, const QString&, int) {
  return prNotStarted;
}

bool UiServices::OpenDocumentAt(const QString&, const QString&) { return false; }

int QtUiServices::MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) {
  QMessageBox box(QApplication::activeWindow());
  box.setText(text);
  box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
  switch (kind) {
  case mkInformation:
    box.setIcon(QMessageBox::Information);
    break;
  case mkWarning:
    box.setIcon(QMessageBox::Warning);
    break;
  case mkError:
    box.setIcon(QMessageBox::Critical);
    break;
  case mkConfirmation:
    box.setIcon(QMessageBox::Question);
    break;
  }
  // The button flags are independent bits: mbYes | mbNo shows both buttons. Without a known flag
  // the box still gets OK, so it can be closed.
  QMessageBox::StandardButtons standard;
  if (buttons & mbOK)
    standard |= QMessageBox::Ok;
  if (buttons & mbCancel)
    standard |= QMessageBox::Cancel;
  if (buttons & mbYes)
    standard |= QMessageBox::Yes;
  if (buttons & mbNo)
    standard |= QMessageBox::No;
  box.setStandardButtons(standard ? standard : QMessageBox::Ok);
  switch (box.exec()) {
  case QMessageBox::Cancel:
    return mbCancel;
  case QMessageBox::Yes:
    return mbYes;
  case QMessageBox::No:
    return mbNo;
  default:
    return mbOK;
  }
}

// fromLocalFile escapes characters such as '#', which would otherwise start a fragment.
bool QtUiServices::OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtUiServices::OpenDocumentAt(const QString& path, const QString& topic) {
  QUrl url = QUrl::fromLocalFile(path);
  // The topic becomes the part after '#', for example an anchor within an HTML page.
  if (!topic.isEmpty())
    url.setFragment(topic);
  return QDesktopServices::openUrl(url);
}

bool QtUiServices::OpenUrl(const QUrl& url) {
  // Other schemes, such as file, are refused here; local documents go through OpenDocument.
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
    return false;
  return QDesktopServices::openUrl(url);
}

UiServices::ProgramRun QtUiServices::RunProgram(const QString& program, const QStringList& arguments,
                                                const QString& workingFolder, int timeoutMs) {
  // Started detached, so a program that outlives the wait is not ended with it.
  qint64 pid = 0;
  if (!QProcess::startDetached(program, arguments, workingFolder, &pid))
    return prNotStarted;
  // This blocks the calling thread, and with timeoutMs 0 it does so until the program ends.
  return waitForProcessEnd(pid, timeoutMs) ? prFinished : prTimedOut;
}

bool QtUiServices::StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                                qint64* pid) {
  return QProcess::startDetached(program, arguments, workingFolder, pid);
}

// Qt stacks override cursors, so each call needs its own RestoreOverrideCursor.
void QtUiServices::SetOverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }

void QtUiServices::RestoreOverrideCursor() { QApplication::restoreOverrideCursor(); }

// Event handlers run inside this call, so the caller's state may have changed when it returns.
void QtUiServices::ProcessEvents() { QApplication::processEvents(); }

QString QtUiServices::GetOpenFileName(QWidget* parent, const QString& caption, const QString& suggestedFile,
                                      const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, suggestedFile, filter);
}
