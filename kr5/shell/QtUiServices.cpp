/*
 * Shows message boxes, file dialogs and modal dialogs through Qt, blocking the caller until the
 * user has answered. The interface's own button flags are turned into Qt's buttons and the user's
 * answer back into one flag.
 */
#include "kr5/shell/QtUiServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

int QtUiServices::MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) {
  // Parented to the active window, the box stays above it and blocks it; with no active window the
  // parent is null and the box stands alone.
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
  QMessageBox::StandardButtons standard;
  if (buttons & mbOK)
    standard |= QMessageBox::Ok;
  if (buttons & mbCancel)
    standard |= QMessageBox::Cancel;
  if (buttons & mbYes)
    standard |= QMessageBox::Yes;
  if (buttons & mbNo)
    standard |= QMessageBox::No;
  // With no known flag in buttons the box still gets OK, and closing it returns mbOK.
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

QString QtUiServices::GetOpenFileName(QWidget* parent, const QString& caption, const QString& suggestedFile,
                                      const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, suggestedFile, filter);
}

int QtUiServices::ShowModal(QDialog& dialog) { return dialog.exec(); }
