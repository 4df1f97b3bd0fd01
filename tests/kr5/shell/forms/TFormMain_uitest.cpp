/*
 * Takes the main window through whole lifetimes, from the scan behind the splash to the placement
 * stored at the end, and checks what the user, the settings and the log get to see. Most tests
 * build it over a fake board manager that answers from a state the test edits and writes its
 * commands into a shared list. Whatever start-up should see has to be set before open(), because
 * the constructor already scans. closeWindow() runs the destructor, which stores the placement and
 * then closes the hardware. The last test runs the real board manager over a scripted library
 * instead.
 */
#include "kr5/shell/forms/TFormMain.h"

#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "kr5/core/TSetDockSiteState.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/InterfaceStyles.h"
#include "kr5/shell/forms/MainAcquisition.h"
#include "kr5/shell/forms/TDockingSite.h"
#include "kr5/shell/forms/TFormAbout.h"
#include "kr5/shell/forms/TFormKeystrokeHelp.h"
#include "kr5/shell/forms/TFormMessage.h"
#include "kr5/shell/forms/TFormSplashScreen.h"
#include "kr5/shell/forms/TToolPanel.h"
#include "kr5/shell/forms/TToolPanelStrip.h"
#include "kr5/shell/update/TFormWebUpdate.h"
#include "kr5/shell/update/WebUpdateSchedule.h"
#include "kr5/siggen/TFormSigGenPanel.h"
#include "kr5/siggen/TSigGenInfo.h"
#include "tests/support/FakeBoardSet.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TestFiles.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The board manager as a test sets it up; every call that changes something
// is recorded.
struct FakeHardware final : TMainHardware {
  // The defaults describe a machine without boards. The hardware change test fills this struct by
  // position, so a field added or moved in the middle shifts the values of its cases.
  struct State {
    int boards = 0;
    int adcDUTs = 0;
    // The fake never reads through these two pointers. They stand for the identity of a set of
    // records, so a test can point them at any variable and signal a change by using another
    // address or null.
    const void* adc = nullptr;
    const void* dac = nullptr;
    bool histogram = false;
    int adcTabs = 0;
    int dacTabs = 0;
    bool capturing = false;
    TAboutHardware about;
  };
  // State and call list are held by reference and must outlive the window that owns this fake. The
  // scan hook is copied, so assigning a new one to the fixture after open() has no effect on the
  // open window.
  FakeHardware(State& state, std::vector<std::string>& calls, std::function<void()> onScan)
      : state(state), calls(calls), onScan(std::move(onScan)) {}

  void Scan(Session&, const THardwareHost&) override {
    calls.push_back("scan");
    if (onScan)
      onScan();
  }
  void Close() override {
    // The width is read from the settings at the moment of closing, which turns the order of two
    // steps into text. A window resized to 777 gives "close with width 777 stored" if the
    // placement was written first; otherwise the older width would appear.
    calls.push_back("close with width " + std::to_string(Data->Persistence->MainWidth) + " stored");
    // The hardware closed: a continuous capture, if any, has ended.
    emit Data->AppSession->continuousCaptureEnded();
  }
  int BoardCount() const override { return state.boards; }
  int ADCDUTCount() const override { return state.adcDUTs; }
  const void* CurrentADCDUTs() const override { return state.adc; }
  const void* CurrentDACDUTs() const override { return state.dac; }
  bool ADCHardwareHistogram() const override { return state.histogram; }
  int ADCRegisterTabCount() const override { return state.adcTabs; }
  int DACRegisterTabCount() const override { return state.dacTabs; }
  bool Capturing() const override { return state.capturing; }
  // Asking for a stop leaves state.capturing as it is. A test that sets it to true therefore has a
  // capture that never ends, which the time-out of the closing window needs.
  void StopCapture() override { calls.push_back("stop capture"); }
  TAboutHardware AboutInfo() const override { return state.about; }

  // Read again at each query, so a test can change the hardware under an open window by assigning
  // the fixture's state and emitting hardwareChanged.
  State& state;
  std::vector<std::string>& calls;
  std::function<void()> onScan;
};

// Owns the window together with the state and call list its fake refers to. The call list survives
// the window, so tests can still read what happened during its destruction.
class MainWindowTest : public kr::test::ProgramFixture {
protected:
  void SetUp() override {
    kr::test::ProgramFixture::SetUp();
    // With both editors off, the start shows no Tools menu; the tests that want one switch an
    // editor on before open().
    Data->Persistence->EEPROMEditor = false;
    Data->Persistence->DEBUGEditor = false;
    // The paths are set, but neither file is created here, so the entries for the notes and the
    // guide start hidden. A test that needs them creates the files before open().
    Data->ReleaseNotesFile = folder.path() + "/ReleaseNotes.rtf";
    Data->UsersGuideFile = folder.path() + "/KR5SoftwareUsersGuide.pdf";
  }
  // The window has to go first: its destructor still writes the placement to Data->Persistence,
  // closes the hardware and logs, all of which use what the base fixture then takes down.
  void TearDown() override {
    window.reset();
    kr::test::ProgramFixture::TearDown();
  }
  // Builds the window with a fresh fake that the window then owns. The new window is constructed
  // before the pointer lets go of an old one, so call closeWindow() first or two main windows
  // exist at once. If the constructor throws, the pointer keeps its former value.
  TFormMain& open() {
    window = std::make_unique<TFormMain>(nullptr, std::make_unique<FakeHardware>(state, calls, onScan));
    return *window;
  }
  void closeWindow() { window.reset(); }
  // These members are declared before the window and so are destroyed after it, as the fake inside
  // the window refers to the first two.
  FakeHardware::State state;
  std::vector<std::string> calls;
  std::function<void()> onScan;
  std::unique_ptr<TFormMain> window;
};

TEST_F(MainWindowTest, StartUpScansBehindTheSplashAndOpensTheWindowWithItsCaption) {
  Data->SoftwareVersion = {1, 2, 3, 4};
  Data->PatchRevText = " {r12} ";
  bool splashDuringScan = false;
  bool textsToSplash = false;
  // The hook runs inside the window's constructor, the time at which the splash is up. It notes
  // its findings in flags, which are checked once open() has returned. By then the main form is
  // already registered, and a message sent to the message form has to appear in the splash while
  // the form itself stays hidden.
  onScan = [&] {
    splashDuringScan = Data->SplashScreen && Data->SplashScreen->isVisible() && Data->MainForm;
    Data->MessageForm->SetMessage("Scanning for hardware...", 1000, 0);
    textsToSplash = Data->SplashScreen->HTMLabelMessage->text().contains("Scanning for hardware...") &&
                    !Data->MessageForm->isVisible();
  };
  const kr::Clock::Ticks start = clock.ticks();
  TFormMain& w = open();
  EXPECT_TRUE(splashDuringScan);
  EXPECT_TRUE(textsToSplash);
  EXPECT_EQ(Data->SplashScreen, nullptr);
  EXPECT_EQ(w.Splash, nullptr);
  EXPECT_GE(clock.ticks() - start, 2500ms); // the splash stays at least this long
  // Together the two bounds allow 100 ms on the fixture's clock beyond the splash time, so an
  // additional longer wait during start-up fails here.
  EXPECT_LT(clock.ticks() - start, 2600ms);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.Constructed);
  EXPECT_EQ(Data->MainForm, &w);
  // The four version parts are joined by dots and the patch text is taken over with its blanks,
  // which is why " {r12} " leaves a space at the end of the caption.
  EXPECT_EQ(w.windowTitle(), "Kestrion1.2.3.4 (P2R1 Beta) {r12} ");
  EXPECT_EQ(w.CaptionText, w.windowTitle());
  EXPECT_TRUE(Data->BetaVersion);
  EXPECT_EQ(calls, std::vector<std::string>{"scan"});
  EXPECT_TRUE(logText().contains("TFormMain constructor"));

  // The layout: the DAC panel never shows, the others carry their tags.
  const TToolPanelStrip& strip = *w.AdvToolPanelTabControls;
  EXPECT_FALSE(strip.PanelInStrip(w.AdvToolPanelDACControlPanel));
  EXPECT_TRUE(strip.PanelInStrip(w.AdvToolPanelSignalSource));
  EXPECT_TRUE(strip.PanelInStrip(w.AdvToolPanelSignalControl));
  EXPECT_EQ(w.AdvToolPanelSignalSource->Tag, 1);
  EXPECT_EQ(w.AdvToolPanelSignalControl->Tag, 2);
  EXPECT_EQ(w.AdvToolPanelDACControlPanel->Tag, 3);
  EXPECT_TRUE(Data->DockPanelList->DockPanels.contains(w.AdvToolPanelTabControls));
  // The panel opens 4 wider than the width asked for: a request for 300 gives 304.
  emit Data->AppSession->signalSourcePanelResizeRequested(300);
  EXPECT_EQ(w.AdvToolPanelSignalSource->OpenWidth(), 304);
}

TEST_F(MainWindowTest, TheStartAsksOnceAboutUpdateChecksAndRunsADueCheckOnceTheWindowIsUp) {
  // An interval of -1 makes the start ask the question. The answer No is stored as 0, and the
  // second start below, with an interval of 3, must not ask again.
  Data->Persistence->UpdateInterval = -1;
  ui.answer = kr::test::RecordingUiServices::mbNo;
  const TFormMain& w = open();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.startsWith("Kestrion 5 can automatically check for updates when it starts."));
  EXPECT_EQ(Data->Persistence->UpdateInterval, 0);
  // Every way the question points to ("via Menu > Entry") leads to an entry
  // of the window's menu bar.
  const QRegularExpression via("via ([^.>]+) > ([^.]+)\\.");
  // Counts the matches so that a question text without any "via" passage cannot pass by skipping
  // the loop. A text such as "via Utility > Check For Update." yields the menu "Utility" and the
  // entry "Check For Update".
  int ways = 0;
  for (auto match = via.globalMatch(ui.boxes[0].text); match.hasNext(); ++ways) {
    const QRegularExpressionMatch way = match.next();
    // Stays empty when no button of the bar carries the menu's name, so a wrong menu fails the
    // check below just as a wrong entry does.
    QStringList entries;
    for (const QToolButton* button : w.AdvToolBarMenu->findChildren<QToolButton*>())
      if (button->menu() && button->text() == way.captured(1))
        for (const QAction* entry : button->menu()->actions())
          entries << entry->text();
    EXPECT_TRUE(entries.contains(way.captured(2))) << way.captured(0).toStdString();
  }
  EXPECT_EQ(ways, 2);
  closeWindow();

  // A due check against a server without a control file: the main window
  // comes up without waiting for it, and the check runs beside it. The
  // check counts from its start, so one that fails is not run again at the
  // next start.
  QTemporaryDir server;
  // The server is an empty temporary folder given as a file address. The check thus fails for lack
  // of a control file and needs no network. The account file must exist before the second open(),
  // which starts the check.
  ASSERT_TRUE(kr::test::writeFile(
      Data->DataPath + "WebUpdateAccount.ini",
      "[Update Server]\r\nUpdate Server Host=" + QUrl::fromLocalFile(server.path()).toString().toUtf8() + "\r\n"));
  const int today = DayNumber(QDateTime::currentDateTime());
  // Three days between checks and the last one four days ago make a check due at this start.
  // Afterwards LastUpdate has to be today although the check failed.
  Data->Persistence->UpdateInterval = 3;
  Data->Persistence->LastUpdate = today - 4;
  const TFormMain& again = open();
  EXPECT_TRUE(again.isVisible());
  TFormWebUpdate* update = nullptr;
  // The check advances while events are processed, so the loop pumps them and looks for the update
  // window among the top-level widgets. Each pass handles events for at most about 10 ms, which
  // limits the 500 passes to roughly 5 seconds. The null test comes first because the window may
  // not have been found yet.
  for (int pass = 0; pass < 500 && !(update && update->CurrentPhase() == TFormWebUpdate::Failed); ++pass) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<TFormWebUpdate*>(top))
        update = found;
  }
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->CurrentPhase(), TFormWebUpdate::Failed);
  EXPECT_EQ(update->parentWidget(), &again);
  EXPECT_EQ(Data->Persistence->LastUpdate, today) << "the next check is due an interval after today";
  // Declining in the update window leaves the interval at 3, unlike the No to the first question,
  // which set it to 0.
  update->AdvGlowButtonDont->click();
  EXPECT_EQ(Data->Persistence->UpdateInterval, 3);
  EXPECT_EQ(ui.boxes.size(), 1u) << "no second question";
}

TEST_F(MainWindowTest, PlacementIsRestoredAndStoredAtTheEnd) {
  TAppPersistence& settings = *Data->Persistence;
  TFormMain& w = open();
  EXPECT_EQ(w.pos(), QPoint(40, 40)); // the defaults of a program without settings
  EXPECT_EQ(w.size(), QSize(840, 624));
  EXPECT_FALSE(w.isMaximized());
  // Moving and resizing are expected to reach the settings through the destructor, so the stored
  // values are compared after closeWindow().
  w.move(60, 70);
  w.resize(900, 650);
  closeWindow();
  EXPECT_EQ(settings.MainMaximized, 0);
  EXPECT_EQ(QRect(settings.MainLeft, settings.MainTop, settings.MainWidth, settings.MainHeight),
            QRect(60, 70, 900, 650));

  // Closed while maximised: the next start is maximised and the normal
  // placement of the exit before stays.
  settings.MainMaximized = 1;
  open();
  EXPECT_TRUE(window->isMaximized());
  closeWindow();
  EXPECT_EQ(settings.MainMaximized, 1);
  EXPECT_EQ(QRect(settings.MainLeft, settings.MainTop, settings.MainWidth, settings.MainHeight),
            QRect(60, 70, 900, 650));

  // A placement on a screen that is gone comes back onto the primary one.
  settings.MainMaximized = 0;
  // Far outside any usual screen, while the stored size of 900 by 650 from the first exit is still
  // in the settings.
  settings.MainLeft = -20000;
  settings.MainTop = -20000;
  open();
  const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
  // The position becomes the primary screen's corner plus 40 in both directions, and the size is
  // cut so that the window ends at the screen's edge at the latest. With 800 by 600 available, 900
  // by 650 becomes 760 by 560; on a large screen the stored size stays.
  EXPECT_EQ(window->pos(), primary.topLeft() + QPoint(40, 40));
  EXPECT_EQ(window->size(), QSize(900, 650).boundedTo(primary.size() - QSize(40, 40)));
}

TEST_F(MainWindowTest, ActionsCarryTheirCaptionsShortcutsAndHints) {
  const TFormMain& w = open();
  struct Row {
    const QAction* action;
    const char* caption;
    const char* shortcut;
    const char* hint;
  };
  const Row rows[] = {
      {w.Commands().action("AskExit"), "Exit", "Ctrl+Alt+X", "Exit Kestrion 5"},
      {w.Commands().action("Exit"), "Exit", "", "Exit Kestrion 5"},
      {w.Commands().action("NewTimeDomain"), "New Time Domain", "Ctrl+Alt+P", "Create a new time domain plot"},
      {w.Commands().action("NewHistogram"), "New HW &Histogram", "",
       "Create a hardware histogram plot (KR5 hardware only)"},
      {w.Commands().action("About"), "About", "", "About this program"},
      {w.Commands().action("Help"), "Help", "F1", "Display help for this program"},
      {w.Commands().action("Logging"), "Logging", "", ""},
      {w.Commands().action("Website"), "Kestrion Website", "", "Visit the Kestrion website"},
      {w.Commands().action("SendReport"), "Send Problem Report", "Ctrl+Shift+F1",
       "Sent a problem report and logs to the deverlopmen team"},
      {w.Commands().action("ViewLogFile"), "&View Log File", "", "View a log file"},
      {w.Commands().action("ConfigureLogging"), "&Configure...", "", "Enable logging for selected modules"},
      {w.Commands().action("ContactSupport"), "Contact &Support", "", "Contact the support team."},
      {w.Commands().action("Import"), "Import", "Ctrl+Alt+I",
       "Import Kestrion 4 data or a single/double column ASCII data file"},
      {w.Commands().action("InstallLogging"), "&Install", "", "Install the logging module"},
      {w.Commands().action("UninstallLogging"), "U&ninstall", "", "Remove the logging module"},
      {w.Commands().action("LoadPlot"), "Load", "Ctrl+Alt+L", "Load an existing plot into a new window"},
      {w.Commands().action("Acquire"), "Acquire Data", "", "Acquire data from the current signal source"},
      {w.Commands().action("AcquireStop"), "Load", "", "Stop acquiring data"},
      {w.Commands().action("CheckForUpdate"), "Check For Update", "Ctrl+Alt+U", ""},
      {w.Commands().action("ContinuousAcquisition"), "Continuous acquisition", "",
       "Acquire continuously when pressed (toggle)"},
      {w.Commands().action("HarmonicMap"), "Harmonic Map", "Ctrl+Alt+H", "Display the harmonic map"},
      {w.Commands().action("HardwareAccessPanel"), "Hardware Access Panel", "", "Open the Hardware Access Panel"},
      {w.Commands().action("EEPROMEditor"), "EEPROM Editor", "", "Open the EEPROM editor"},
      {w.Commands().action("ShowVideos"), "Video Tutorials", "", "Display the Kestrion 5 video tutorials"},
      {w.Commands().action("ShowReleaseNotes"), "Release Notes/Errata", "",
       "View the release notes and known issues & workarounds"},
      {w.Commands().action("FFTAverage"), "FFT Averaging", "", "Enable/disable FFT averaging"},
      {w.Commands().action("ShowUsersGuide"), "User's Guide", "Ctrl+F1", "View the User's Guide"},
      {w.Commands().action("KeyboardShortcuts"), "Keyboard Shortcuts", "Shift+F1; ?", ""},
  };
  for (const Row& r : rows) {
    // QAction::text() returns the caption with its mnemonic marker, so the ampersands belong to
    // the expected strings.
    EXPECT_EQ(r.action->text(), r.caption);
    // listToString joins several shortcuts with "; ", so Shift+F1 and the question mark arrive as
    // "Shift+F1; ?". An action without shortcuts gives an empty string.
    EXPECT_EQ(QKeySequence::listToString(r.action->shortcuts()), r.shortcut) << r.caption;
    EXPECT_EQ(r.action->statusTip(), r.hint) << r.caption;
  }
  EXPECT_TRUE(w.Commands().action("ContinuousAcquisition")->isCheckable());
  EXPECT_TRUE(w.Commands().action("FFTAverage")->isCheckable());

  // What start-up leaves disabled or hidden (no hardware, no documents,
  // both editors off).
  for (const QAction* disabled : {w.Commands().action("ContinuousAcquisition"), w.Commands().action("FFTAverage"),
                                  w.Commands().action("NewHistogram"), w.Commands().action("EEPROMEditor"),
                                  w.Commands().action("HardwareAccessPanel")})
    EXPECT_FALSE(disabled->isEnabled()) << disabled->text().toStdString();
  // Without hardware the generators are the source, the first of them
  // enabled: a single acquisition generates a block into the first plot.
  EXPECT_EQ(Data->DataLink->DataSource, ssSigGen);
  EXPECT_GT(Data->SigGenInfo->Panel->GetEnabledSGCount(), 0);
  EXPECT_TRUE(w.Commands().action("Acquire")->isEnabled());
  for (const QAction* hidden : {w.Commands().action("EEPROMEditor"), w.Commands().action("HardwareAccessPanel"),
                                w.Commands().action("ShowReleaseNotes"), w.Commands().action("ShowUsersGuide")})
    EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
  // Compared with HelpLoaded instead of a fixed value, so the test holds whether or not a help
  // file could be loaded. The separator has to follow the entry, or it would stand alone at the
  // top of the menu.
  EXPECT_EQ(w.Commands().action("Help")->isVisible(), Data->HelpLoaded);
  EXPECT_EQ(w.MainMenuHelpSepLine1->isVisible(), Data->HelpLoaded);
}

TEST_F(MainWindowTest, MenusHoldTheirItemsAndShowOnTheMenuToolBar) {
  // A separator is an action without text, so it appears as an empty string in the lists and its
  // place in the menu is checked too.
  const auto texts = [](const QMenu* menu) {
    QStringList list;
    for (const QAction* action : menu->actions())
      list << action->text();
    return list;
  };
  // Opening for writing creates an empty file, and its existence is enough to offer the entry.
  // This has to come before open(), since the start sets which help entries are visible.
  QFile(Data->ReleaseNotesFile).open(QIODevice::WriteOnly);
  const TFormMain& w = open();
  EXPECT_EQ(texts(w.MainMenuFile), QStringList({"Interface Style", "", "Exit"}));
  EXPECT_EQ(texts(w.MainMenuPlots), QStringList({"Load", "Import", "", "New Time Domain", "New HW &Histogram"}));
  EXPECT_EQ(texts(w.MainMenuUtility), QStringList({"Logging", "Harmonic Map", "Check For Update"}));
  EXPECT_EQ(texts(w.MainMenuHelpLogging),
            QStringList({"Send Problem Report", "Contact &Support", "&View Log File", "", "&Configure Logging...", "",
                         "&Install Logging Engine", "&Remove Logging Engine"}));
  EXPECT_EQ(texts(w.MainMenuHelp),
            QStringList({"Help", "Keyboard Shortcuts", "User's Guide", "Video Tutorials", "Release Notes/Errata",
                         "Kestrion Website", "", "Send Problem Report", "Send Comments", "", "About"}));
  EXPECT_EQ(w.Commands().action("HelpSendComments")->statusTip(),
            "Send comments or suggestions to the Kestrion 5 team.");
  EXPECT_EQ(w.Commands().action("HelpSendProblemReport")->statusTip(),
            "Sent a problem report and logs to the Kestrion 5 team");
  // The notes exist, the guide does not.
  EXPECT_TRUE(w.Commands().action("ShowReleaseNotes")->isVisible());
  EXPECT_TRUE(w.Commands().action("ShowReleaseNotes")->isEnabled());
  EXPECT_FALSE(w.Commands().action("ShowUsersGuide")->isVisible());
  // The built-in log writer counts as installed logging tools, with no
  // installer or uninstaller to run.
  EXPECT_TRUE(w.Commands().action("ConfigureLoggingItem")->isEnabled());
  EXPECT_TRUE(w.Commands().action("ViewLogFile")->isEnabled());
  EXPECT_FALSE(w.Commands().action("InstallLoggingItem")->isEnabled());
  EXPECT_FALSE(w.Commands().action("UninstallLoggingItem")->isEnabled());

  // The bar holds one action per button, and the button itself is reached through
  // widgetForAction(), which takes a non-const pointer. Places that are not visible are left out,
  // so the Tools button is missing here while its menu object still exists.
  QStringList buttons;
  for (const QAction* place : w.AdvToolBarMenu->actions())
    if (place->isVisible())
      buttons << qobject_cast<QToolButton*>(w.AdvToolBarMenu->widgetForAction(const_cast<QAction*>(place)))->text();
  EXPECT_EQ(buttons, QStringList({"File", "Plots", "Utility", "Help"})); // no Tools: both editors off, no tools
  EXPECT_FALSE(w.MainMenuTools->menuAction()->isVisible());
}

TEST_F(MainWindowTest, AnEditorSettingOffersTheToolsMenu) {
  struct Case {
    bool eeprom, debug;
  };
  // Either setting alone must bring up the menu, and each one controls its own entry. The
  // remaining combination, both off, is covered by the test of the menus above.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    Data->Persistence->EEPROMEditor = c.eeprom;
    Data->Persistence->DEBUGEditor = c.debug;
    const TFormMain& w = open();
    EXPECT_TRUE(w.MainMenuTools->menuAction()->isVisible());
    EXPECT_TRUE(w.MainMenuTools->menuAction()->isEnabled());
    EXPECT_EQ(w.Commands().action("EEPROMEditor")->isVisible(), c.eeprom);
    EXPECT_EQ(w.Commands().action("HardwareAccessPanel")->isVisible(), c.debug);
    bool toolsButton = false;
    for (const QAction* place : w.AdvToolBarMenu->actions())
      toolsButton |=
          place->isVisible() &&
          qobject_cast<QToolButton*>(w.AdvToolBarMenu->widgetForAction(const_cast<QAction*>(place)))->text() == "Tools";
    EXPECT_TRUE(toolsButton);
    // The settings take effect at the start, so each case needs a window of its own, and the old
    // one must be gone before the next pass opens another.
    closeWindow();
  }
}

TEST_F(MainWindowTest, TheStyleMenuChecksTheStoredStyleAndRestylesEveryWindow) {
  // The numbers in the captions are not the style numbers. Style 5 is the entry "&6)" at index 5,
  // but style 13 is "&13)" at index 12, because style 8 has no entry and the styles after it move
  // up by one place.
  const char* const names[] = {"&1) Office 2003 Blue",    "&2) Office 2003 Olive",   "&3) Office 2003 Silver",
                               "&4) Office 2003 Classic", "&5) Office 2007 Luna",    "&6) Office 2007 Obsidian",
                               "&7) Office 2007 Silver",  "&8) Windows XP",          "&9) Whidbey",
                               "&10) Windows Vista",      "&11) Windows 7",          "&12) Terminal",
                               "&13) Office 2010 Blue",   "&14) Office 2010 Silver", "&15) Office 2010 Black"};
  // Returns a list instead of a single caption, so a second entry left checked after a change of
  // style shows up in the comparison.
  const auto checked = [](const TFormMain& w) {
    QStringList list;
    for (const QAction* item : w.MainMenuFileInterfaceStyle->actions())
      if (item->isChecked())
        list << item->text();
    return list;
  };
  Data->AppStyle = 5;
  open();
  QStringList captions;
  for (const QAction* item : window->MainMenuFileInterfaceStyle->actions())
    captions << item->text();
  EXPECT_EQ(captions, QStringList(std::begin(names), std::end(names)));
  EXPECT_EQ(checked(*window), QStringList({"&6) Office 2007 Obsidian"}));
  EXPECT_EQ(qApp->styleSheet(), InterfaceStyleSheet(5));
  closeWindow();

  Data->AppStyle = 8; // the custom style, not offered
  open();
  EXPECT_TRUE(checked(*window).isEmpty());

  QWidget other; // any open window follows
  other.show();
  // Index 12 holds style 13. Triggering the entry has to move the check mark, store the style in
  // Data->AppStyle and replace the style sheet of the whole application, not just that of the main
  // window.
  window->StyleItems[12].MenuItem->trigger();
  EXPECT_EQ(checked(*window), QStringList({"&13) Office 2010 Blue"}));
  EXPECT_EQ(Data->AppStyle, 13);
  EXPECT_EQ(qApp->styleSheet(), InterfaceStyleSheet(13));
  EXPECT_FALSE(qApp->styleSheet().isEmpty());
  EXPECT_EQ(other.style(), window->style());

  window->StyleSelected(window->Commands().action("About")); // not a style item: nothing changes
  EXPECT_EQ(Data->AppStyle, 13);

  // Every style has its own complete sheet.
  QStringList sheets;
  for (const TStyleItem& item : InterfaceStyleTable()) {
    const QString sheet = InterfaceStyleSheet(item.Style);
    EXPECT_FALSE(sheet.isEmpty()) << item.Name.toStdString();
    EXPECT_FALSE(sheet.contains('@')) << item.Name.toStdString();
    // The sheets seen so far are collected, so two styles that produce the same sheet fail at the
    // second one.
    EXPECT_FALSE(sheets.contains(sheet)) << item.Name.toStdString();
    sheets << sheet;
  }
  EXPECT_TRUE(InterfaceStyleSheet(8).isEmpty());
}

// The contrast ratio of two colours as screens show them (1 for equal
// colours, 21 for black on white).
double contrast(const QColor& a, const QColor& b) {
  // Each channel is made linear before the weights are applied, because stored colour values do
  // not grow evenly with light. The weights add up to 1, so black gives 0 and white gives 1.
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // Putting the lighter colour on top makes the result independent of the argument order. The
  // added 0.05 keeps the divisor above zero: white and black give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that covers most of an image: the background behind a text.
QColor mostCommonColour(const QImage& image) {
  // Counts each exact colour. In a label of 100 by 20 pixels whose letters touch 300 pixels, the
  // plain background keeps 1700 and wins, even though smoothed edges add many rare colours.
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ++counts[image.pixel(x, y)];
  // The image must have at least one pixel, as an empty map has no largest element to read. With
  // equal counts, the colour with the smallest numeric value wins, since the map is sorted by it.
  return QColor::fromRgb(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                         })->first);
}

// What a widget shows as text, when it shows any.
QString shownText(const QWidget* widget) {
  // Wrapped labels are left out because their size hint does not give the width of the text on one
  // line, and labels with a picture show no text.
  if (const auto* label = qobject_cast<const QLabel*>(widget))
    return label->wordWrap() || !label->pixmap().isNull() ? QString() : label->text();
  // Has to be asked before QAbstractButton, from which QToolButton derives. A button set to show
  // its icon alone counts as text when it has no icon, because Qt then draws the text.
  if (const auto* tool = qobject_cast<const QToolButton*>(widget))
    return tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull() ? QString() : tool->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
    return button->text();
  return {};
}

TEST_F(MainWindowTest, AtTheFirstStartSizeEveryTextFitsAndStandsOutInEveryStyle) {
  TFormMain& w = open();
  w.resize(840, 624);
  // With the panel open, its labels and buttons are visible and go through the checks as well.
  w.AdvToolPanelTabControls->OpenPanel(w.AdvToolPanelSignalSource);
  for (const TStyleItem& style : w.StyleItems) {
    style.MenuItem->trigger();
    // A new style changes fonts and size hints. Handling the pending events lets the layouts
    // settle before widths are measured and the window is grabbed.
    QApplication::processEvents();
    const QImage screen = w.grab().toImage();
    for (const QWidget* widget : w.findChildren<QWidget*>()) {
      const QString text = shownText(widget);
      // Leaves out widgets that would not be shown with the window, such as those on closed
      // panels, whose geometry may never have been laid out.
      if (text.isEmpty() || !widget->isVisibleTo(&w))
        continue;
      const std::string where =
          style.Name.toStdString() + ": " + widget->metaObject()->className() + " \"" + text.toStdString() + "\"";
      // The size hint is what the text needs in the widget's font and style.
      EXPECT_GE(widget->width(), widget->sizeHint().width()) << where;
      // The text colour comes from the label's palette, but the background is measured in the
      // grabbed image, since it may be painted by a parent or by the style sheet. The label's
      // position is mapped to the window to find its part of that image, which relies on one image
      // pixel per logical pixel.
      if (qobject_cast<const QLabel*>(widget)) {
        const QRect area(widget->mapTo(&w, QPoint(0, 0)), widget->size());
        const QColor background = mostCommonColour(screen.copy(area));
        EXPECT_GE(contrast(widget->palette().color(widget->foregroundRole()), background), 3.0) << where;
      }
    }
  }
}

TEST_F(MainWindowTest, ACloseDuringAContinuousAcquisitionStopsItWaitsAndEndsTheProgram) {
  struct Case {
    const char* what;
    bool capturing; // a hardware capture, not only the generators
    // The expected number of waiting lines in the log, each costing 100 ms on the fixture's clock.
    // The endless capture is given up after 51 waits, or 5100 ms; the generator loop needs none.
    int waits;
  };
  for (const Case c : {Case{"hardware capture that never ends", true, 51}, Case{"generator loop", false, 0}}) {
    state.capturing = c.capturing;
    calls.clear();
    TFormMain& w = open();
    // The log keeps growing over both cases, so lines are counted as the difference from this
    // snapshot.
    const QString logBefore = logText();
    const auto added = [&](const char* line) {
      return static_cast<int>(logText().count(line) - logBefore.count(line));
    };
    w.Commands().action("ContinuousAcquisition")->setEnabled(true);
    // The state of a running continuous acquisition, set without starting one.
    CommandBar::setCheckedQuietly(*w.Commands().action("ContinuousAcquisition"), true);
    w.Acquisition().AcquiringContinuously = true;
    // The first close is refused. It ends the continuous mode, asks the hardware to stop and
    // starts the timer, which closes the window later from the event loop.
    EXPECT_FALSE(w.close()) << c.what;
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Acquisition().AcquiringContinuously);
    EXPECT_FALSE(w.AdvGlowButtonAcquireContinuous->isChecked());
    EXPECT_TRUE(w.TimerClose->isActive());
    EXPECT_EQ(w.TimerClose->interval(), 500);
    EXPECT_EQ(calls.back(), "stop capture");

    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Ends the event loop after 10 seconds of real time if the close timer fails to, so the test
    // reports a failure instead of hanging. Leaving the loop body destroys the timer, so it cannot
    // fire into the next case.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      hung = true;
      QApplication::quit();
    });
    watchdog.start(10000);
    const kr::Clock::Ticks start = clock.ticks();
    QApplication::exec(); // the close timer ends it
    EXPECT_FALSE(hung) << c.what;
    // The equality can be exact because this clock advances with the program's own waits and not
    // with real time. The 500 ms of the close timer do not count, which is why the generator case
    // expects 0.
    EXPECT_EQ(clock.ticks() - start, std::chrono::milliseconds(100 * c.waits)) << c.what;
    EXPECT_EQ(added("Capture in progress, starting close timer..."), 1) << c.what;
    EXPECT_EQ(added("Waiting for capture to complete..."), c.waits) << c.what;
    EXPECT_EQ(added("Timed out waiting for read thread to terminate."), c.capturing ? 1 : 0) << c.what;
    closeWindow();
  }
}

TEST_F(MainWindowTest, AnErrorLoggedDuringAContinuousCaptureReleasesItsButton) {
  TFormMain& w = open();
  w.Commands().action("ContinuousAcquisition")->setEnabled(true);
  // The state of a running continuous acquisition, set without starting one.
  CommandBar::setCheckedQuietly(*w.Commands().action("ContinuousAcquisition"), true);
  w.Acquisition().AcquiringContinuously = true;
  Data->ErrorLoggedCallback(); // as the logging thread does
  // The reaction may be queued because the callback is made for another thread, so the events are
  // processed before the button is checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.AdvGlowButtonAcquireContinuous->isChecked());
  EXPECT_FALSE(w.Acquisition().AcquiringContinuously);
  // Accepted at the first attempt, unlike the close during an acquisition in the test above,
  // because the error has already cleared the continuous mode.
  EXPECT_TRUE(w.close()); // nothing runs any more
}

TEST_F(MainWindowTest, TheToolBarKeepsItsIconButtonsWhileAContinuousAcquisitionRuns) {
  TFormMain& w = open();
  w.Commands().action("Acquire")->setEnabled(true);
  // Without hardware the start leaves this action disabled, and a click on a disabled button does
  // nothing.
  w.Commands().action("ContinuousAcquisition")->setEnabled(true);
  const QToolButton* const buttons[] = {w.AdvGlowButtonLoad,      w.AdvGlowButtonImport,
                                        w.AdvGlowButtonNewRaw,    w.AdvGlowButtonNewFFT,
                                        w.AdvGlowButtonAcquire,   w.AdvGlowButtonAcquireContinuous,
                                        w.AdvGlowButtonFFTAverage};
  // Icons only, and no drop-down: a button holding more than its one action
  // offers the others in a menu.
  const auto expectIconButtons = [&](const char* when) {
    for (const QToolButton* button : buttons) {
      EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString() << " " << when;
      EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << button->objectName().toStdString();
      // QToolButton::setDefaultAction() adds the new action and keeps the old one. Exchanging
      // Acquire for AcquireStop without removing the former would leave two actions here.
      EXPECT_EQ(button->actions().size(), 1) << button->objectName().toStdString() << " " << when;
    }
  };
  // A hardware capture runs beside the message loop; the generators' loop
  // would hold the click until it is stopped.
  Data->DataLink->DataSource = ssADC;
  w.AdvGlowButtonAcquireContinuous->click();
  EXPECT_EQ(w.AdvGlowButtonAcquire->defaultAction(), w.Commands().action("AcquireStop"));
  expectIconButtons("while continuous");
  w.AdvGlowButtonAcquireContinuous->click();
  EXPECT_EQ(w.AdvGlowButtonAcquire->defaultAction(), w.Commands().action("Acquire"));
  expectIconButtons("after continuous");
}

TEST_F(MainWindowTest, ToggledThroughTheAccessibilityInterfaceContinuousRuns) {
  TFormMain& w = open();
  Data->DataLink->DataSource = ssADC; // a capture beside the message loop, as above
  w.Commands().action("ContinuousAcquisition")->setEnabled(true);
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.AdvGlowButtonAcquireContinuous);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->actionInterface(), nullptr);
  // The acquire button is named by what it does: while the capture runs it
  // stops it, never "Load" like the first button of the bar.
  const auto acquireName = [&] {
    return QAccessible::queryAccessibleInterface(w.AdvGlowButtonAcquire)->text(QAccessible::Name);
  };
  const QString acquire = acquireName();
  // Qt's toggle action flips the checked state without sending the clicked signal. Handling tied
  // to the click alone would show a pressed button with no acquisition behind it, so the command's
  // state and the exchanged acquire button are checked as well.
  button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(w.Commands().action("ContinuousAcquisition")->isChecked());
  EXPECT_EQ(w.AdvGlowButtonAcquire->defaultAction(), w.Commands().action("AcquireStop"));
  EXPECT_EQ(acquireName(), QStringLiteral("Stop acquiring data"));
  button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(w.Commands().action("ContinuousAcquisition")->isChecked());
  EXPECT_EQ(w.AdvGlowButtonAcquire->defaultAction(), w.Commands().action("Acquire"));
  EXPECT_EQ(acquireName(), acquire);
  EXPECT_NE(acquire, QStringLiteral("Load"));
}

TEST_F(MainWindowTest, AnAddressOrPageThatCannotBeShownIsReportedInTheProgram) {
  // The notes and the guide must exist before open(), or their commands stay hidden and disabled.
  QFile(Data->ReleaseNotesFile).open(QIODevice::WriteOnly);
  QFile(Data->UsersGuideFile).open(QIODevice::WriteOnly);
  const QString logFile = folder.path() + "/LogFile_2026_01_02.csl";
  QFile(logFile).open(QIODevice::WriteOnly);
  ui.pick = logFile; // the log file chosen in View Log File's dialog
  TFormMain& w = open();
  const QString localVideos = folder.path() + "/KR5Videos.htm";
  QFile(localVideos).open(QIODevice::WriteOnly);
  struct Case {
    const char* what;
    QAction* command;
    QString videos; // the local tutorial page, or none
    QString shown;  // what the report names
  };
  const Case cases[] = {
      {"web address", w.Commands().action("Website"), {}, "http"},
      {"video tutorials from the web", w.Commands().action("ShowVideos"), folder.path() + "/missing.htm", "http"},
      {"local video tutorials", w.Commands().action("ShowVideos"), localVideos, localVideos},
      {"release notes", w.Commands().action("ShowReleaseNotes"), {}, Data->ReleaseNotesFile},
      {"user's guide", w.Commands().action("ShowUsersGuide"), {}, Data->UsersGuideFile},
      {"log file", w.Commands().action("ViewLogFile"), {}, logFile},
  };
  for (const Case& c : cases) {
    // Each command runs twice. With a viewer no box may appear; without one there must be exactly
    // one error box that names the address or file. Clearing the boxes first makes the count apply
    // to a single run.
    for (const bool viewer : {true, false}) {
      ui.boxes.clear();
      ui.urlsOpen = viewer;
      ui.documentsOpen = viewer;
      // The page is looked up when the command runs, so the same action can serve both video
      // cases: the missing file leads to the web address and the existing one is opened itself.
      Data->VideosFile = c.videos;
      ASSERT_TRUE(c.command->isEnabled()) << c.what;
      c.command->trigger();
      if (viewer) {
        EXPECT_TRUE(ui.boxes.empty()) << c.what;
        continue;
      }
      ASSERT_EQ(ui.boxes.size(), 1u) << c.what;
      EXPECT_EQ(ui.boxes[0].kind, UiServices::mkError) << c.what;
      EXPECT_TRUE(ui.boxes[0].text.contains(c.shown)) << c.what << " " << ui.boxes[0].text.toStdString();
    }
  }
}

TEST_F(MainWindowTest, AskingToExitClosesOnlyOnYes) {
  ui.answer = UiServices::mbNo;
  TFormMain& w = open();
  w.activateWindow();
  // A shortcut reaches its action only in the active window, and activation takes time with some
  // window systems, so the key press waits for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Exit Kestrion 5?");
  EXPECT_EQ(ui.boxes[0].caption, "Exiting");
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkConfirmation);
  EXPECT_EQ(ui.boxes[0].buttons, UiServices::mbYes | UiServices::mbNo);
  EXPECT_TRUE(w.isVisible());
  ui.answer = UiServices::mbYes;
  w.Commands().action("AskExit")->trigger();
  EXPECT_FALSE(w.isVisible());

  // Closing hides the window but does not destroy the object, so it can be shown again to try the
  // second way out.
  w.show();
  w.Commands().action("Exit")->trigger(); // File, Exit: at once
  EXPECT_FALSE(w.isVisible());
  // The two boxes are the No and the Yes above. File, Exit adds none.
  EXPECT_EQ(ui.boxes.size(), 2u);
}

// The program ends when its last window closes: a plot undocked into a
// window of its own must go with the main window, as docked ones do.
TEST_F(MainWindowTest, ExitLeavesNoPlotWindowShowingThatWouldKeepTheProgramRunning) {
  for (const bool floating : {false, true}) {
    TFormMain& w = open();
    w.show();
    auto* dock = w.findChild<QDockWidget*>();
    ASSERT_NE(dock, nullptr);
    // Floating makes the dock a top-level window of its own, which does not disappear with the
    // main window's contents. The docked pass is there for comparison.
    dock->setFloating(floating);
    dock->show();
    QApplication::processEvents();
    w.Commands().action("Exit")->trigger();
    QApplication::processEvents();
    for (const QWidget* top : QApplication::topLevelWidgets())
      EXPECT_FALSE(top->isVisible()) << top->metaObject()->className() << " floating " << floating;
    closeWindow();
  }
}

TEST_F(MainWindowTest, WebAddressesOpenOnlyWhenHttpAndDocumentsOpenInTheirViewer) {
  QFile(Data->ReleaseNotesFile).open(QIODevice::WriteOnly);
  QFile(Data->UsersGuideFile).open(QIODevice::WriteOnly);
  TFormMain& w = open();
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {{"https://www.tarvex.example/kestrion5", true},
                        {"http://www.tarvex.example/kestrion5", true},
                        {"file:///etc/passwd", false},
                        {"ftp://www.tarvex.example/kestrion5", false},
                        {"javascript:alert(1)", false},
                        {"www.tarvex.example", false},
                        {"/usr/bin/xterm", false}};
  // Both http and https addresses are passed on. Other schemes, a host name without a scheme and a
  // plain path are refused and logged.
  for (const Case& c : cases) {
    ui.urls.clear();
    Data->KestrionURL = c.address;
    w.Commands().action("Website")->trigger();
    EXPECT_EQ(ui.urls.size(), c.opened ? 1 : 0) << c.address;
    // The log is not cleared between the cases. The check still works because it looks for the
    // complete address, and each case has a different one.
    EXPECT_EQ(logText().contains(QString("not opened: ") + c.address), !c.opened) << c.address;
  }

  // Without the local page the videos come from the web.
  ui.urls.clear();
  Data->VideosFile = folder.path() + "/screencasts.htm";
  w.Commands().action("ShowVideos")->trigger();
  EXPECT_EQ(ui.urls, QStringList({Data->VideosURL}));
  // Creating the page between two runs of the same command shows that its existence is checked
  // each time: the first run opened the web address, the second opens the file.
  QFile(Data->VideosFile).open(QIODevice::WriteOnly);
  w.Commands().action("ShowVideos")->trigger();
  w.Commands().action("ShowReleaseNotes")->trigger();
  w.Commands().action("ShowUsersGuide")->trigger();
  EXPECT_EQ(ui.documents, QStringList({Data->VideosFile, Data->ReleaseNotesFile, Data->UsersGuideFile}));
  EXPECT_TRUE(ui.starts.empty()); // nothing is started as a program
}

TEST_F(MainWindowTest, HardwareChangesSetTheHistogramActionTheSourceAndTheRegistersPanel) {
  // These three serve by their addresses alone, as identities of record sets; their values are
  // never read. The third makes the ADC DUT without tabs a different set from the first.
  const int adcRecords = 0;
  const int dacRecords = 0;
  const int otherADCRecords = 0;
  struct Case {
    const char* what;
    FakeHardware::State state;
    bool histogram;
    bool registers;
  };
  const Case cases[] = {
      {"no hardware", {}, false, false},
      {"an ADC DUT with histograms and tabs", {1, 1, &adcRecords, nullptr, true, 3, 0, false, {}}, true, true},
      {"a DAC DUT with tabs", {1, 0, nullptr, &dacRecords, false, 0, 2, false, {}}, false, true},
      {"an ADC DUT without tabs", {1, 1, &otherADCRecords, nullptr, false, 0, 0, false, {}}, false, false},
      {"a board without DUTs", {1, 0, nullptr, nullptr, false, 0, 0, false, {}}, false, false},
  };
  for (const Case& c : cases) {
    state = c.state;
    TFormMain& w = open(); // the registration calls the callback at once
    EXPECT_EQ(w.Commands().action("NewHistogram")->isEnabled(), c.histogram) << c.what;
    EXPECT_EQ(w.AdvToolPanelTabControls->PanelInStrip(w.AdvToolPanelRegistersPanel), c.registers) << c.what;
    // Without an ADC DUT the generators have to be the source. For the two cases with one, the
    // source is not checked here.
    if (c.state.adcDUTs < 1) {
      EXPECT_EQ(Data->DataLink->DataSource, ssSigGen) << c.what;
    }
    closeWindow();
  }

  // A change to the same records changes nothing; the hardware going away
  // hides the panel.
  state = cases[1].state;
  TFormMain& w = open();
  // The panel is taken out by hand, so a handler that did its work again would put it back. The
  // records have the same address as at the start, so the signal must leave it out.
  w.AdvToolPanelTabControls->SetPanelInStrip(w.AdvToolPanelRegistersPanel, false);
  emit Data->AppSession->hardwareChanged();
  EXPECT_FALSE(w.AdvToolPanelTabControls->PanelInStrip(w.AdvToolPanelRegistersPanel));
  // The record address goes from &adcRecords to null, which counts as a change and must also clear
  // the address the window remembers.
  state = {};
  emit Data->AppSession->hardwareChanged();
  EXPECT_FALSE(w.Commands().action("NewHistogram")->isEnabled());
  EXPECT_EQ(w.LastADCDUTs, nullptr);
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheHardwareAndTheKeystrokeHelpOpensFromItsAction) {
  Data->SoftwareVersion = {5, 0, 1, 9};
  state.about.LibraryVersion = {2, 4, 0, 17};
  TFormMain& w = open();
  QStringList shown;
  // The about box is modal, so trigger() below does not return until it closes. The timer is set
  // beforehand and fires inside the box's own event loop, where it copies the texts and presses
  // OK.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget());
    if (!about)
      return;
    shown << about->LabelSoftwareVersion->text() << about->LabelDLLVersion->text();
    for (const auto& half : {about->ADCLabels, about->DACLabels})
      for (const QLabel* label : half)
        shown << label->text();
    about->AdvGlowButtonOK->click();
  });
  w.Commands().action("About")->trigger();
  // One half has seven lines. Without hardware the ADC and the DAC half read the same, so the list
  // is expected twice after the two version lines.
  const QStringList half = {"Capture Board: None",    "Firmware Version: N/A", "FPGA Version: N/A",
                            "Image Map Version: N/A", "DUT Board: None",       "DUT Version: N/A",
                            "DUT Script File: N/A"};
  EXPECT_EQ(shown, QStringList({"Software Version - 5.0.1.9", "DLL Version - 2.4.0.17"}) + half + half);

  TFormKeystrokeHelp help;
  // ShowKeystrokeHelp() and the command work on this global pointer. It refers to a local window
  // here and is set back to null before that window goes out of scope.
  FormKeystrokeHelp = &help;
  w.Commands().action("KeyboardShortcuts")->trigger();
  EXPECT_TRUE(help.isVisible());
  ShowKeystrokeHelp(false);
  EXPECT_FALSE(help.isVisible());
  FormKeystrokeHelp = nullptr;
}

// An open tool panel takes its room beside the plots from a wider window,
// not from the plots, as far as the screen allows.
TEST_F(MainWindowTest, OpeningAToolPanelWidensTheWindowSoThePlotsKeepTheirRoom) {
  TFormMain& w = open();
  const QRect area = w.screen()->availableGeometry();
  w.move(area.topLeft() + QPoint(40, 40));
  // At its minimum width the window has nothing to spare, so any room for the panel must come from
  // widening it.
  w.resize(w.minimumWidth(), 600);
  QApplication::processEvents();
  const int before = w.width();
  w.AdvToolPanelTabControls->OpenPanel(w.AdvToolPanelSignalSource);
  QApplication::processEvents();
  const QWidget* centre = w.centralWidget();
  // Everything beside the centre plus the least the centre needs. A window 1000 wide with its
  // centre at the minimum of 640 gives 360 + 640 = 1000. If the screen stopped it at 800 with the
  // centre at 440, the result is still 360 + 640 = 1000, and the width must then equal the
  // screen's limit.
  const int needed = w.width() - centre->width() + centre->minimumSizeHint().width();
  ASSERT_GT(needed, before) << "the panel needs room the window did not have";
  // The frame has to fit on the screen too, so the side borders are taken off the available width.
  const int border = w.frameGeometry().width() - w.width();
  EXPECT_EQ(w.width(), std::min(needed, area.width() - border));
  EXPECT_TRUE(area.contains(w.frameGeometry()));
  if (w.width() == needed) {
    const QWidget* site = w.aqDockingSite;
    EXPECT_GE(site->width(), site->minimumSizeHint().width());
  }
}

TEST_F(MainWindowTest, WindowsOpenFromTheTopOfTheScreenOpenInsideIt) {
  TFormMain& w = open();
  const QRect area = w.screen()->availableGeometry();
  // From the very corner, a window placed relative to this one has no room above or to the left,
  // so its position has to be corrected to stay on the screen.
  w.move(area.topLeft());
  w.resize(840, 624);
  // Inside, or with its top left corner inside when it is larger.
  const auto inside = [&](const QRect& window) {
    return window.left() >= area.left() && window.top() >= area.top() &&
           (window.right() <= area.right() || window.width() > area.width()) &&
           (window.bottom() <= area.bottom() || window.height() > area.height());
  };
  QRect about;
  // Runs inside the modal box, since trigger() returns only after the box has closed. The geometry
  // is taken before closing it.
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      about = box->geometry();
      box->close();
    }
  });
  w.Commands().action("About")->trigger();
  EXPECT_TRUE(inside(about)) << about.top();

  TFormKeystrokeHelp help;
  FormKeystrokeHelp = &help;
  w.Commands().action("KeyboardShortcuts")->trigger();
  EXPECT_TRUE(inside(help.geometry())) << help.geometry().top();
  FormKeystrokeHelp = nullptr;
}

TEST_F(MainWindowTest, TheEndStoresThePlacementBeforeTheHardwareClosesAndLeavesNothingBehind) {
  open().resize(777, 600);
  closeWindow();
  EXPECT_EQ(calls, std::vector<std::string>({"scan", "close with width 777 stored"}));
  EXPECT_EQ(Data->MainForm, nullptr);
  EXPECT_EQ(Data->MessageForm, nullptr);
  // Nothing the Session says reaches the window that is gone.
  emit Data->AppSession->hardwareChanged();
  emit Data->AppSession->signalSourcePanelResizeRequested(300);
  emit Data->AppSession->errorLogged();
  // The list belongs to the fixture and outlives the window, so a call made in answer to the three
  // signals would show as an extra entry.
  EXPECT_EQ(calls, std::vector<std::string>({"scan", "close with width 777 stored"}));
  EXPECT_TRUE(Data->DockPanelList->DockPanels.isEmpty());
  EXPECT_TRUE(logText().contains("TFormMain destructor"));
}

TEST_F(MainWindowTest, AFailedStartShutsTheHardwareDownAndLeavesNoWindowBehind) {
  // The exception passes through the window's constructor, so open() never gets a window to close.
  // What the start had built by then, from the splash to the dock list entries, has to be undone
  // on the way out.
  onScan = [] { throw std::runtime_error("Only one instnace of THardware allowed!"); };
  EXPECT_THROW(open(), std::runtime_error);
  // 840 is the default width, so even a failed start stores the placement before it closes the
  // hardware.
  EXPECT_EQ(calls.back(), "close with width 840 stored");
  EXPECT_EQ(Data->SplashScreen, nullptr);
  EXPECT_EQ(Data->MessageForm, nullptr);
  EXPECT_EQ(Data->MainForm, nullptr);
  // A connection left behind by the failed start would call into a window that no longer exists.
  // The copy shows that the signals reach nothing that talks to the hardware.
  const std::vector<std::string> before = calls;
  emit Data->AppSession->hardwareChanged();
  emit Data->AppSession->errorLogged();
  EXPECT_EQ(calls, before);
  EXPECT_TRUE(Data->DockPanelList->DockPanels.isEmpty());
}

} // namespace

namespace {

using BoardManagerTest = kr::test::ProgramFixture;

// The main window on the real board manager over a scripted board library:
// the scan at start-up, the versions in the about box, the shutdown at the end.
TEST_F(BoardManagerTest, TheScanFeedsTheAboutBoxAndTheLibraryShutsDownAfterThePlacementIsStored) {
  FakeDUT dut;
  dut.Name = "KT1650";
  dut.Captures.push_back(FakeCapture{});
  dut.Version = {1, 2, 3, 4};
  FakeBoard board;
  board.Name = "KR5 Capture";
  board.DUTs.push_back(dut);
  // Declared before the window so that the scripted boards are still there when the window's
  // destructor shuts the library down.
  const FakeBoardSet boards(library, {board});
  std::vector<std::string> shutdowns;
  // Records the stored width at the moment the library shuts down, as the fake manager's Close()
  // does, and so proves the same order with the real one.
  library.On<&KrBoardApi::KrShutdown>([&] {
    shutdowns.push_back("with width " + std::to_string(Data->Persistence->MainWidth) + " stored");
    return KrBool(1);
  });

  // Without arguments the window creates the real board manager, which is reachable through
  // Data->Hardware until the window is gone.
  auto window = std::make_unique<TFormMain>();
  ASSERT_NE(Data->Hardware, nullptr);
  EXPECT_EQ(window->Hardware().BoardCount(), 1);
  EXPECT_EQ(window->Hardware().ADCDUTCount(), 1);
  QStringList shown;
  QTimer::singleShot(0, [&] {
    if (auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget())) {
      shown << about->LabelDLLVersion->text();
      for (const QLabel* label : about->ADCLabels)
        shown << label->text();
      shown << about->DACLabels[0]->text();
      about->AdvGlowButtonOK->click();
    }
  });
  window->Commands().action("About")->trigger();
  // The board and DUT names and the DUT version are set above; the other versions come from the
  // scripted library's own defaults. Of the DAC half the first label is enough, as it already says
  // that no board is there. Joining the texts makes a failure show the whole box.
  EXPECT_EQ(shown.join(" | ").toStdString(),
            "DLL Version - 5.0.0.1 | Capture Board: KR5 Capture | Firmware Version: 2.0.0.7 | FPGA Version: 3.1.0.0 | "
            "Image Map Version: 1.0.0.0 | DUT Board: KT1650 | DUT Version: 1.2.3.4 | DUT Script Version: 1.1.0.0 | "
            "Capture Board: None");

  window->resize(777, 600);
  // Destroyed by hand because the shutdown happens in the destructor, and the two checks below
  // need it to be over.
  window.reset();
  EXPECT_EQ(shutdowns, std::vector<std::string>{"with width 777 stored"});
  EXPECT_EQ(Data->Hardware, nullptr);
}

} // namespace
