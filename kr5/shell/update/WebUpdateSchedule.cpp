/*
 * Decides when update checks run and opens the window that does them. The stored interval drives
 * it: negative means the user was not asked yet, 0 means off, and a positive number is a count of
 * days. CheckWebUpdateEnable turns the negative value into 0 or 1, CheckForWebUpdatesIfDue
 * compares the interval with the day of the last check, and CheckForWebUpdates fills in the
 * window, records the day and starts it.
 */
#include "kr5/shell/update/WebUpdateSchedule.h"

#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/forms/TFormSplashScreen.h"
#include "kr5/shell/update/TFormWebUpdate.h"
#include "kr5/shell/update/TWebUpdateAccount.h"

#include <QDateTime>
#include <QPointer>
#include <QSpinBox>

#include <cmath>

// Uses local clock time, so the day changes at local midnight. 18:00 on 1 January 1900 gives 2 +
// 64800000 / 86400000 = 2.75, and DayNumber makes 2 of it.
double DayValue(const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  return static_cast<double>(QDate(1899, 12, 30).daysTo(local.date())) +
         local.time().msecsSinceStartOfDay() / 86400000.0;
}

int DayNumber(const QDateTime& when) { return static_cast<int>(std::trunc(DayValue(when))); }

void CheckWebUpdateEnable(const QDateTime& now) {
  const TMethodLog log(UtilityLogger, "CheckWebUpdateEnable");
  TAppPersistence& settings = *Data->Persistence;
  if (settings.UpdateInterval >= 0)
    return;
  const int answer = UiServices::Current().MessageBox(
      "Kestrion 5 can automatically check for updates when it starts.\n\nYou may control the number of days between "
      "checks, and turn this feature on or off at any time via Utility > Check For Update.\n\nWhether automatic "
      "update checks are on of off, you may check for updates whenever you wish via Utility > Check For Update. "
      "\n\nIt is recommended that you click "
      "'Yes' below to turn this feature on now.\n\nWould you like to turn on automatic update checking?",
      "Kestrion 5", UiServices::mkConfirmation, UiServices::mbYes | UiServices::mbNo);
  if (answer == UiServices::mbYes) {
    settings.SetUpdateInterval(1);
    // The interval must be set first, as it is read back here. Yes at noon on day 45000 stores
    // trunc(45000.5 - 1.1) = 44999; that day's difference of 1 is not above the interval of 1, but
    // the next day's 2 is.
    settings.SetLastUpdate(static_cast<int>(std::trunc(DayValue(now) - 1.1 * settings.UpdateInterval)));
  } else {
    settings.SetUpdateInterval(0);
  }
  if (Data->SplashScreen)
    Data->SplashScreen->repaint();
  UiServices::Current().ProcessEvents();
}

void CheckForWebUpdatesIfDue(const QDateTime& now) {
  const TMethodLog log(UtilityLogger, "CheckForWebUpdatesIfDue");
  const TAppPersistence& settings = *Data->Persistence;
  // The comparison is strict: with an interval of 7 and a last check on day 45000, day 45007
  // starts nothing and day 45008 does.
  if (settings.UpdateInterval > 0 && DayNumber(now) - settings.LastUpdate > settings.UpdateInterval)
    CheckForWebUpdates();
}

void CheckForWebUpdates() {
  const TMethodLog log(UtilityLogger, "CheckForWebUpdates");
  // One check at a time: asking again shows the check that runs.
  static QPointer<TFormWebUpdate> running;
  // The pointer clears itself when the window is destroyed, which lets the next call open a new
  // one.
  if (running) {
    running->raise();
    return;
  }
  auto* window = new TFormWebUpdate(Data->MainForm, " Checking Web for Updates");
  running = window;
  const TWebUpdateAccount account = TWebUpdateAccount::Read(Data->DataPath + "WebUpdateAccount.ini");
  // The finished handler stores this box's value as the new interval, so it must start from the
  // current setting or closing the window would change it.
  window->AdvSpinEditInterval->setValue(Data->Persistence->UpdateInterval);
  window->FTPDirectory = "/";
  window->Host = account.ServerUrl();
  window->URL = "WebUpdateFile.INF";
  window->SetUpdateInterval(Data->Persistence->UpdateInterval);
  window->SetupFileName = "KR5Setup.exe";
  window->DesktopFolder = GetSpecialFolderLocation(spfDesktop) + "/";
  window->LogFolder = Data->LogPath;
  window->InstallHelpFileName = "KRInstallHelp.html";
  window->SetupLogFileName = "Install.log";
  window->SetupOptionsLogFileName = "InstallOptions.log";
  window->WhatsNewFileName = "WhatsNew.txt";
  window->UserID = Data->BetaVersion ? account.BetaUserID : account.ReleaseUserID;
  window->Password = Data->BetaVersion ? account.BetaPassword : account.ReleasePassword;
  // Four parts joined by dots, the form that UpdateControlFile demands of the server's version.
  window->CurrentVersion = QString("%1.%2.%3.%4")
                               .arg(Data->SoftwareVersion.Major)
                               .arg(Data->SoftwareVersion.Minor)
                               .arg(Data->SoftwareVersion.Release)
                               .arg(Data->SoftwareVersion.Build);
  window->ProgramFolder = Data->ProgramPath;
  // The attempt counts before it runs: a check that fails, or never ends,
  // is not tried again at every start. The next automatic check is due an
  // interval after today's.
  Data->Persistence->SetLastUpdate(DayNumber(QDateTime::currentDateTime()));
  // Connected before StartCheck so that a check ending at once is still handled. The window is
  // emitting the signal here, so it is deleted later from the event loop, not on the spot.
  QObject::connect(window, &TFormWebUpdate::finished, window, [window] {
    Data->Persistence->SetUpdateInterval(window->AdvSpinEditInterval->value());
    window->deleteLater();
  });
  // The window runs on its own: the caller (the main window starting up, or
  // a menu command) goes on at once.
  window->StartCheck();
}
