#pragma once

#include "kr5/shell/forms/InterfaceStyles.h"
#include "kr5/shell/forms/TMainHardware.h"
#include "platform/sys/Clock.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <map>
#include <memory>

class CommandBar;
class QAction;
class QDockWidget;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TData;
struct TADCPanelHost;
struct THardwareHost;
struct TPlotInfo;
class TDockingSite;
class TExternalTools;
class TFormPlot;
class TFormEEPROMEditor;
class TFormHardwareAccessPanel;
class TFormSplashScreen;
class TMyCodeSiteObject;
class TToolPanel;
class TToolPanelStrip;

// The program's main window and the owner of the user interface's start-up:
// it places itself, shows the splash screen while the hardware is scanned,
// creates the message window, the board manager and the panels of the panel
// registry, builds its menus and tool bars from the command registry, and
// hosts every plot in its docking site and the tool panels in the strip on
// its right. It refuses to close while a continuous
// acquisition runs, and its destructor takes the system down in a fixed
// order. The data module exists before it and goes after it.
class TFormMain : public QMainWindow {
  Q_OBJECT
public:
  // hardware: the door to the board manager (the real one when null).
  explicit TFormMain(QWidget* owner = nullptr, std::unique_ptr<TMainHardware> hardware = nullptr);
  ~TFormMain() override;

  // The caption: "Kestrion" and the program's version, the release stage and
  // the patch revision.
  static QString BuildCaption(const TData& data);

  // Runs once during construction and after every hardware change (the
  // Session's hardwareChanged).
  void HardwareChangeCallback();
  // Shows, sizes or hides the "Registers" tool panel.
  void UpdateRegistersTab();
  // The signal source panel's new width: its tool panel opens 4 pixels wider.
  void SigSrcResizeCallback(int newWidth);
  // False, with the close put off, while a continuous acquisition runs.
  bool FormCloseQuery();
  // Waits for the capture to end, then ends the program's message loop.
  void TimerCloseTimer();
  void DisplayKeystrokeHelp(bool show);

  void ActionAskExitExecute();
  void ActionExitExecute();
  void ActionAboutExecute();
  void ActionHelpExecute();
  void ActionWebsiteExecute();
  void ActionViewLogFileExecute();
  void ActionConfigureLoggingExecute();
  void ActionInstallLoggingExecute();
  void ActionUninstallLoggingExecute();
  void ActionShowVideosExecute();
  void ActionShowReleaseNotesExecute();
  void ActionShowUsersGuideExecute();
  void ActionKeyboardShortcutsExecute();
  void ActionHarmonicMapExecute();
  // Shows the hardware access panel modally (it exists while "DEBUG Editor"
  // is on).
  void ActionHardwareAccessPanelExecute();
  // Shows the EEPROM editor modally (it exists while "EEPROM Editor" is on).
  void ActionEEPROMEditorExecute();

  // Plots. CreateNewPlot makes a plot window of the plot data type (0 time
  // domain, 1 hardware histogram), docks it and keeps its record in the data
  // module's PlotList; the first plot becomes the destination of the signal.
  // With a plot data file the window is rebuilt from it; a file that cannot
  // be loaded leaves no window and returns null.
  TPlotInfo* CreateNewPlot(int plotDataType, const QString& plotFile = QString());
  // Plots > Load: a saved plot in a new window.
  void ActionLoadExecute(QObject* sender);
  // The end of a plot window: its record leaves the list and is freed, its
  // dock goes. A record not in the list is logged.
  void PlotDestroyedCallback(TPlotInfo* plot);
  // The record of the plot whose dock is the active one, or null.
  TPlotInfo* GetActivePlot() const;
  void MakeActivePlotRoutingTarget(bool deselectOthers);
  void ClearAllPlots();
  void SizePlotsEqually();
  void SetFFTAveraging(bool on);
  void SetContinuousDataMode(bool down);
  void ActionNewTimeDomainExecute(QObject* sender);
  void ActionNewHistogramExecute(QObject* sender);
  // Imports an ASCII data file into the first plot without samples (a new
  // one when there is none), through its first channel's import dialog.
  void ActionImportExecute(QObject* sender);
  void ActionAcquireExecute(QObject* sender);
  void ActionAcquireStopExecute(QObject* sender);
  void ActionContinuousAcquisitionExecute(QObject* sender);
  void ActionFFTAverageExecute(QObject* sender);
  // A plot's dock became the active one: its plot becomes the destination.
  void aqDockingManagerActiveControlChange(QDockWidget* control);
  void TimerPlotResizeTimer();
  // The window's preview of a key press; true when the key is consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  // The quick-access captures of Alt+C (the first plot) and Alt+K (a new
  // plot): one acquisition shown as FFT, its data and statistics written to
  // the quick-access folder. keyName names the key in the refusal.
  void QuickCapture(bool newPlot, const QString& keyName);
  // Alt+L: the quick-access data file in a new FFT plot.
  void QuickLoad();
  // The dock of a plot window, or null.
  QDockWidget* DockOf(const TPlotInfo* plot) const;
  // The click of a style item: checks it alone and makes its style the
  // application's.
  void StyleSelected(QObject* sender);

  TMainHardware& Hardware() const { return *hardware_; }
  // What the capture panel needs of the windows around it.
  TADCPanelHost ADCPanelHost();
  // The commands built from the registry.
  const CommandBar& Commands() const { return *commands_; }

  // Actions.
  QAction* ActionAskExit;
  QAction* ActionExit;
  QAction* ActionNewTimeDomain;
  QAction* ActionNewHistogram;
  QAction* ActionAbout;
  QAction* ActionHelp;
  QAction* ActionLogging;
  QAction* ActionWebsite;
  QAction* ActionSendReport;
  QAction* ActionViewLogFile;
  QAction* ActionConfigureLogging;
  QAction* ActionContactSupport;
  QAction* ActionImport;
  QAction* ActionInstallLogging;
  QAction* ActionUninstallLogging;
  QAction* ActionLoadPlot;
  QAction* ActionAcquire;
  QAction* ActionAcquireStop;
  QAction* ActionCheckForUpdate;
  QAction* ActionContinuousAcquisition;
  QAction* ActionHarmonicMap;
  QAction* ActionHardwareAccessPanel;
  TFormHardwareAccessPanel* HardwareAccessPanel = nullptr;
  QAction* ActionEEPROMEditor;
  TFormEEPROMEditor* EEPROMEditor = nullptr;
  QAction* ActionShowVideos;
  QAction* ActionShowReleaseNotes;
  QAction* ActionFFTAverage;
  QAction* ActionShowUsersGuide;
  QAction* ActionKeyboardShortcuts;

  // Menus and the menu items that differ from their actions.
  QMenu* MainMenuFile;
  QMenu* MainMenuFileInterfaceStyle;
  QMenu* MainMenuPlots;
  QMenu* MainMenuUtility;
  QMenu* MainMenuHelpLogging;
  QMenu* MainMenuTools;
  QMenu* MainMenuHelp;
  QAction* MainMenuHelpLoggingConfigure;
  QAction* MainMenuHelpLoggingInstall;
  QAction* MainMenuHelpLoggingUnInstall;
  QAction* MainMenuHelpLoggingViewLogFile;
  QAction* MainMenuHelpSepLine1;
  QAction* MainMenuHelpSendProblemReport;
  QAction* MainMenuHelpSendComments;

  // Tool bars: the main menu as buttons, and the command buttons.
  QToolBar* AdvToolBarMenu;
  QToolBar* AdvToolBar;
  QToolButton* AdvGlowButtonLoad;
  QToolButton* AdvGlowButtonImport;
  QToolButton* AdvGlowButtonNewRaw;
  QToolButton* AdvGlowButtonNewFFT;
  QToolButton* AdvGlowButtonAcquire;
  QToolButton* AdvGlowButtonAcquireContinuous;
  QToolButton* AdvGlowButtonFFTAverage;

  // The tool-panel strip and its panels, and the docking site of the plots.
  TToolPanelStrip* AdvToolPanelTabControls;
  TToolPanel* AdvToolPanelSignalSource;
  TToolPanel* AdvToolPanelSignalControl;
  TToolPanel* AdvToolPanelDACControlPanel;
  TToolPanel* AdvToolPanelRegistersPanel;
  TDockingSite* aqDockingSite;

  QTimer* TimerClose;
  QTimer* TimerPlotResize = nullptr;
  // The docking site's active plot dock.
  QDockWidget* ActiveControl = nullptr;

  std::array<TStyleItem, InterfaceStyleCount> StyleItems;
  bool AcquiringContinuously = false;
  bool Constructed = false;
  TFormSplashScreen* Splash = nullptr;
  QString CaptionText;
  const void* LastADCDUTs = nullptr;
  const void* LastDACDUTs = nullptr;
  TMyCodeSiteObject* Logger = nullptr;

  static constexpr int SplashTime = 2500;   // ms the splash stays at least
  static constexpr int CloseDelay = 500;    // ms before the close waits for the capture
  static constexpr int CloseWaitCount = 50; // waits of 100 ms before the close gives up

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void construct();
  void createActions();
  void createMenus();
  void createToolBars();
  void createLayout();
  void restorePlacement();
  void storePlacement();
  void createHardwareTools();
  void createRegisterWindow();
  void fillStyleMenu();
  void setLoggingMenuState();
  void setLoggingInstalled(bool installed);
  void rebuildMenuToolBar();
  void waitForSplash();
  void openWebAddress(const QString& address);
  void openDocument(const QString& path);
  void showNotOpened(const QString& text);
  // What the board manager needs of the windows around it.
  THardwareHost hardwareHost();
  void stopContinuousCapture();

  // The panels of other subsystems join their strips, from the registry.
  void createPanels();
  void createFirstPlot();
  void createPlotActions();
  // At the end: every plot goes without calling back.
  void closePlots();
  void updateAcquireActions(bool continuousForHardwareOnly);
  void routeTo(TPlotInfo* plot);
  QDockWidget* dockAround(QObject* object) const;
  void signalSourceStart(bool singleShot);
  void signalSourceStop();

  // The external tools' entries join the Tools menu.
  void createExternalTools();
  // FormKeyDown, with an exception it raises shown and the key consumed: it
  // must not cross the event dispatch.
  bool keyDownShowingErrors(int key, Qt::KeyboardModifiers shift);

  std::unique_ptr<TMainHardware> hardware_;
  std::unique_ptr<TExternalTools> externalTools_;
  std::unique_ptr<CommandBar> commands_;
  kr::Clock::Ticks splashUntil_{};
  int rememberedHeight_ = -1;
  std::map<const TPlotInfo*, QDockWidget*> docks_;
};
