/*
 * Defines the main window's menus and commands as two static tables from which a CommandBar builds
 * actions, menus and tool buttons. A command's run takes a CommandContext: some emit a request on
 * the session, others call the main window's plots, the report actions, the update check or the
 * functions of HelpCommands, LoggingCommands and ToolWindows. Whether a command starts enabled
 * comes from small condition functions, several of which read the global Data, so Data and its
 * Persistence must exist before they are asked. Other code finds the actions by their id strings.
 */
#include "kr5/shell/commands/MainCommands.h"

#include "kr5/core/Session.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/commands/HelpCommands.h"
#include "kr5/shell/commands/LoggingCommands.h"
#include "kr5/shell/commands/ToolWindows.h"
#include "kr5/shell/forms/MainPlots.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/report/ProblemReportActions.h"
#include "kr5/shell/update/WebUpdateSchedule.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

namespace {

// Qt flips a checkable action before it emits triggered, so this reads the new state: pressing FFT
// averaging while it is off gives true. A null sender, or one that is not an action, gives false,
// so a caller that runs such a command itself must pass the action as sender to switch it on.
bool checked(const CommandContext& c) {
  const auto* action = qobject_cast<const QAction*>(c.sender);
  return action && action->isChecked();
}

// The report commands tell a problem report from comments by this action.
QAction* sendReport(const CommandContext& c) { return MainWindowOf(c).Commands().action("SendReport"); }

// The pixmap is a template argument so that each icon becomes a plain function of the window,
// which a table entry can name without capturing anything. The icon is fetched only when that
// function is called, from the style of the window passed in, so building the table needs no
// style.
template <QStyle::StandardPixmap Pixmap> QIcon standard(const QWidget& window) {
  return window.style()->standardIcon(Pixmap);
}

// The window's state handling enables these once there is something to act on.
constexpr EnabledWhen kLater{[](const CommandContext&) { return false; }};
// The condition is a function and not a value because these constants are fixed at compile time,
// while Data is filled at run time. The true at the end is the hidden flag: without loaded help
// the command is not shown at all, rather than shown greyed.
constexpr EnabledWhen kHelpLoaded{[](const CommandContext&) { return Data->HelpLoaded; }, true};
// QFileInfo::exists follows symbolic links, so a link whose target is gone counts as missing and
// hides the entry.
constexpr EnabledWhen kReleaseNotes{[](const CommandContext&) { return QFileInfo::exists(Data->ReleaseNotesFile); },
                                    true};
constexpr EnabledWhen kUsersGuide{[](const CommandContext&) { return QFileInfo::exists(Data->UsersGuideFile); }, true};
// Looks at the setting alone. Whether the hardware and the board library are there is tested when
// the command runs, by ToolWindows::EEPROMEditorOffered, so the entry can show while they are
// absent.
constexpr EnabledWhen kEEPROMEditor{[](const CommandContext&) { return Data->Persistence->EEPROMEditor; }, true};
// This setting governs the Hardware Access Panel command; ToolWindows::HardwareAccessPanelOffered
// reads the same one.
constexpr EnabledWhen kDEBUGEditor{[](const CommandContext&) { return Data->Persistence->DEBUGEditor; }, true};

} // namespace

// The cast is not checked at run time: it holds only for a context whose window is the main
// window, so commands that use it must not be put into another window's table.
TFormMain& MainWindowOf(const CommandContext& context) { return static_cast<TFormMain&>(context.window); }

// Fields are positional, so Tools spells out a null parent and group 0 only to reach the last one,
// the function that fills in the external tools. Logging and Interface Style name a parent and
// become submenus; the other five are top-level and show in this order, so moving a line moves the
// menu.
const std::vector<MenuEntry>& MainMenus() {
  static const std::vector<MenuEntry> menus{
      {MainMenu::File, "File"},
      {MainMenu::FileInterfaceStyle, "Interface Style", MainMenu::File, 0},
      {MainMenu::Plots, "Plots"},
      {MainMenu::Utility, "Utility"},
      {MainMenu::UtilityLogging, "Logging", MainMenu::Utility, 0},
      {MainMenu::Tools, "Tools", nullptr, 0, ToolWindows::FillExternalTools},
      {MainMenu::Help, "Help"},
  };
  return menus;
}

// clang-format off
const std::vector<Command>& MainCommands() {
  // Group numbers decide the separators: Help uses groups 0, 1 and 2, so its entries form three
  // blocks, with About alone in the last. An entry without .menu is placed in no menu. Ids serve
  // as lookup keys here and in LoggingCommands, which enables and disables the ones ending in
  // Item, so a rename must be made in both places. The two report entries under Help pass the
  // SendReport or ContactSupport action as sender instead of their own, because the shared
  // handlers tell the two cases apart by it.
  static const std::vector<Command> commands{
      {.id = "AskExit", .caption = "Exit", .shortcut = "Ctrl+Alt+X", .hint = "Exit Kestrion 5",
       .run = HelpCommands::AskExit},
      {.id = "Exit", .caption = "Exit", .shortcut = "", .hint = "Exit Kestrion 5", .menu = {MainMenu::File, 1},
       .run = HelpCommands::Exit},

      {.id = "LoadPlot", .caption = "Load", .shortcut = "Ctrl+Alt+L", .hint = "Load an existing plot into a new window",
       .menu = {MainMenu::Plots, 0}, .tool = {"AdvGlowButtonLoad", standard<QStyle::SP_DialogOpenButton>},
       .run = [](const CommandContext& c) { emit c.session.loadPlotRequested(c.sender); }},
      {.id = "Import", .caption = "Import", .shortcut = "Ctrl+Alt+I",
       .hint = "Import Kestrion 4 data or a single/double column ASCII data file", .menu = {MainMenu::Plots, 0},
       .tool = {"AdvGlowButtonImport", standard<QStyle::SP_ArrowDown>},
       .run = [](const CommandContext& c) { MainWindowOf(c).Plots().Import(); }},
      {.id = "NewTimeDomain", .caption = "New Time Domain", .shortcut = "Ctrl+Alt+P",
       .hint = "Create a new time domain plot", .menu = {MainMenu::Plots, 1},
       .tool = {"AdvGlowButtonNewRaw", standard<QStyle::SP_FileIcon>},
       .run = [](const CommandContext& c) { emit c.session.newTimeDomainRequested(c.sender); }},
      {.id = "NewHistogram", .caption = "New HW &Histogram", .shortcut = "",
       .hint = "Create a hardware histogram plot (KR5 hardware only)", .menu = {MainMenu::Plots, 1},
       .tool = {"AdvGlowButtonNewFFT", standard<QStyle::SP_FileDialogDetailedView>}, .enabledWhen = kLater,
       .run = [](const CommandContext& c) { emit c.session.newHistogramRequested(c.sender); }},
      {.id = "Acquire", .caption = "Acquire Data", .shortcut = "", .hint = "Acquire data from the current signal source",
       .tool = {"AdvGlowButtonAcquire", standard<QStyle::SP_MediaPlay>}, .enabledWhen = kLater,
       .run = [](const CommandContext& c) { emit c.session.acquireRequested(c.sender); }},
      {.id = "AcquireStop", .caption = "Load", .shortcut = "", .hint = "Stop acquiring data",
       .tool = {nullptr, standard<QStyle::SP_MediaStop>}, .run = [](const CommandContext& c) { emit c.session.acquireStopRequested(c.sender); }},
      {.id = "ContinuousAcquisition", .caption = "Continuous acquisition", .shortcut = "",
       .hint = "Acquire continuously when pressed (toggle)",
       .tool = {"AdvGlowButtonAcquireContinuous", standard<QStyle::SP_BrowserReload>}, .enabledWhen = kLater, .checkable = true,
       .run = [](const CommandContext& c) { emit c.session.continuousAcquisitionRequested(c.sender); }},
      {.id = "FFTAverage", .caption = "FFT Averaging", .shortcut = "", .hint = "Enable/disable FFT averaging",
       .tool = {"AdvGlowButtonFFTAverage", standard<QStyle::SP_FileDialogListView>}, .enabledWhen = kLater, .checkable = true,
       .run = [](const CommandContext& c) { emit c.session.fftAveragingRequested(checked(c)); }},

      {.id = "Logging", .caption = "Logging", .shortcut = "", .hint = ""},
      {.id = "SendReport", .caption = "Send Problem Report", .shortcut = "Ctrl+Shift+F1",
       .hint = "Sent a problem report and logs to the deverlopmen team", .menu = {MainMenu::UtilityLogging, 0},
       .run = [](const CommandContext& c) { ActionSendReportExecute(c.sender, sendReport(c)); }},
      {.id = "ContactSupport", .caption = "Contact &Support", .shortcut = "", .hint = "Contact the support team.",
       .menu = {MainMenu::UtilityLogging, 0},
       .run = [](const CommandContext& c) { ActionContactSupportExecute(c.sender, sendReport(c)); }},
      {.id = "ViewLogFile", .caption = "&View Log File", .shortcut = "", .hint = "View a log file",
       .menu = {MainMenu::UtilityLogging, 0}, .run = LoggingCommands::ViewLogFile},
      {.id = "ConfigureLogging", .caption = "&Configure...", .shortcut = "",
       .hint = "Enable logging for selected modules",
       .run = LoggingCommands::Configure},
      {.id = "ConfigureLoggingItem", .caption = "&Configure Logging...", .shortcut = "",
       .hint = "Enable logging for selected modules", .menu = {MainMenu::UtilityLogging, 1},
       .run = LoggingCommands::Configure},
      {.id = "InstallLogging", .caption = "&Install", .shortcut = "", .hint = "Install the logging module",
       .run = LoggingCommands::Install},
      {.id = "InstallLoggingItem", .caption = "&Install Logging Engine", .shortcut = "",
       .hint = "Install the logging module", .menu = {MainMenu::UtilityLogging, 2},
       .run = LoggingCommands::Install},
      {.id = "UninstallLogging", .caption = "U&ninstall", .shortcut = "", .hint = "Remove the logging module",
       .run = LoggingCommands::Uninstall},
      {.id = "UninstallLoggingItem", .caption = "&Remove Logging Engine", .shortcut = "",
       .hint = "Remove the logging module", .menu = {MainMenu::UtilityLogging, 2},
       .run = LoggingCommands::Uninstall},
      {.id = "HarmonicMap", .caption = "Harmonic Map", .shortcut = "Ctrl+Alt+H", .hint = "Display the harmonic map",
       .menu = {MainMenu::Utility, 0}, .run = ToolWindows::HarmonicMap},
      {.id = "CheckForUpdate", .caption = "Check For Update", .shortcut = "Ctrl+Alt+U", .hint = "",
       .menu = {MainMenu::Utility, 0}, .run = [](const CommandContext&) { CheckForWebUpdates(); }},

      {.id = "EEPROMEditor", .caption = "EEPROM Editor", .shortcut = "", .hint = "Open the EEPROM editor",
       .menu = {MainMenu::Tools, 0}, .enabledWhen = kEEPROMEditor,
       .run = ToolWindows::EEPROMEditor},
      {.id = "HardwareAccessPanel", .caption = "Hardware Access Panel", .shortcut = "",
       .hint = "Open the Hardware Access Panel", .menu = {MainMenu::Tools, 0}, .enabledWhen = kDEBUGEditor,
       .run = ToolWindows::HardwareAccessPanel},

      {.id = "Help", .caption = "Help", .shortcut = "F1", .hint = "Display help for this program",
       .menu = {MainMenu::Help, 0}, .enabledWhen = kHelpLoaded, .run = HelpCommands::Help},
      {.id = "KeyboardShortcuts", .caption = "Keyboard Shortcuts", .shortcut = "Shift+F1; ?", .hint = "",
       .menu = {MainMenu::Help, 0}, .run = HelpCommands::KeyboardShortcuts},
      {.id = "ShowUsersGuide", .caption = "User's Guide", .shortcut = "Ctrl+F1", .hint = "View the User's Guide",
       .menu = {MainMenu::Help, 0}, .enabledWhen = kUsersGuide,
       .run = HelpCommands::UsersGuide},
      {.id = "ShowVideos", .caption = "Video Tutorials", .shortcut = "", .hint = "Display the Kestrion 5 video tutorials",
       .menu = {MainMenu::Help, 0}, .run = HelpCommands::Videos},
      {.id = "ShowReleaseNotes", .caption = "Release Notes/Errata", .shortcut = "",
       .hint = "View the release notes and known issues & workarounds", .menu = {MainMenu::Help, 0},
       .enabledWhen = kReleaseNotes, .run = HelpCommands::ReleaseNotes},
      {.id = "Website", .caption = "Kestrion Website", .shortcut = "", .hint = "Visit the Kestrion website",
       .menu = {MainMenu::Help, 0}, .run = HelpCommands::Website},
      {.id = "HelpSendProblemReport", .caption = "Send Problem Report", .shortcut = "",
       .hint = "Sent a problem report and logs to the Kestrion 5 team", .menu = {MainMenu::Help, 1},
       .run = [](const CommandContext& c) { ActionSendReportExecute(sendReport(c), sendReport(c)); }},
      {.id = "HelpSendComments", .caption = "Send Comments", .shortcut = "",
       .hint = "Send comments or suggestions to the Kestrion 5 team.", .menu = {MainMenu::Help, 1},
       .run = [](const CommandContext& c) { ActionContactSupportExecute(MainWindowOf(c).Commands().action("ContactSupport"), sendReport(c)); }},
      {.id = "About", .caption = "About", .shortcut = "", .hint = "About this program", .menu = {MainMenu::Help, 2},
       .run = HelpCommands::About},
  };
  // CommandBar keeps a reference to the table and one action per command in the same order, so the
  // vector must outlive the bar and keep its order; static storage and the const reference see to
  // both.
  return commands;
}
// clang-format on
