#include "app/UiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace {
QtUiServices qtServices;
UiServices* installed = nullptr;
} // namespace

UiServices& UiServices::Current() { return installed ? *installed : qtServices; }

void UiServices::Install(UiServices* services) { installed = services; }

QString UiServices::GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) { return QString(); }

int QtUiServices::MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) {
  QMessageBox box(QApplication::activeWindow());
  box.setText(text);
  box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
  switch (kind) {
  case mkInformation: box.setIcon(QMessageBox::Information); break;
  case mkWarning: box.setIcon(QMessageBox::Warning); break;
  case mkError: box.setIcon(QMessageBox::Critical); break;
  case mkConfirmation: box.setIcon(QMessageBox::Question); break;
  }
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
  case QMessageBox::Cancel: return mbCancel;
  case QMessageBox::Yes: return mbYes;
  case QMessageBox::No: return mbNo;
  default: return mbOK;
  }
}

bool QtUiServices::OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtUiServices::OpenUrl(const QUrl& url) {
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
    return false;
  return QDesktopServices::openUrl(url);
}

bool QtUiServices::StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                                qint64* pid) {
  return QProcess::startDetached(program, arguments, workingFolder, pid);
}

void QtUiServices::SetOverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }

void QtUiServices::RestoreOverrideCursor() { QApplication::restoreOverrideCursor(); }

void QtUiServices::ProcessEvents() { QApplication::processEvents(); }

QString QtUiServices::GetOpenFileName(QWidget* parent, const QString& caption, const QString& suggestedFile,
                                      const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, suggestedFile, filter);
}
