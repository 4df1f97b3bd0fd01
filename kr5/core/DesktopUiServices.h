#pragma once

#include "kr5/core/UiServices.h"

// The services of a program that has no windows of its own: documents, web
// addresses, program starts, the busy cursor and the event loop work as in the
// full program, but a message box or a file dialog is never shown. A message
// box is answered as if the user had declined (Cancel, else No, else OK) and
// a file dialog as if cancelled, so that code below the program's top can
// never raise a window by itself.
class DesktopUiServices : public UiServices {
public:
  int MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) override;
  bool OpenDocument(const QString& path) override;
  bool OpenUrl(const QUrl& url) override;
  bool OpenDocumentAt(const QString& path, const QString& topic) override;
  bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                    qint64* pid) override;
  void SetOverrideCursor(Qt::CursorShape shape) override;
  void RestoreOverrideCursor() override;
  void ProcessEvents() override;
  ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                        int timeoutMs) override;
};
