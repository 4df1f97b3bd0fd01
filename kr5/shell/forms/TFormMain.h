#pragma once

#include "kr5/shell/forms/InterfaceStyles.h"
#include "kr5/shell/forms/TMainHardware.h"
#include "platform/sys/Clock.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class CommandBar;
class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TData;
struct TADCPanelHost;
struct THardwareHost;
class TDockingSite;
class MainAcquisition;
class MainPlots;
class TFormSplashScreen;
class TMyCodeSiteObject;
class TToolPanel;
class TToolPanelStrip;

// The program's main window and the owner of the user interface's start-up:
// it places itself, shows the splash screen while the hardware is scanned,
// creates the message window, the board manager and the panels of the panel
// registry, builds its menus and tool bars from the command registry, and
// hosts the plots (MainPlots) in its docking site and the tool panels in the
// strip on its right; MainAcquisition runs the acquisition commands. It
// refuses to close while a continuous acquisition runs, and its destructor
// takes the system down in a fixed order. The data module exists before it
// and goes after it.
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

  // The window's preview of a key press; true when the key is consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  // The file in the quick-access folder that Alt+C and Alt+K export the
  // samples to and Alt+L loads.
  static constexpr const char* QuickDataFile = "Data.Dat";
  // The quick-access captures of Alt+C (the first plot) and Alt+K (a new
  // plot): one acquisition shown as FFT, its data and statistics written to
  // the quick-access folder. keyName names the key in the refusal.
  void QuickCapture(bool newPlot, const QString& keyName);
  // Alt+L: the quick-access data file in a new FFT plot.
  void QuickLoad();
  // The click of a style item: checks it alone and makes its style the
  // application's.
  void StyleSelected(QObject* sender);

  TMainHardware& Hardware() const { return *hardware_; }
  // What the capture panel needs of the windows around it.
  TADCPanelHost ADCPanelHost();
  // The commands built from the registry: each command's action by its id.
  const CommandBar& Commands() const { return *commands_; }
  // The plots in their docks, and the acquisition commands.
  MainPlots& Plots() const { return *plots_; }
  MainAcquisition& Acquisition() const { return *acquisition_; }

  // Menus.
  QMenu* MainMenuFile;
  QMenu* MainMenuFileInterfaceStyle;
  QMenu* MainMenuPlots;
  QMenu* MainMenuUtility;
  QMenu* MainMenuHelpLogging;
  QMenu* MainMenuTools;
  QMenu* MainMenuHelp;
  // The separator below Help, shown with it.
  QAction* MainMenuHelpSepLine1;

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

  std::array<TStyleItem, InterfaceStyleCount> StyleItems;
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
  void leaveSession();
  void createCommands();
  void createToolBars();
  void createLayout();
  void restorePlacement();
  // FFT averaging makes sense: the active plot is an FFT or two-tone FFT
  // plot and the hardware is the source.
  bool fftAveragingAllowed() const;
  void storePlacement();
  // An open tool panel stands beside the plots: the window widens, within
  // its screen, until the plots keep the room they need.
  void keepRoomForPlots();
  void fillStyleMenu();
  void rebuildMenuToolBar();
  void waitForSplash();
  // What the board manager needs of the windows around it.
  THardwareHost hardwareHost();
  // The panels of the panel registry made before the hardware scan (after:
  // false) or after it join their strips.
  void createPanels(bool afterScan);
  void createFirstPlot();
  // FormKeyDown, with an exception it raises shown and the key consumed: it
  // must not cross the event dispatch.
  bool keyDownShowingErrors(int key, Qt::KeyboardModifiers shift);

  std::unique_ptr<TMainHardware> hardware_;
  std::unique_ptr<CommandBar> commands_;
  MainPlots* plots_ = nullptr;
  MainAcquisition* acquisition_ = nullptr;
  kr::Clock::Ticks splashUntil_{};
  int rememberedHeight_ = -1;
};
