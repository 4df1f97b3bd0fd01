/*
 * Runs the logging entries of the main window and keeps their enabled state in step with the
 * logging tools. The work goes through the global FormCodeSite, which may be null: opening the log
 * or the settings then does nothing. Installing and uninstalling call the dispatcher under a busy
 * cursor, set the entries from the result and then tell the user whether a restart is needed.
 */
#include "kr5/shell/commands/LoggingCommands.h"

#include "kr5/core/Command.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TFormLogging.h"
#include "kr5/shell/commands/MainCommands.h"
#include "kr5/shell/forms/TFormMain.h"

#include <QAction>
#include <QMenu>

namespace {

TMyCodeSiteObject* logger(const CommandContext& context) { return MainWindowOf(context).Logger; }

// Installing and removing need the tools' installer and uninstaller: without
// them the two entries would only ask for a restart that changes nothing.
void showInstalled(const CommandBar& commands, bool installed) {
  // The entries are looked up by id, so these strings must match the command table: action() gives
  // null for an unknown id, and the result is dereferenced at once. Install and uninstall are
  // never enabled together.
  commands.action("ConfigureLoggingItem")->setEnabled(installed);
  commands.action("UninstallLoggingItem")->setEnabled(installed && FormCodeSite && FormCodeSite->UninstallerPresent());
  commands.action("ViewLogFile")->setEnabled(installed);
  commands.action("InstallLoggingItem")->setEnabled(!installed && FormCodeSite && FormCodeSite->InstallerPresent());
}

} // namespace

namespace LoggingCommands {

void ViewLogFile(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionViewLogFileExecute");
  if (FormCodeSite)
    FormCodeSite->ViewLogFile(&context.window);
}

void Configure(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionConfigureLoggingExecute");
  if (!FormCodeSite)
    return;
  TFormLogging window(*FormCodeSite, &context.window);
  window.exec();
}

void Install(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionInstallLoggingExecute");
  UiServices& ui = UiServices::Current();
  ui.MessageBox("If you are prompted to restart your computer during the logging module installation,\nplease press "
                "the 'Cancel' button. After you receive the message that the module is\ninstalled, exit this "
                "application and then restart your system.",
                ApplicationTitle, UiServices::mkWarning, UiServices::mbOK);
  bool installed = false;
  {
    // The inner block ends the cursor object's life before the closing message box opens.
    const TSetCursor busy;
    installed = FormCodeSite && FormCodeSite->InstallDispatcher();
  }
  showInstalled(MainWindowOf(context).Commands(), installed);
  ui.MessageBox(installed ? "Logging module installed."
                          : "Please exit and restart Kestrion 5 to complete\ninstallation of the logging module.",
                ApplicationTitle, UiServices::mkInformation, UiServices::mbOK);
}

void Uninstall(const CommandContext& context) {
  const TMethodLog log(logger(context), "ActionUninstallLoggingExecute");
  bool removed = false;
  {
    const TSetCursor busy;
    removed = FormCodeSite && FormCodeSite->UnInstallDispatcher();
  }
  // A removal that did not complete counts as still installed: the log and configure entries stay
  // enabled, and so does the remove entry while the uninstaller is present.
  showInstalled(MainWindowOf(context).Commands(), !removed);
  UiServices::Current().MessageBox(
      removed ? "Logging module uninstalled."
              : "Please exit and restart Kestrion 5 to complete\nuninstallation of the logging module.",
      ApplicationTitle, UiServices::mkInformation, UiServices::mbOK);
}

void ShowState(const CommandBar& commands, QMenu& loggingMenu) {
  if (!FormCodeSite)
    return;
  // Installed tools are asked for first, so an installer lying beside them does not put the
  // entries into the not-installed state. Hiding goes through menuAction() because that is the
  // entry the parent menu shows.
  if (FormCodeSite->ToolsInstalled())
    showInstalled(commands, true);
  else if (FormCodeSite->InstallerPresent())
    showInstalled(commands, false);
  else
    loggingMenu.menuAction()->setVisible(false);
}

} // namespace LoggingCommands
