/*
 * Runs the Help menu's entries and the program's two ways out, each as a free function that a
 * command table can point to. The context leads to the main window and its logger, while the
 * global Data holds the paths, addresses and version, so Data must exist before these entries run.
 * Files and web addresses take separate paths through UiServices, but when the desktop cannot open
 * one, both end in the same logged message box.
 */
#include "kr5/shell/commands/HelpCommands.h"

#include "kr5/core/Command.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/commands/MainCommands.h"
#include "kr5/shell/forms/TFormAbout.h"
#include "kr5/shell/forms/TFormKeystrokeHelp.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/forms/WindowPlacement.h"

#include <QFileInfo>
#include <QScreen>
#include <QUrl>

namespace {

TMyCodeSiteObject* logger(const CommandContext& context) { return MainWindowOf(context).Logger; }

// The desktop reports a missing browser or viewer only on standard error:
// the user hears of it here.
void showNotOpened(const CommandContext& context, const QString& text) {
  if (TMyCodeSiteObject* log = logger(context))
    log->ErrorFmt("%s", text);
  UiServices::Current().MessageBox(text, ApplicationTitle, UiServices::mkError, UiServices::mbOK);
}

// Strict parsing rejects a malformed address instead of repairing it, and a bare host name fails
// because it has no scheme. A refused address is only logged, while a browser that fails to start
// is also reported to the user.
void openWebAddress(const CommandContext& context, const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) {
    if (!UiServices::Current().OpenUrl(url))
      showNotOpened(context, QStringLiteral("No web browser could be started to show\n%1").arg(address));
    return;
  }
  if (TMyCodeSiteObject* log = logger(context))
    log->ErrorFmt("Not an http or https address, not opened: %s", address);
}

// The documents beside the program open in the desktop's viewer; they are
// never started as programs.
void openDocument(const CommandContext& context, const QString& path) {
  if (!UiServices::Current().OpenDocument(path))
    showNotOpened(context, QStringLiteral("No viewer could be started to show\n%1").arg(path));
}

} // namespace

namespace HelpCommands {

void AskExit(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionAskExitExecute");
  // After a Yes the window's close event still runs and can refuse, since QWidget::close() goes
  // through it.
  if (UiServices::Current().MessageBox("Exit Kestrion 5?", "Exiting", UiServices::mkConfirmation,
                                       UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes)
    context.window.close();
}

void Exit(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionExitExecute");
  context.window.close();
}

void Help(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionHelpExecute");
  Data->ShowHelpTopic(QString());
}

void Website(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionWebsiteExecute");
  openWebAddress(context, Data->KestrionURL);
}

void Videos(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionShowVideosExecute");
  // A local video file wins over the web page; a missing path or a folder counts as no file. A
  // viewer that fails on the file is reported, with no second try on the web.
  if (QFileInfo(Data->VideosFile).isFile())
    openDocument(context, Data->VideosFile);
  else
    openWebAddress(context, Data->VideosURL);
}

void ReleaseNotes(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionShowReleaseNotesExecute");
  openDocument(context, Data->ReleaseNotesFile);
}

void UsersGuide(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionShowUsersGuideExecute");
  openDocument(context, Data->UsersGuideFile);
}

void KeyboardShortcuts(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionKeyboardShortcutsExecute");
  ShowKeystrokeHelp(true);
}

void About(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionAboutExecute");
  TFormAbout about(Data->SoftwareVersion, MainWindowOf(context).Hardware().AboutInfo());
  QWidget& window = context.window;
  // Lays centre on centre: a 400 by 300 dialog has its own centre at (199, 149), so over a window
  // centred at (800, 500) its corner goes to (601, 351). The move has to precede exec(), which
  // returns only once the dialog is closed.
  const QRect centred(window.frameGeometry().center() - about.rect().center(), about.size());
  about.move(KeepInside(centred, window.screen()->availableGeometry()).topLeft());
  about.exec();
}

} // namespace HelpCommands
