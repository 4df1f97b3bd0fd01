/*
 * Hands documents, web links, program starts, the busy cursor and event processing to Qt, and
 * answers message boxes from their button mask alone. Programs are started detached, so RunProgram
 * has no child to wait for and follows the process id instead: through a process descriptor where
 * the kernel offers one, otherwise by asking repeatedly whether the process exists.
 */
#include "kr5/core/DesktopUiServices.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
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
// Waits for a process that is not our child (a detached one) to end; false
// when it still runs after timeoutMs (0: no limit).
bool waitForProcessEnd(qint64 pid, int timeoutMs) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  // ESRCH means the process is already gone, which counts as ended; any other failure falls
  // through to the polling loop.
  if (fd < 0 && errno == ESRCH)
    return true;
  if (fd >= 0) {
    pollfd end{fd, POLLIN, 0};
    int ready;
    // poll takes -1 for no limit, so a timeoutMs of 0 has to be translated.
    do
      ready = ::poll(&end, 1, timeoutMs == 0 ? -1 : timeoutMs);
    while (ready < 0 && errno == EINTR);
    ::close(fd);
    // A timeout gives 0 and so false; the end of the process makes the descriptor readable and
    // gives 1.
    return ready != 0;
  }
  // Kernels without process descriptors: look for the process now and then.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Signal 0 delivers nothing; it only tests the process id.
  while (::kill(static_cast<pid_t>(pid), 0) == 0) {
    if (timeoutMs != 0 && std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
} // namespace

int DesktopUiServices::MessageBox(const QString&, const QString&, MessageKind, int buttons) {
  if (buttons & mbCancel)
    return mbCancel;
  if (buttons & mbNo)
    return mbNo;
  return mbOK;
}

bool DesktopUiServices::OpenDocument(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopUiServices::OpenDocumentAt(const QString& path, const QString& topic) {
  QUrl url = QUrl::fromLocalFile(path);
  // Setting an empty, non-null fragment would still append a '#' to the address.
  if (!topic.isEmpty())
    url.setFragment(topic);
  return QDesktopServices::openUrl(url);
}

bool DesktopUiServices::OpenUrl(const QUrl& url) {
  // QUrl keeps the scheme in lower case, so "HTTP:" passes too, while "file:" and the rest are
  // refused.
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
    return false;
  return QDesktopServices::openUrl(url);
}

UiServices::ProgramRun DesktopUiServices::RunProgram(const QString& program, const QStringList& arguments,
                                                     const QString& workingFolder, int timeoutMs) {
  // Started detached, so a program that outlives the wait is not ended with it.
  qint64 pid = 0;
  if (!QProcess::startDetached(program, arguments, workingFolder, &pid))
    return prNotStarted;
  return waitForProcessEnd(pid, timeoutMs) ? prFinished : prTimedOut;
}

bool DesktopUiServices::StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                                     qint64* pid) {
  return QProcess::startDetached(program, arguments, workingFolder, pid);
}

void DesktopUiServices::SetOverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); }

void DesktopUiServices::RestoreOverrideCursor() { QGuiApplication::restoreOverrideCursor(); }

void DesktopUiServices::ProcessEvents() { QCoreApplication::processEvents(); }
