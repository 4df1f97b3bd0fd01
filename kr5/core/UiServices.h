#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

class QDialog;
class QUrl;
class QWidget;

// The seam between KR5's logic and the things a test must not really do:
// modal message boxes, opening documents and URLs, starting programs, the
// busy cursor and pumping the event loop. The program's entry makes the Qt
// implementation (app/QtUiServices) the default; a test installs a recording
// fake for its lifetime. Without either, DesktopUiServices answer: documents,
// programs and the cursor work, but a message box is declined and a file
// dialog cancelled, so nothing below the program's top shows a window.
class UiServices {
public:
  enum MessageKind { mkInformation, mkWarning, mkError, mkConfirmation };
  // Buttons and results, as the message boxes of the program know them.
  enum Button { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };

  virtual ~UiServices() = default;

  // Shows a modal message box and returns the button pressed.
  virtual int MessageBox(const QString& text, const QString& caption, MessageKind kind, int buttons) = 0;
  // Opens a local file with the program the desktop associates with it.
  virtual bool OpenDocument(const QString& path) = 0;
  // Opens an http or https address in the browser; any other scheme is refused.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Opens a local document at a topic inside it (an empty topic opens its
  // first page). Opens nothing by default (all a fake that never opens
  // documents needs).
  virtual bool OpenDocumentAt(const QString& path, const QString& topic);
  // Starts a program with an argument list (never through a shell). Returns
  // false when it could not be started; pid receives its process id.
  virtual bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                            qint64* pid) = 0;
  virtual void SetOverrideCursor(Qt::CursorShape shape) = 0;
  virtual void RestoreOverrideCursor() = 0;
  virtual void ProcessEvents() = 0;
  // Lets the user pick an existing file, starting in the folder of
  // suggestedFile with that file preselected; an empty text means cancelled
  // (all a fake that never opens files needs).
  virtual QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& suggestedFile,
                                  const QString& filter);
  // Shows a modal dialog and returns its result; shows nothing and returns
  // 0 (rejected) by default (all a fake that never shows dialogs needs).
  virtual int ShowModal(QDialog& dialog);
  // How a program started by RunProgram ended.
  enum ProgramRun { prFinished, prNotStarted, prTimedOut };
  // Starts a program with an argument list (never through a shell) and waits
  // for its end: without limit when timeoutMs is 0, else at most timeoutMs; a
  // program still running then goes on running. Starts nothing by default
  // (all a fake that never starts programs needs).
  virtual ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                                int timeoutMs);

  // The mouse pointer's position on the screen, and moving it (the plot's
  // arrow keys step it).
  virtual QPoint CursorPosition();
  virtual void SetCursorPosition(const QPoint& position);

  static UiServices& Current();
  // Installs services (nullptr restores the default ones); the caller keeps
  // ownership.
  static void Install(UiServices* services);
  // The services used while none are installed (nullptr: the desktop ones);
  // the caller keeps ownership.
  static void SetDefault(UiServices* services);
};
