#include "kr5/shell/commands/MainCommands.h"

#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/report/ProblemReportActions.h"
#include "kr5/shell/update/WebUpdateSchedule.h"

#include <QFileInfo>

namespace {

using Window = TFormMain;

// The window's state handling enables these once there is something to act on.
constexpr EnabledWhen kLater{[] { return false; }};
constexpr EnabledWhen kHelpLoaded{[] { return Data->HelpLoaded; }, true};
constexpr EnabledWhen kReleaseNotes{[] { return QFileInfo::exists(Data->ReleaseNotesFile); }, true};
constexpr EnabledWhen kUsersGuide{[] { return QFileInfo::exists(Data->UsersGuideFile); }, true};
constexpr EnabledWhen kEEPROMEditor{[] { return Data->Persistence->EEPROMEditor; }, true};
constexpr EnabledWhen kDEBUGEditor{[] { return Data->Persistence->DEBUGEditor; }, true};

} // namespace

const std::vector<MenuEntry>& MainMenus() {
  static const std::vector<MenuEntry> menus{
      {MenuId::File, "File"},
      {MenuId::FileInterfaceStyle, "Interface Style", MenuId::File, 0},
      {MenuId::Plots, "Plots"},
      {MenuId::Utility, "Utility"},
      {MenuId::UtilityLogging, "Logging", MenuId::Utility, 0},
      {MenuId::Tools, "Tools"},
      {MenuId::Help, "Help"},
  };
  return menus;
}

// clang-format off
const std::vector<Command>& MainCommands() {
  static const std::vector<Command> commands{
      {.id = "AskExit", .caption = "Exit", .shortcut = "Ctrl+Alt+X", .hint = "Exit Kestrion 5",
       .run = [](Window& w, QObject*) { w.ActionAskExitExecute(); }},
      {.id = "Exit", .caption = "Exit", .shortcut = "", .hint = "Exit Kestrion 5", .menu = {MenuId::File, 1},
       .run = [](Window& w, QObject*) { w.ActionExitExecute(); }},

      {.id = "LoadPlot", .caption = "Load", .shortcut = "Ctrl+Alt+L", .hint = "Load an existing plot into a new window",
       .menu = {MenuId::Plots, 0}, .tool = {"AdvGlowButtonLoad", QStyle::SP_DialogOpenButton},
       .run = [](Window& w, QObject* sender) { w.ActionLoadExecute(sender); }},
      {.id = "Import", .caption = "Import", .shortcut = "Ctrl+Alt+I",
       .hint = "Import Kestrion 4 data or a single/double column ASCII data file", .menu = {MenuId::Plots, 0},
       .tool = {"AdvGlowButtonImport", QStyle::SP_ArrowDown},
       .run = [](Window& w, QObject* sender) { w.ActionImportExecute(sender); }},
      {.id = "NewTimeDomain", .caption = "New Time Domain", .shortcut = "Ctrl+Alt+P",
       .hint = "Create a new time domain plot", .menu = {MenuId::Plots, 1},
       .tool = {"AdvGlowButtonNewRaw", QStyle::SP_FileIcon},
       .run = [](Window& w, QObject* sender) { w.ActionNewTimeDomainExecute(sender); }},
      {.id = "NewHistogram", .caption = "New HW &Histogram", .shortcut = "",
       .hint = "Create a hardware histogram plot (KR5 hardware only)", .menu = {MenuId::Plots, 1},
       .tool = {"AdvGlowButtonNewFFT", QStyle::SP_FileDialogDetailedView}, .enabledWhen = kLater,
       .run = [](Window& w, QObject* sender) { w.ActionNewHistogramExecute(sender); }},
      {.id = "Acquire", .caption = "Acquire Data", .shortcut = "", .hint = "Acquire data from the current signal source",
       .tool = {"AdvGlowButtonAcquire", QStyle::SP_MediaPlay}, .enabledWhen = kLater,
       .run = [](Window& w, QObject* sender) { w.ActionAcquireExecute(sender); }},
      {.id = "AcquireStop", .caption = "Load", .shortcut = "", .hint = "Stop acquiring data",
       .tool = {nullptr, QStyle::SP_MediaStop}, .run = [](Window& w, QObject* sender) { w.ActionAcquireStopExecute(sender); }},
      {.id = "ContinuousAcquisition", .caption = "Continuous acquisition", .shortcut = "",
       .hint = "Acquire continuously when pressed (toggle)",
       .tool = {"AdvGlowButtonAcquireContinuous", QStyle::SP_BrowserReload}, .enabledWhen = kLater, .checkable = true,
       .run = [](Window& w, QObject* sender) { w.ActionContinuousAcquisitionExecute(sender); }},
      {.id = "FFTAverage", .caption = "FFT Averaging", .shortcut = "", .hint = "Enable/disable FFT averaging",
       .tool = {"AdvGlowButtonFFTAverage", QStyle::SP_FileDialogListView}, .enabledWhen = kLater, .checkable = true,
       .run = [](Window& w, QObject* sender) { w.ActionFFTAverageExecute(sender); }},

      {.id = "Logging", .caption = "Logging", .shortcut = "", .hint = ""},
      {.id = "SendReport", .caption = "Send Problem Report", .shortcut = "Ctrl+Shift+F1",
       .hint = "Sent a problem report and logs to the deverlopmen team", .menu = {MenuId::UtilityLogging, 0},
       .run = [](Window& w, QObject* sender) { ActionSendReportExecute(sender, w.ActionSendReport); }},
      {.id = "ContactSupport", .caption = "Contact &Support", .shortcut = "", .hint = "Contact the support team.",
       .menu = {MenuId::UtilityLogging, 0},
       .run = [](Window& w, QObject* sender) { ActionContactSupportExecute(sender, w.ActionSendReport); }},
      {.id = "ViewLogFile", .caption = "&View Log File", .shortcut = "", .hint = "View a log file",
       .menu = {MenuId::UtilityLogging, 0}, .run = [](Window& w, QObject*) { w.ActionViewLogFileExecute(); }},
      {.id = "ConfigureLogging", .caption = "&Configure...", .shortcut = "",
       .hint = "Enable logging for selected modules",
       .run = [](Window& w, QObject*) { w.ActionConfigureLoggingExecute(); }},
      {.id = "ConfigureLoggingItem", .caption = "&Configure Logging...", .shortcut = "",
       .hint = "Enable logging for selected modules", .menu = {MenuId::UtilityLogging, 1},
       .run = [](Window& w, QObject*) { w.ActionConfigureLoggingExecute(); }},
      {.id = "InstallLogging", .caption = "&Install", .shortcut = "", .hint = "Install the logging module",
       .run = [](Window& w, QObject*) { w.ActionInstallLoggingExecute(); }},
      {.id = "InstallLoggingItem", .caption = "&Install Logging Engine", .shortcut = "",
       .hint = "Install the logging module", .menu = {MenuId::UtilityLogging, 2},
       .run = [](Window& w, QObject*) { w.ActionInstallLoggingExecute(); }},
      {.id = "UninstallLogging", .caption = "U&ninstall", .shortcut = "", .hint = "Remove the logging module",
       .run = [](Window& w, QObject*) { w.ActionUninstallLoggingExecute(); }},
      {.id = "UninstallLoggingItem", .caption = "&Remove Logging Engine", .shortcut = "",
       .hint = "Remove the logging module", .menu = {MenuId::UtilityLogging, 2},
       .run = [](Window& w, QObject*) { w.ActionUninstallLoggingExecute(); }},
      {.id = "HarmonicMap", .caption = "Harmonic Map", .shortcut = "Ctrl+Alt+H", .hint = "Display the harmonic map",
       .menu = {MenuId::Utility, 0}},
      {.id = "CheckForUpdate", .caption = "Check For Update", .shortcut = "Ctrl+Alt+U", .hint = "",
       .menu = {MenuId::Utility, 0}, .run = [](Window&, QObject*) { CheckForWebUpdates(); }},

      {.id = "EEPROMEditor", .caption = "EEPROM Editor", .shortcut = "", .hint = "Open the EEPROM editor",
       .menu = {MenuId::Tools, 0}, .enabledWhen = kEEPROMEditor,
       .run = [](Window& w, QObject*) { w.ActionEEPROMEditorExecute(); }},
      {.id = "HardwareAccessPanel", .caption = "Hardware Access Panel", .shortcut = "",
       .hint = "Open the Hardware Access Panel", .menu = {MenuId::Tools, 0}, .enabledWhen = kDEBUGEditor,
       .run = [](Window& w, QObject*) { w.ActionHardwareAccessPanelExecute(); }},

      {.id = "Help", .caption = "Help", .shortcut = "F1", .hint = "Display help for this program",
       .menu = {MenuId::Help, 0}, .enabledWhen = kHelpLoaded, .run = [](Window& w, QObject*) { w.ActionHelpExecute(); }},
      {.id = "KeyboardShortcuts", .caption = "Keyboard Shortcuts", .shortcut = "Shift+F1; ?", .hint = "",
       .menu = {MenuId::Help, 0}, .run = [](Window& w, QObject*) { w.ActionKeyboardShortcutsExecute(); }},
      {.id = "ShowUsersGuide", .caption = "User's Guide", .shortcut = "Ctrl+F1", .hint = "View the User's Guide",
       .menu = {MenuId::Help, 0}, .enabledWhen = kUsersGuide,
       .run = [](Window& w, QObject*) { w.ActionShowUsersGuideExecute(); }},
      {.id = "ShowVideos", .caption = "Video Tutorials", .shortcut = "", .hint = "Display the Kestrion 5 video tutorials",
       .menu = {MenuId::Help, 0}, .run = [](Window& w, QObject*) { w.ActionShowVideosExecute(); }},
      {.id = "ShowReleaseNotes", .caption = "Release Notes/Errata", .shortcut = "",
       .hint = "View the release notes and known issues & workarounds", .menu = {MenuId::Help, 0},
       .enabledWhen = kReleaseNotes, .run = [](Window& w, QObject*) { w.ActionShowReleaseNotesExecute(); }},
      {.id = "Website", .caption = "Kestrion Website", .shortcut = "", .hint = "Visit the Kestrion website",
       .menu = {MenuId::Help, 0}, .run = [](Window& w, QObject*) { w.ActionWebsiteExecute(); }},
      {.id = "HelpSendProblemReport", .caption = "Send Problem Report", .shortcut = "",
       .hint = "Sent a problem report and logs to the Kestrion 5 team", .menu = {MenuId::Help, 1},
       .run = [](Window& w, QObject*) { ActionSendReportExecute(w.ActionSendReport, w.ActionSendReport); }},
      {.id = "HelpSendComments", .caption = "Send Comments", .shortcut = "",
       .hint = "Send comments or suggestions to the Kestrion 5 team.", .menu = {MenuId::Help, 1},
       .run = [](Window& w, QObject*) { ActionContactSupportExecute(w.ActionContactSupport, w.ActionSendReport); }},
      {.id = "About", .caption = "About", .shortcut = "", .hint = "About this program", .menu = {MenuId::Help, 2},
       .run = [](Window& w, QObject*) { w.ActionAboutExecute(); }},
  };
  return commands;
}
// clang-format on
