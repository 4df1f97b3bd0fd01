#include "kr5/shell/forms/TFormMain.h"

#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/THardwareHost.h"
#include "kr5/tools/TFormEEPROMEditor.h"
#include "kr5/tools/TFormHardwareAccessPanel.h"
#include "kr5/readouts/TFormHarmonicMap.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/registers/GUIChangeTrampoline.h"
#include "kr5/registers/TFormRegisterInterface.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TExternalTools.h"
#include "kr5/shell/TFormLogging.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/TSetDockSiteState.h"
#include "kr5/shell/commands/CommandBar.h"
#include "kr5/shell/commands/MainCommands.h"
#include "kr5/shell/forms/HintHidePause.h"
#include "kr5/shell/forms/TDockingSite.h"
#include "kr5/shell/forms/TFormAbout.h"
#include "kr5/shell/forms/TFormKeystrokeHelp.h"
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
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWidgetAction>

#include <algorithm>
#include <chrono>

namespace {
constexpr int MinimumWidth = 652;
constexpr int MinimumHeight = 492;
constexpr int SignalPanelWidth = 233;
constexpr int RegistersPanelWidth = 256;
constexpr int HintPause = 10000; // ms a hint stays up
} // namespace

TFormMain::TFormMain(QWidget* owner, std::unique_ptr<TMainHardware> hardware)
    : QMainWindow(owner), hardware_(hardware ? std::move(hardware) : std::make_unique<TMainHardware>()) {
  setObjectName("FormMain");
  StyleItems = InterfaceStyleTable();
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormMain", "Main Module", false, 0xB0B2B2);
  if (Logger)
    Logger->EnterMethod("TFormMain constructor");
  createActions();
  createMenus();
  createToolBars();
  createLayout();
  try {
    construct();
  } catch (...) {
    // The program ends: nothing may reach the half-made window, and the
    // board library is shut down.
    disconnect(Data->AppSession, nullptr, this, nullptr);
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
    CheckForWebUpdatesIfDue(now);

    hide();
    const TSetCursor busy;
    // No math-error handler is installed: the C library has no hook for
    // errors of its floating-point functions (they return NaN or infinity and
    // set errno), so each calculation checks its own results.
    AdvToolPanelTabControls->SetPanelInStrip(AdvToolPanelDACControlPanel, false);
    for (const QString& folder : {Data->QuickAccessPath, Data->ExportPath})
      for (const QString& file : {Data->FFTLogFile, Data->FFT2ToneLogFile})
        PruneFFTCVSLogFile(folder + file, Data->Persistence->MaxFFTCVSFileDays, Data->Persistence->MaxFFTCVSFileLines);

    // A continuous capture that ends on its own, or an error logged while one
    // runs, releases the acquire buttons.
    connect(Data->AppSession, &Session::messageShown, this, [](const QString& text, int displayTimeMs) {
      if (Data && Data->MessageForm)
        Data->MessageForm->SetMessage(text, displayTimeMs, 0);
    });
    connect(Data->AppSession, &Session::continuousCaptureEnded, this, &TFormMain::stopContinuousCapture);
    connect(Data->AppSession, &Session::errorLogged, this, &TFormMain::stopContinuousCapture);
    createRegisterWindow();
    hardware_->Scan(*Data->AppSession, hardwareHost());
    createExternalTools();
    createHardwareTools();

    rebuildMenuToolBar();

    CaptionText = BuildCaption(*Data);
    Data->BetaVersion = CaptionText.contains("Beta)") || CaptionText.contains("Alpha)");
    setWindowTitle(CaptionText);

    AdvToolPanelSignalSource->Tag = 1;
    AdvToolPanelSignalControl->Tag = 2;
    AdvToolPanelDACControlPanel->Tag = 3;
    connect(Data->AppSession, &Session::hardwareChanged, this, &TFormMain::HardwareChangeCallback);
    connect(Data->AppSession, &Session::signalSourcePanelResizeRequested, this, &TFormMain::SigSrcResizeCallback);

    createPlotActions();
    createPanels();
    ActionNewHistogram->setEnabled(false);
    fillStyleMenu();
    if (Data->DockPanelList)
      Data->DockPanelList->DockPanels.append(AdvToolPanelTabControls);
    setLoggingMenuState();
    HardwareChangeCallback();

    waitForSplash();
    Splash->hide();
    show();
  }
  createFirstPlot();
}

TFormMain::~TFormMain() {
  if (Logger)
    Logger->EnterMethod("TFormMain destructor");
  if (Data)
    disconnect(Data->AppSession, nullptr, this, nullptr);
  storePlacement();
  if (Data && TimerPlotResize)
    closePlots();
  // The capture panel leaves the board manager before it goes.
  if (Data)
    delete Data->SigSrcPanel;
  delete HardwareAccessPanel;
  HardwareAccessPanel = nullptr;
  delete EEPROMEditor;
  EEPROMEditor = nullptr;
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

QString TFormMain::BuildCaption(const TData& data) {
  const KrVersionNumber& v = data.SoftwareVersion;
  return QString::asprintf("Kestrion%u.%u.%u.%u (P2R1 Beta)", v.Major, v.Minor, v.Release, v.Build) + data.PatchRevText;
}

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

// The register window goes into the Registers tool panel before the first
// scan, which builds every DUT's register tabs into it; it follows every
// hardware change and the capture panel's wishes.
void TFormMain::createRegisterWindow() {
  if (!KR5DLL || FormRegisterInterface)
    return;
  TRegisterWindowSettings settings;
  settings.Api = KR5DLL;
  settings.Files = {Data->ConfigPath, Data->SoftwareVersion};
  if (Data->Persistence) {
    settings.DEBUGEditor = Data->Persistence->DEBUGEditor;
    settings.EEPROMEditor = Data->Persistence->EEPROMEditor;
  }
  auto* const registers = new TFormRegisterInterface(settings);
  AdvToolPanelRegistersPanel->SetContent(registers);
  const Session* session = Data->AppSession;
  connect(session, &Session::hardwareChanged, registers, &TFormRegisterInterface::Refresh);
  connect(session, &Session::registersRefreshRequested, registers, &TFormRegisterInterface::Refresh);
  connect(session, &Session::defaultRegistersRequested, registers,
          [registers](TDUTInfo*) { registers->WriteDefaultRegisters(); });
}

// The acquisition's stop action joins here; until then the capture is
// stopped, the generator loop ends and the continuous-acquisition button is
// released.
void TFormMain::stopContinuousCapture() {
  hardware_->StopCapture();
  AcquiringContinuously = false;
  CommandBar::setCheckedQuietly(*ActionContinuousAcquisition, false);
  CommandBar::putOnButton(*AdvGlowButtonAcquire, ActionAcquire);
}

// The named actions, menus and buttons of the window are those the registry
// built; other commands are reached by their id.
void TFormMain::createActions() {
  commands_ = std::make_unique<CommandBar>(*this, *Data->AppSession, MainCommands(), MainMenus());
  const CommandBar& c = *commands_;
  ActionAskExit = c.action("AskExit");
  ActionExit = c.action("Exit");
  ActionNewTimeDomain = c.action("NewTimeDomain");
  ActionNewHistogram = c.action("NewHistogram");
  ActionAbout = c.action("About");
  ActionHelp = c.action("Help");
  ActionLogging = c.action("Logging");
  ActionWebsite = c.action("Website");
  ActionSendReport = c.action("SendReport");
  ActionViewLogFile = c.action("ViewLogFile");
  ActionConfigureLogging = c.action("ConfigureLogging");
  ActionContactSupport = c.action("ContactSupport");
  ActionImport = c.action("Import");
  ActionInstallLogging = c.action("InstallLogging");
  ActionUninstallLogging = c.action("UninstallLogging");
  ActionLoadPlot = c.action("LoadPlot");
  ActionAcquire = c.action("Acquire");
  ActionAcquireStop = c.action("AcquireStop");
  ActionCheckForUpdate = c.action("CheckForUpdate");
  ActionContinuousAcquisition = c.action("ContinuousAcquisition");
  ActionHarmonicMap = c.action("HarmonicMap");
  ActionHardwareAccessPanel = c.action("HardwareAccessPanel");
  ActionEEPROMEditor = c.action("EEPROMEditor");
  ActionShowVideos = c.action("ShowVideos");
  ActionShowReleaseNotes = c.action("ShowReleaseNotes");
  ActionFFTAverage = c.action("FFTAverage");
  ActionShowUsersGuide = c.action("ShowUsersGuide");
  ActionKeyboardShortcuts = c.action("KeyboardShortcuts");
}

void TFormMain::createMenus() {
  const CommandBar& c = *commands_;
  MainMenuFile = c.menu(MainMenu::File);
  MainMenuFileInterfaceStyle = c.menu(MainMenu::FileInterfaceStyle);
  MainMenuPlots = c.menu(MainMenu::Plots);
  MainMenuUtility = c.menu(MainMenu::Utility);
  MainMenuHelpLogging = c.menu(MainMenu::UtilityLogging);
  MainMenuTools = c.menu(MainMenu::Tools);
  MainMenuHelp = c.menu(MainMenu::Help);
  MainMenuHelpLoggingConfigure = c.action("ConfigureLoggingItem");
  MainMenuHelpLoggingInstall = c.action("InstallLoggingItem");
  MainMenuHelpLoggingUnInstall = c.action("UninstallLoggingItem");
  MainMenuHelpLoggingViewLogFile = ActionViewLogFile;
  MainMenuHelpSendProblemReport = c.action("HelpSendProblemReport");
  MainMenuHelpSendComments = c.action("HelpSendComments");
  // The separator below Help goes with it.
  const QList<QAction*> help = MainMenuHelp->actions();
  MainMenuHelpSepLine1 = *std::find_if(help.begin(), help.end(), [](QAction* a) { return a->isSeparator(); });
  MainMenuHelpSepLine1->setVisible(ActionHelp->isVisible());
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
  commands_->fillToolBar(*AdvToolBar);

  const auto button = [this](const char* name) { return AdvToolBar->findChild<QToolButton*>(name); };
  AdvGlowButtonLoad = button("AdvGlowButtonLoad");
  AdvGlowButtonImport = button("AdvGlowButtonImport");
  AdvGlowButtonNewRaw = button("AdvGlowButtonNewRaw");
  AdvGlowButtonNewFFT = button("AdvGlowButtonNewFFT");
  AdvGlowButtonAcquire = button("AdvGlowButtonAcquire");
  AdvGlowButtonAcquireContinuous = button("AdvGlowButtonAcquireContinuous");
  AdvGlowButtonFFTAverage = button("AdvGlowButtonFFTAverage");
}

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
  settings.MainTop = y();
  settings.MainLeft = x();
  settings.MainHeight = height();
  settings.MainWidth = width();
}

void TFormMain::createHardwareTools() {
  if (Data->Persistence && Data->Persistence->DEBUGEditor && Data->Hardware && KR5DLL) {
    TAppPersistence& p = *Data->Persistence;
    THardwareAccessHost host;
    host.ShowMessage = [](const QString& text) {
      if (Data && Data->MessageForm)
        Data->MessageForm->SetMessage(text);
    };
    host.ShowAlert = [this](const QString& text) {
      if (Data && Data->MessageForm)
        Data->MessageForm->ShowAlert(text, this);
    };
    HardwareAccessPanel =
        new TFormHardwareAccessPanel(this, *Data->Hardware, *KR5DLL,
                                     {p.DEBUGAddress, p.DEBUGAddressWidth, p.DEBUGDataWidth, p.DEBUGAddressType,
                                      p.DEBUGSPIDeviceID, p.DEBUGI2CDeviceID, p.FPGAImagePath},
                                     std::move(host));
  }
  if (Data->Persistence && Data->Persistence->EEPROMEditor && Data->Hardware && KR5DLL) {
    EEPROMEditor = new TFormEEPROMEditor(this, *Data->Hardware, *KR5DLL,
                                         {Data->DataDumpPath, Data->EEPROMPath, Data->Persistence->EEPROMFillValue});
  }
  // The Tools menu shows when a setting offers one of its commands.
  const QList<QAction*> tools = MainMenuTools->actions();
  const bool offered = std::any_of(tools.begin(), tools.end(), [](const QAction* a) { return a->isVisible(); });
  MainMenuTools->menuAction()->setVisible(offered);
  MainMenuTools->menuAction()->setEnabled(offered);
}

void TFormMain::createPanels() {
  for (const Panel& entry : MainPanels()) {
    QWidget* panel = entry.create(*this);
    panel->setObjectName(entry.dockingId);
    panel->setWindowTitle(entry.title);
    AdvToolPanelTabControls->FindPanel(entry.strip)->SetContent(panel);
  }
}

TADCPanelHost TFormMain::ADCPanelHost() {
  TADCPanelHost host;
  host.ContinuousMode = [this] { return ActionContinuousAcquisition->isChecked(); };
  host.MainWindowReady = [this] { return Constructed; };
  host.FFTAveragingAllowed = [this] {
    const TPlotInfo* active = GetActivePlot();
    return active && (active->Plot->PlotType == 2 || active->Plot->PlotType == 6) && Data->DataLink &&
           Data->DataLink->DataSource == ssADC;
  };
  const Session* session = Data->AppSession;
  connect(session, &Session::plotsClearRequested, this, &TFormMain::ClearAllPlots);
  connect(session, &Session::fftAveragingRequested, this, &TFormMain::SetFFTAveraging);
  connect(session, &Session::activePlotRoutingRequested, this, [this] { MakeActivePlotRoutingTarget(true); });
  connect(session, &Session::signalSourceChanged, this, [this](int source) {
    if (source == ssSigGen)
      updateAcquireActions(false);
    if (source != ssADC)
      return;
    if (Data->DataLink)
      Data->DataLink->DataSource = ssADC;
    CommandBar::setCheckedQuietly(*ActionContinuousAcquisition, false);
    ActionFFTAverage->setEnabled(true);
    SetFFTAveraging(false);
    if (!Data->PlotList.empty()) {
      ActionAcquire->setEnabled(true);
      ActionContinuousAcquisition->setEnabled(true);
    }
  });
  return host;
}

void TFormMain::createFirstPlot() {
  CreateNewPlot(0);
  // The hardware is the signal source whenever it offers an ADC.
  if (Data->ADCPanel && hardware_->ADCDUTCount() > 0)
    Data->ADCPanel->SetSelected(true);
}

void TFormMain::fillStyleMenu() {
  StyleItems = InterfaceStyleTable();
  for (int i = 0; i < InterfaceStyleCount; ++i) {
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

void TFormMain::setLoggingMenuState() {
  if (!FormCodeSite)
    return;
  if (FormCodeSite->ToolsInstalled())
    setLoggingInstalled(true);
  else if (FormCodeSite->InstallerPresent())
    setLoggingInstalled(false);
  else
    MainMenuHelpLogging->menuAction()->setVisible(false);
}

// Installing and removing need the tools' installer and uninstaller: without
// them the two entries would only ask for a restart that changes nothing.
void TFormMain::setLoggingInstalled(bool installed) {
  MainMenuHelpLoggingConfigure->setEnabled(installed);
  MainMenuHelpLoggingUnInstall->setEnabled(installed && FormCodeSite && FormCodeSite->UninstallerPresent());
  MainMenuHelpLoggingViewLogFile->setEnabled(installed);
  MainMenuHelpLoggingInstall->setEnabled(!installed && FormCodeSite && FormCodeSite->InstallerPresent());
}

void TFormMain::waitForSplash() {
  kr::Clock& clock = kr::Clock::current();
  while (clock.ticks() < splashUntil_) {
    clock.sleepFor(std::chrono::milliseconds(10));
    UiServices::Current().ProcessEvents();
  }
}

void TFormMain::ActionHardwareAccessPanelExecute() {
  if (HardwareAccessPanel)
    UiServices::Current().ShowModal(*HardwareAccessPanel);
}

void TFormMain::ActionEEPROMEditorExecute() {
  if (EEPROMEditor)
    UiServices::Current().ShowModal(*EEPROMEditor);
}

void TFormMain::HardwareChangeCallback() {
  const TMethodLog log(Logger, "HardwareChangeCallback");
  TMainHardware& hardware = *hardware_;
  ActionNewHistogram->setEnabled(false);
  if (hardware.BoardCount() >= 1) {
    if (EEPROMEditor) {
      commands_->setEnabled(ActionEEPROMEditor, true);
      EEPROMEditor->UpdateDisplay();
    }
    const bool adc = hardware.CurrentADCDUTs() != nullptr;
    if (adc || hardware.CurrentDACDUTs())
      commands_->setEnabled(ActionHardwareAccessPanel, true);
    if (adc && hardware.ADCHardwareHistogram())
      ActionNewHistogram->setEnabled(true);
  }
  if (hardware.ADCDUTCount() < 1 && Data->DataLink)
    Data->DataLink->DataSource = ssSigGen;
  UpdateRegistersTab();
}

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

bool TFormMain::FormCloseQuery() {
  const TMethodLog log(Logger, "FormCloseQuery");
  if (!AdvGlowButtonAcquireContinuous->isChecked())
    return true;
  if (Logger)
    Logger->Info("Capture in progress, starting close timer...");
  AcquiringContinuously = false;
  hardware_->StopCapture();
  CommandBar::setCheckedQuietly(*ActionContinuousAcquisition, false);
  TimerClose->start(CloseDelay);
  return false;
}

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

void TFormMain::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  const TMethodLog log(Logger, "FormClose");
  // A plot undocked into a window of its own goes with the main window: left
  // showing, it would keep the program running, unseen behind no main window
  // and holding the single-instance lock.
  for (const auto& [info, dock] : docks_)
    if (dock->isFloating())
      dock->hide();
  event->accept();
}

void TFormMain::showEvent(QShowEvent* event) {
  // A window shown again takes the current style.
  if (Constructed)
    ApplyInterfaceStyle(Data->AppStyle);
  QMainWindow::showEvent(event);
}

void TFormMain::DisplayKeystrokeHelp(bool show) {
  if (!FormKeystrokeHelp)
    return;
  if (show) {
    FormKeystrokeHelp->show();
    FormKeystrokeHelp->raise();
    FormKeystrokeHelp->activateWindow();
  } else {
    FormKeystrokeHelp->hide();
  }
}

void TFormMain::ActionAskExitExecute() {
  const TMethodLog log(Logger, "ActionAskExitExecute");
  if (UiServices::Current().MessageBox("Exit Kestrion 5?", "Exiting", UiServices::mkConfirmation,
                                       UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes)
    close();
}

void TFormMain::ActionExitExecute() {
  const TMethodLog log(Logger, "ActionExitExecute");
  close();
}

void TFormMain::ActionAboutExecute() {
  const TMethodLog log(Logger, "ActionAboutExecute");
  TFormAbout about(Data->SoftwareVersion, hardware_->AboutInfo());
  const QRect centred(frameGeometry().center() - about.rect().center(), about.size());
  about.move(KeepInside(centred, screen()->availableGeometry()).topLeft());
  about.exec();
}

void TFormMain::ActionHelpExecute() {
  const TMethodLog log(Logger, "ActionHelpExecute");
  Data->ShowHelpTopic(QString());
}

void TFormMain::openWebAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) {
    if (!UiServices::Current().OpenUrl(url))
      showNotOpened(QStringLiteral("No web browser could be started to show\n%1").arg(address));
    return;
  }
  if (Logger)
    Logger->ErrorFmt("Not an http or https address, not opened: %s", address);
}

// The desktop reports a missing browser or viewer only on standard error:
// the user hears of it here.
void TFormMain::showNotOpened(const QString& text) {
  if (Logger)
    Logger->ErrorFmt("%s", text);
  UiServices::Current().MessageBox(text, ApplicationTitle, UiServices::mkError, UiServices::mbOK);
}

void TFormMain::ActionWebsiteExecute() {
  const TMethodLog log(Logger, "ActionWebsiteExecute");
  openWebAddress(Data->KestrionURL);
}

void TFormMain::ActionViewLogFileExecute() {
  const TMethodLog log(Logger, "ActionViewLogFileExecute");
  if (FormCodeSite)
    FormCodeSite->ViewLogFile(this);
}

void TFormMain::ActionConfigureLoggingExecute() {
  const TMethodLog log(Logger, "ActionConfigureLoggingExecute");
  if (!FormCodeSite)
    return;
  TFormLogging window(*FormCodeSite, this);
  window.exec();
}

void TFormMain::ActionInstallLoggingExecute() {
  const TMethodLog log(Logger, "ActionInstallLoggingExecute");
  UiServices& ui = UiServices::Current();
  ui.MessageBox("If you are prompted to restart your computer during the logging module installation,\nplease press "
                "the 'Cancel' button. After you receive the message that the module is\ninstalled, exit this "
                "application and then restart your system.",
                ApplicationTitle, UiServices::mkWarning, UiServices::mbOK);
  bool installed = false;
  {
    const TSetCursor busy;
    installed = FormCodeSite && FormCodeSite->InstallDispatcher();
  }
  setLoggingInstalled(installed);
  ui.MessageBox(installed ? "Logging module installed."
                          : "Please exit and restart Kestrion 5 to complete\ninstallation of the logging module.",
                ApplicationTitle, UiServices::mkInformation, UiServices::mbOK);
}

void TFormMain::ActionUninstallLoggingExecute() {
  const TMethodLog log(Logger, "ActionUninstallLoggingExecute");
  bool removed = false;
  {
    const TSetCursor busy;
    removed = FormCodeSite && FormCodeSite->UnInstallDispatcher();
  }
  setLoggingInstalled(!removed);
  UiServices::Current().MessageBox(
      removed ? "Logging module uninstalled."
              : "Please exit and restart Kestrion 5 to complete\nuninstallation of the logging module.",
      ApplicationTitle, UiServices::mkInformation, UiServices::mbOK);
}

void TFormMain::ActionShowVideosExecute() {
  const TMethodLog log(Logger, "ActionShowVideosExecute");
  if (QFileInfo(Data->VideosFile).isFile())
    openDocument(Data->VideosFile);
  else
    openWebAddress(Data->VideosURL);
}

// The documents beside the program open in the desktop's viewer; they are
// never started as programs.
void TFormMain::openDocument(const QString& path) {
  if (!UiServices::Current().OpenDocument(path))
    showNotOpened(QStringLiteral("No viewer could be started to show\n%1").arg(path));
}

void TFormMain::ActionShowReleaseNotesExecute() {
  const TMethodLog log(Logger, "ActionShowReleaseNotesExecute");
  openDocument(Data->ReleaseNotesFile);
}

void TFormMain::ActionShowUsersGuideExecute() {
  const TMethodLog log(Logger, "ActionShowUsersGuideExecute");
  openDocument(Data->UsersGuideFile);
}

void TFormMain::ActionKeyboardShortcutsExecute() {
  const TMethodLog log(Logger, "ActionKeyboardShortcutsExecute");
  DisplayKeystrokeHelp(true);
}

void TFormMain::ActionHarmonicMapExecute() {
  const TMethodLog log(Logger, "ActionHarmonicMapExecute");
  if (!FormHarmonicMap)
    return;
  FormHarmonicMap->show();
  FormHarmonicMap->raise();
  FormHarmonicMap->activateWindow();
}
