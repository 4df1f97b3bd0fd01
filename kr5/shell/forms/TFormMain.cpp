/*
 * Builds and runs the main window, tying the session, the board hardware, the plots and the tool
 * panels together. The constructor makes commands, tool bars and layout, then construct() restores
 * the placement, creates panels before and after the hardware scan, makes the plot manager and
 * shows the window once the splash time is over. From then on session signals drive it: a hardware
 * change updates commands and the registers tab. Closing during continuous capture is refused at
 * first and finished by a timer. Data is shared state that points to this window and its message
 * form, so teardown must clear those pointers.
 */
#include "kr5/shell/forms/TFormMain.h"

#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/THardwareHost.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/TSetDockSiteState.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/registers/GUIChangeTrampoline.h"
#include "kr5/registers/TFormRegisterInterface.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/commands/LoggingCommands.h"
#include "kr5/shell/commands/MainCommands.h"
#include "kr5/shell/commands/ToolWindows.h"
#include "kr5/shell/forms/HintHidePause.h"
#include "kr5/shell/forms/MainAcquisition.h"
#include "kr5/shell/forms/MainPlots.h"
#include "kr5/shell/forms/TDockingSite.h"
#include "kr5/shell/forms/TFormMessage.h"
#include "kr5/shell/forms/TFormSplashScreen.h"
#include "kr5/shell/forms/TMainHardware.h"
#include "kr5/shell/forms/TToolPanel.h"
#include "kr5/shell/forms/TToolPanelStrip.h"
#include "kr5/shell/forms/WindowPlacement.h"
#include "kr5/shell/panels/MainPanels.h"
#include "kr5/shell/panels/TFormSigSrcPanel.h"
#include "kr5/shell/update/WebUpdateSchedule.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <chrono>

namespace {
constexpr int MinimumWidth = 652;
constexpr int MinimumHeight = 492;
constexpr int SignalPanelWidth = 233;
constexpr int RegistersPanelWidth = 256;
constexpr int HintPause = 10000; // ms a hint stays up
} // namespace

// A null hardware argument gets a default TMainHardware, so hardware_ can be used without a test.
// Commands come before the tool bars, which are filled from them, and the layout before
// construct(), which uses its strip and panels.
TFormMain::TFormMain(QWidget* owner, std::unique_ptr<TMainHardware> hardware)
    : QMainWindow(owner), hardware_(hardware ? std::move(hardware) : std::make_unique<TMainHardware>()) {
  setObjectName("FormMain");
  StyleItems = InterfaceStyleTable();
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormMain", "Main Module", false, 0xB0B2B2);
  if (Logger)
    Logger->EnterMethod("TFormMain constructor");
  createCommands();
  createToolBars();
  createLayout();
  // The destructor does not run for a constructor that throws, so the handler undoes by hand what
  // others can see: session connections, the pointers in Data, the dock panel entry and the board
  // library. The exception then goes on to the caller.
  try {
    construct();
  } catch (...) {
    // The program ends: nothing may reach the half-made window, and the
    // board library is shut down.
    leaveSession();
    Data->MessageForm = nullptr; // deleted with this window
    Data->MainForm = nullptr;
    if (Data->DockPanelList)
      Data->DockPanelList->DockPanels.removeAll(AdvToolPanelTabControls);
    hardware_->Close();
    if (Logger)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
    throw;
  }
  Constructed = true;
  if (Logger)
    Logger->ExitMethod("TFormMain constructor");
}

// The start-up order: each step completes before the next.
void TFormMain::construct() {
  restorePlacement();
  new HintHidePause(HintPause, this);
  Splash = new TFormSplashScreen(this, 11);
  ClearDirectory(Data->DataDumpPath, "*.*", false, 100);
  // The splash time counts from here, so the work below runs within it and waitForSplash only
  // waits for what is left.
  splashUntil_ = kr::Clock::current().ticks() + std::chrono::milliseconds(SplashTime);

  {
    // Whatever happens in this block, the splash screen goes at its end.
    struct SplashGuard {
      TFormMain& window;
      ~SplashGuard() {
        delete window.Splash;
        window.Splash = nullptr;
      }
    } splashGuard{*this};
    Data->MessageForm = new TFormMessage(this);
    Data->MainForm = this;
    LastADCDUTs = nullptr;
    LastDACDUTs = nullptr;
    Splash->show();
    Splash->SetMessage("Initializing application...");
    ClearDirectory(Data->LogPath, "BugReport.txt", false, 0);
    // Before the beta flag is set below: a check at start-up uses the
    // release account.
    const QDateTime now = QDateTime::currentDateTime();
    CheckWebUpdateEnable(now);
    // Once the main window is up: however the server answers, the start
    // never waits for it.
    QTimer::singleShot(0, this, [now] { CheckForWebUpdatesIfDue(now); });

    hide();
    const TSetCursor busy;
    // No math-error handler is installed: the C library has no hook for
    // errors of its floating-point functions (they return NaN or infinity and
    // set errno), so each calculation checks its own results.
    AdvToolPanelTabControls->SetPanelInStrip(AdvToolPanelDACControlPanel, false);
    for (const QString& folder : {Data->QuickAccessPath, Data->ExportPath})
      for (const QString& file : {Data->FFTLogFile, Data->FFT2ToneLogFile})
        PruneFFTCVSLogFile(folder + file, Data->Persistence->MaxFFTCVSFileDays, Data->Persistence->MaxFFTCVSFileLines);

    // Data and the message form are tested at each message, because the form is deleted and its
    // pointer cleared while the window is torn down.
    connect(Data->AppSession, &Session::messageShown, this, [](const QString& text, int displayTimeMs) {
      if (Data && Data->MessageForm)
        Data->MessageForm->SetMessage(text, displayTimeMs, 0);
    });
    // The acquire button is passed by reference, so createToolBars must have found it. The
    // averaging callback may run before plots_ is made below; fftAveragingAllowed then answers
    // false.
    acquisition_ = new MainAcquisition(
        *commands_, *AdvGlowButtonAcquire, *hardware_, *Data->AppSession, [this] { return fftAveragingAllowed(); },
        Logger, this);
    // First pass: the panels marked beforeScan. hardwareHost() reads FormRegisterInterface just
    // before the scan, so a register window made later would get no tabs from it.
    createPanels(false);
    hardware_->Scan(*Data->AppSession, hardwareHost());

    rebuildMenuToolBar();

    CaptionText = BuildCaption(*Data);
    // The flag follows the caption text, not a setting: BuildCaption writes "(P2R1 Beta)", which
    // contains "Beta)", so the flag comes out true. Rewording the caption can change the flag.
    Data->BetaVersion = CaptionText.contains("Beta)") || CaptionText.contains("Alpha)");
    setWindowTitle(CaptionText);

    AdvToolPanelSignalSource->Tag = 1;
    AdvToolPanelSignalControl->Tag = 2;
    AdvToolPanelDACControlPanel->Tag = 3;
    // Connected only after the scan; the direct call to HardwareChangeCallback below takes in what
    // the scan found, once the plots and the remaining panels have been made.
    connect(Data->AppSession, &Session::hardwareChanged, this, &TFormMain::HardwareChangeCallback);
    connect(Data->AppSession, &Session::signalSourcePanelResizeRequested, this, &TFormMain::SigSrcResizeCallback);

    plots_ = new MainPlots(*aqDockingSite, *Data->AppSession, Logger);
    connect(plots_, &MainPlots::listChanged, acquisition_, &MainAcquisition::UpdateActions);
    qApp->installEventFilter(this);
    createPanels(true);
    commands_->action("NewHistogram")->setEnabled(false);
    fillStyleMenu();
    if (Data->DockPanelList)
      AddDockPanel(*Data->DockPanelList, AdvToolPanelTabControls);
    LoggingCommands::ShowState(*commands_, *MainMenuHelpLogging);
    HardwareChangeCallback();

    waitForSplash();
    Splash->hide();
    show();
  }
  createFirstPlot();
}

// Teardown goes from the users to what they use: session signals are cut first, then plots,
// capture panel and tool windows go, and only then is the board library closed. Data may already
// be gone, so its uses are guarded.
TFormMain::~TFormMain() {
  if (Logger)
    Logger->EnterMethod("TFormMain destructor");
  if (Data)
    leaveSession();
  storePlacement();
  if (Data && plots_) {
    qApp->removeEventFilter(this);
    plots_->CloseAll();
  }
  // The capture panel leaves the board manager before it goes.
  if (Data)
    delete Data->SigSrcPanel;
  ToolWindows::Close(*this);
  hardware_->Close();
  if (Data) {
    delete Data->MessageForm;
    Data->MessageForm = nullptr;
    if (Data->DockPanelList)
      Data->DockPanelList->DockPanels.removeAll(AdvToolPanelTabControls);
    if (Data->MainForm == this)
      Data->MainForm = nullptr;
  }
  if (Logger) {
    Logger->ExitMethod("TFormMain destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

// Nothing the session tells reaches the window and its parts any more: they
// are going, and the board library shuts down below them.
void TFormMain::leaveSession() {
  // The parts are null until construct() has made them, and the loop must skip those: for
  // disconnect a null receiver means any receiver, which would cut everyone else off the session
  // too.
  for (const QObject* part :
       {static_cast<QObject*>(this), static_cast<QObject*>(acquisition_), static_cast<QObject*>(plots_)})
    if (part)
      disconnect(Data->AppSession, nullptr, part, nullptr);
}

QString TFormMain::BuildCaption(const TData& data) {
  const KrVersionNumber& v = data.SoftwareVersion;
  return QString::asprintf("Kestrion%u.%u.%u.%u (P2R1 Beta)", v.Major, v.Minor, v.Release, v.Build) + data.PatchRevText;
}

// Without a register window only the dialog owner is set here and the register callbacks are left
// unassigned. The callbacks hold plain pointers to the register window and to this window, so the
// host must not be used after either is deleted.
THardwareHost TFormMain::hardwareHost() {
  THardwareHost host;
  host.DialogOwner = this;
  if (TFormRegisterInterface* const registers = FormRegisterInterface) {
    host.GUIChangeCallback = &GUIChangeCallback;
    host.RegisterPanel = registers->AdvPanel;
    host.CreateRegisterTab = [registers](int board, int dut, int tab, int level, const QString& caption,
                                         const QString& tags, TDUTInfo& record) {
      return registers->CreateRegisterTab(board, dut, tab, level, caption, tags, record);
    };
    host.RegisterTabSetCreated = [registers](QTabBar& tabSet) { registers->AttachTabSet(tabSet); };
    host.RegistersCaption = AdvToolPanelRegistersPanel->Caption();
    host.SetRegistersCaption = [this](const QString& caption) { AdvToolPanelRegistersPanel->SetCaption(caption); };
  }
  return host;
}

// The actions and menus are those the registry built; a command's action is
// reached by its id.
void TFormMain::createCommands() {
  commands_ = std::make_unique<CommandBar>(*this, *Data->AppSession, MainCommands(), MainMenus());
  const CommandBar& c = *commands_;
  MainMenuFile = c.menu(MainMenu::File);
  MainMenuFileInterfaceStyle = c.menu(MainMenu::FileInterfaceStyle);
  MainMenuPlots = c.menu(MainMenu::Plots);
  MainMenuUtility = c.menu(MainMenu::Utility);
  MainMenuHelpLogging = c.menu(MainMenu::UtilityLogging);
  MainMenuTools = c.menu(MainMenu::Tools);
  MainMenuHelp = c.menu(MainMenu::Help);
  // The separator below Help goes with it.
  const QList<QAction*> help = MainMenuHelp->actions();
  MainMenuHelpSepLine1 = *std::find_if(help.begin(), help.end(), [](QAction* a) { return a->isSeparator(); });
  MainMenuHelpSepLine1->setVisible(c.action("Help")->isVisible());
  // The Tools menu shows when a setting or the tools file offers one of its
  // entries.
  const QList<QAction*> tools = MainMenuTools->actions();
  const bool offered = std::any_of(tools.begin(), tools.end(), [](const QAction* a) { return a->isVisible(); });
  MainMenuTools->menuAction()->setVisible(offered);
  MainMenuTools->menuAction()->setEnabled(offered);
}

void TFormMain::createToolBars() {
  AdvToolBarMenu = new QToolBar("Menu", this);
  AdvToolBarMenu->setObjectName("AdvToolBarMenu");
  AdvToolBarMenu->setMovable(false);
  AdvToolBarMenu->setFloatable(false);
  addToolBar(Qt::TopToolBarArea, AdvToolBarMenu);

  AdvToolBar = new QToolBar("Commands", this);
  AdvToolBar->setObjectName("AdvToolBar");
  AdvToolBar->setMovable(false);
  AdvToolBar->setFloatable(false);
  AdvToolBar->setIconSize(QSize(24, 24));
  AdvToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  addToolBar(Qt::TopToolBarArea, AdvToolBar);
  // The acquire button shows the stop command while a capture runs.
  commands_->fillToolBar(*AdvToolBar, CommandBar::ToolButtons::Switchable);

  // Looks up by object name, so these names must match those the command bar gives its buttons; an
  // unknown name yields null.
  const auto button = [this](const char* name) { return AdvToolBar->findChild<QToolButton*>(name); };
  AdvGlowButtonLoad = button("AdvGlowButtonLoad");
  AdvGlowButtonImport = button("AdvGlowButtonImport");
  AdvGlowButtonNewRaw = button("AdvGlowButtonNewRaw");
  AdvGlowButtonNewFFT = button("AdvGlowButtonNewFFT");
  AdvGlowButtonAcquire = button("AdvGlowButtonAcquire");
  AdvGlowButtonAcquireContinuous = button("AdvGlowButtonAcquireContinuous");
  AdvGlowButtonFFTAverage = button("AdvGlowButtonFFTAverage");
}

// QToolBar::clear only takes the actions out, so they are deleted afterwards, each with the button
// that addWidget wrapped in it. The menus survive, because setMenu does not take ownership.
// Visibility and enabled state are copied at this moment: a menu that changes later needs another
// rebuild.
void TFormMain::rebuildMenuToolBar() {
  const QList<QAction*> old = AdvToolBarMenu->actions();
  AdvToolBarMenu->clear();
  qDeleteAll(old);
  for (QMenu* menu : commands_->topMenus()) {
    if (!menu->menuAction()->isVisible())
      continue;
    auto* button = new QToolButton(AdvToolBarMenu);
    button->setText(menu->title());
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setEnabled(menu->menuAction()->isEnabled());
    AdvToolBarMenu->addWidget(button);
  }
}

void TFormMain::createLayout() {
  setMinimumSize(MinimumWidth, MinimumHeight);
  QFont font("Tahoma");
  font.setPointSize(8);
  setFont(font);
  setContextMenuPolicy(Qt::NoContextMenu);

  auto* centre = new QWidget(this);
  auto* layout = new QHBoxLayout(centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  aqDockingSite = new TDockingSite(centre);
  AdvToolPanelTabControls = new TToolPanelStrip(centre);
  AdvToolPanelTabControls->setObjectName("AdvToolPanelTabControls");
  layout->addWidget(aqDockingSite, 1);
  layout->addWidget(AdvToolPanelTabControls);
  setCentralWidget(centre);
  connect(AdvToolPanelTabControls, &TToolPanelStrip::widthFitted, this, &TFormMain::keepRoomForPlots);

  AdvToolPanelSignalSource = AdvToolPanelTabControls->AddPanel("Signal Sources", SignalPanelWidth);
  AdvToolPanelSignalSource->setObjectName("AdvToolPanelSignalSource");
  AdvToolPanelSignalControl = AdvToolPanelTabControls->AddPanel("Signal Control", SignalPanelWidth);
  AdvToolPanelSignalControl->setObjectName("AdvToolPanelSignalControl");
  AdvToolPanelDACControlPanel = AdvToolPanelTabControls->AddPanel("DAC Control", SignalPanelWidth);
  AdvToolPanelDACControlPanel->setObjectName("AdvToolPanelDACControlPanel");
  AdvToolPanelRegistersPanel = AdvToolPanelTabControls->AddPanel("Registers", RegistersPanelWidth);
  AdvToolPanelRegistersPanel->setObjectName("AdvToolPanelRegistersPanel");

  TimerClose = new QTimer(this);
  TimerClose->setSingleShot(true);
  TimerClose->setInterval(CloseDelay);
  connect(TimerClose, &QTimer::timeout, this, &TFormMain::TimerCloseTimer);
}

// The stored rectangle goes through PlaceOnScreens with the present screens, which may differ from
// those of the last run. The normal size is set before the maximized state, so that leaving that
// state has a size to return to.
void TFormMain::restorePlacement() {
  const TAppPersistence& settings = *Data->Persistence;
  QRect placement(settings.MainLeft, settings.MainTop, settings.MainWidth, settings.MainHeight);
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens << screen->availableGeometry();
  if (const QScreen* primary = QGuiApplication::primaryScreen())
    placement = PlaceOnScreens(placement, screens, primary->availableGeometry());
  move(placement.topLeft());
  resize(placement.size());
  if (settings.MainMaximized == 1)
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Widens the window when its centre has less than its minimum width. With window and centre at
// 700, a minimum hint of 820 and a frame of 716, needed is 820 and border 16, so a frame of 836 is
// asked for; if WidenInside grants it, the window's own width becomes 820. A hidden, maximized or
// full-screen window is left alone.
void TFormMain::keepRoomForPlots() {
  if (!isVisible() || isMaximized() || isFullScreen() || !screen())
    return;
  const QWidget* centre = centralWidget();
  const int needed = width() - centre->width() + centre->minimumSizeHint().width();
  if (width() >= needed)
    return;
  const int border = frameGeometry().width() - width();
  const QRect frame = WidenInside(frameGeometry(), needed + border, screen()->availableGeometry());
  resize(frame.width() - border, height());
  move(frame.topLeft());
}

void TFormMain::storePlacement() {
  if (!Data || !Data->Persistence)
    return;
  TAppPersistence& settings = *Data->Persistence;
  if (isMaximized()) {
    // The stored normal placement stays for the next restore.
    settings.MainMaximized = 1;
    return;
  }
  settings.MainMaximized = 0;
  // x() and y() count from the frame, width() and height() leave it out. move() and resize() in
  // restorePlacement take them the same way, so the values must be stored in these pairs.
  settings.MainTop = y();
  settings.MainLeft = x();
  settings.MainHeight = height();
  settings.MainWidth = width();
}

// Called twice: false makes the entries with beforeScan set, true makes the rest, so an entry is
// handled in just one pass. If create returns null, the entry's place in the strip gets no
// content. An entry's strip value must be one that FindPanel knows, as the result is used
// directly.
void TFormMain::createPanels(bool afterScan) {
  for (const Panel& entry : MainPanels()) {
    if (entry.beforeScan == afterScan)
      continue;
    QWidget* panel = entry.create(*this);
    if (!panel)
      continue;
    panel->setObjectName(entry.dockingId);
    panel->setWindowTitle(entry.title);
    AdvToolPanelTabControls->FindPanel(entry.strip)->SetContent(panel);
  }
}

// True only with an active plot of PlotType 2 or 6 and ssADC as the data source. A plot manager or
// data link that is still null counts as no.
bool TFormMain::fftAveragingAllowed() const {
  const TPlotInfo* active = plots_ ? plots_->GetActivePlot() : nullptr;
  return active && (active->Plot->PlotType == 2 || active->Plot->PlotType == 6) && Data->DataLink &&
         Data->DataLink->DataSource == ssADC;
}

// Besides filling the host this connects three session signals, so a second call would make their
// handlers run twice. The callbacks read acquisition_ and Constructed when they are called, not
// now; MainWindowReady therefore answers false until the constructor is through.
TADCPanelHost TFormMain::ADCPanelHost() {
  TADCPanelHost host;
  host.ContinuousMode = [this] { return acquisition_->Continuous(); };
  host.MainWindowReady = [this] { return Constructed; };
  host.FFTAveragingAllowed = [this] { return fftAveragingAllowed(); };
  // The capture panel names its hardware in the title, clears the active
  // plot when the channel or the size changes, and shows its panel on a scan.
  const Session* session = Data->AppSession;
  connect(session, &Session::captionSuffixChanged, this,
          [this](const QString& suffix) { setWindowTitle(CaptionText + suffix); });
  connect(session, &Session::activePlotClearRequested, this, [this] {
    if (TPlotInfo* active = plots_->GetActivePlot())
      active->Plot->ClearPlot();
  });
  connect(session, &Session::signalSourcePanelShowRequested, this,
          [this] { AdvToolPanelTabControls->OpenPanel(AdvToolPanelSignalSource); });
  return host;
}

// Runs last in construct(), after both panel passes, so that an ADC panel can be selected if there
// is one.
void TFormMain::createFirstPlot() {
  plots_->CreateNewPlot(0);
  // The hardware is the signal source whenever it offers an ADC.
  if (Data->ADCPanel && hardware_->ADCDUTCount() > 0)
    Data->ADCPanel->SetSelected(true);
}

void TFormMain::fillStyleMenu() {
  StyleItems = InterfaceStyleTable();
  for (int i = 0; i < InterfaceStyleCount; ++i) {
    // The first item reads "&1) " plus the style's name, so key 1 picks it in the open menu.
    // StyleSelected relies on the index kept in the item's data and on the menu being its parent.
    auto* item = new QAction(QString::asprintf("&%d) ", i + 1) + StyleItems[i].Name, MainMenuFileInterfaceStyle);
    item->setData(i);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { StyleSelected(item); });
    StyleItems[i].MenuItem = item;
    MainMenuFileInterfaceStyle->addAction(item);
  }
  for (const TStyleItem& entry : StyleItems)
    entry.MenuItem->setChecked(entry.Style == Data->AppStyle);
  ApplyInterfaceStyle(Data->AppStyle);
}

// Keeps one style checked at a time. A click on the checked item has just unchecked it, and the
// loop checks it again. setChecked does not emit triggered, so the method does not set itself off.
void TFormMain::StyleSelected(QObject* sender) {
  const TMethodLog log(Logger, "StyleSelected");
  auto* item = qobject_cast<QAction*>(sender);
  if (!item || item->parent() != MainMenuFileInterfaceStyle)
    return;
  const int index = item->data().toInt();
  for (int i = 0; i < InterfaceStyleCount; ++i)
    StyleItems[i].MenuItem->setChecked(i == index);
  ApplyInterfaceStyle(StyleItems[index].Style);
}

// Sleeps in steps of 10 ms and handles events in between, so the splash screen can still paint. If
// start-up took longer than SplashTime, the loop does not run at all.
void TFormMain::waitForSplash() {
  kr::Clock& clock = kr::Clock::current();
  while (clock.ticks() < splashUntil_) {
    clock.sleepFor(std::chrono::milliseconds(10));
    UiServices::Current().ProcessEvents();
  }
}

// The histogram command is turned off first and comes back only with a board, a current ADC DUT
// list and a hardware histogram. The EEPROM editor and access panel commands are only turned on
// here, never off. Without an ADC DUT the data source falls back to ssSigGen, which also makes
// fftAveragingAllowed answer false.
void TFormMain::HardwareChangeCallback() {
  const TMethodLog log(Logger, "HardwareChangeCallback");
  TMainHardware& hardware = *hardware_;
  QAction* const histogram = commands_->action("NewHistogram");
  histogram->setEnabled(false);
  if (hardware.BoardCount() >= 1) {
    if (ToolWindows::EEPROMEditorOffered()) {
      commands_->setEnabled(commands_->action("EEPROMEditor"), true);
      ToolWindows::HardwareChanged(*this);
    }
    const bool adc = hardware.CurrentADCDUTs() != nullptr;
    if (adc || hardware.CurrentDACDUTs())
      commands_->setEnabled(commands_->action("HardwareAccessPanel"), true);
    if (adc && hardware.ADCHardwareHistogram())
      histogram->setEnabled(true);
  }
  if (hardware.ADCDUTCount() < 1 && Data->DataLink)
    Data->DataLink->DataSource = ssSigGen;
  UpdateRegistersTab();
}

// The DUT list addresses are only compared, never followed, to see whether the hardware changed.
// An unchanged pair returns early and leaves the panel and its open width alone. With no board the
// remembered pair is cleared, so the next lists found count as a change.
void TFormMain::UpdateRegistersTab() {
  const TMethodLog log(Logger, "UpdateRegistersTab");
  TMainHardware& hardware = *hardware_;
  if (hardware.BoardCount() < 1) {
    AdvToolPanelTabControls->SetPanelInStrip(AdvToolPanelRegistersPanel, false);
    LastADCDUTs = nullptr;
    LastDACDUTs = nullptr;
    return;
  }
  const void* adc = hardware.CurrentADCDUTs();
  const void* dac = hardware.CurrentDACDUTs();
  if (!adc && !dac) {
    AdvToolPanelTabControls->SetPanelInStrip(AdvToolPanelRegistersPanel, false);
    return;
  }
  if (adc == LastADCDUTs && dac == LastDACDUTs)
    return;
  LastADCDUTs = adc;
  LastDACDUTs = dac;
  const bool wanted = (adc && hardware.ADCRegisterTabCount() > 0) || (dac && hardware.DACRegisterTabCount() > 0);
  AdvToolPanelTabControls->SetPanelInStrip(AdvToolPanelRegistersPanel, wanted);
  if (wanted && AdvToolPanelRegistersPanel->Content())
    AdvToolPanelRegistersPanel->SetOpenWidth(AdvToolPanelRegistersPanel->Content()->width());
}

void TFormMain::SigSrcResizeCallback(int newWidth) {
  if (Logger)
    Logger->InfoFmt("NewWidth: %d", newWidth);
  AdvToolPanelSignalSource->SetOpenWidth(newWidth + 4);
}

// False means not yet: with the continuous button down, the capture is told to stop and TimerClose
// carries the closing on after CloseDelay ms. Another close request while the button is still down
// restarts that timer.
bool TFormMain::FormCloseQuery() {
  const TMethodLog log(Logger, "FormCloseQuery");
  if (!AdvGlowButtonAcquireContinuous->isChecked())
    return true;
  if (Logger)
    Logger->Info("Capture in progress, starting close timer...");
  acquisition_->StopForClose();
  TimerClose->start(CloseDelay);
  return false;
}

// Gives the capture time to end before the program does. Events are handled between the 100 ms
// sleeps, so the window still responds. The wait is bounded: it gives up after CloseWaitCount + 1
// sleeps, so a count of 50 would mean 51 sleeps, about 5.1 seconds.
void TFormMain::TimerCloseTimer() {
  const TMethodLog log(Logger, "TimerCloseTimer");
  TimerClose->stop();
  int count = 0;
  while (hardware_->Capturing()) {
    if (Logger)
      Logger->Info("Waiting for capture to complete...");
    kr::Clock::current().sleepFor(std::chrono::milliseconds(100));
    UiServices::Current().ProcessEvents();
    if (++count > CloseWaitCount) {
      if (Logger)
        Logger->Info("Timed out waiting for read thread to terminate.");
      break;
    }
  }
  // Ends the program's message loop without asking the close query again.
  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}

// When FormCloseQuery refuses, the event is ignored and the window stays up while TimerClose runs.
void TFormMain::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  const TMethodLog log(Logger, "FormClose");
  // A plot undocked into a window of its own goes with the main window: left
  // showing, it would keep the program running, unseen behind no main window
  // and holding the single-instance lock.
  if (plots_)
    plots_->HideFloating();
  event->accept();
  // The program ends with its main window: the tool windows of the run (the
  // harmonic map, the keystroke help) close with it instead of keeping the
  // program and its single-instance lock alive unseen. Outside the
  // program's message loop this does nothing.
  QCoreApplication::quit();
}

// The first show comes from construct() while Constructed is still false; fillStyleMenu has
// already applied the style by then, so it is not applied twice.
void TFormMain::showEvent(QShowEvent* event) {
  // A window shown again takes the current style.
  if (Constructed)
    ApplyInterfaceStyle(Data->AppStyle);
  QMainWindow::showEvent(event);
}
