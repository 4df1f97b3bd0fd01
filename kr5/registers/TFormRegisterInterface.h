#pragma once

#include "kr5/acquisition/TRegisterTabPage.h"
#include "kr5/core/CrossThreadQueue.h"
#include "kr5/registers/TGUICallbackInfo.h"
#include "kr5/registers/TRegisterControlHandlers.h"
#include "kr5/registers/TRegisterUtility.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QPushButton;
class QTabBar;
class QTimer;
class THardware;
class TMyCodeSiteObject;
class TRegisterTab;
struct KrBoardApi;
struct TDUTInfo;

// What the register window is made with.
struct TRegisterWindowSettings {
  const KrBoardApi* Api = nullptr;
  TRegisterFileSettings Files;
  // The "User Section" options that show debug and EEPROM tabs.
  bool DEBUGEditor = false;
  bool EEPROMEditor = false;
  // Told once for every register tab that goes.
  std::function<void()> RegisterTabDestroyed;
};

// The register window: shows the register tab set and pages of the selected
// DUT (the board manager builds them into AdvPanel through CreateRegisterTab),
// sends every user change of a register control to the board library, and
// applies the changes the library reports from its worker thread, in order,
// on the user-interface thread. Its buttons save, load and restore the
// register data files. One instance at a time (FormRegisterInterface).
class TFormRegisterInterface : public QWidget, public TRegisterControlHandlers {
  Q_OBJECT
public:
  // Throws Exception when a register window exists already.
  explicit TFormRegisterInterface(TRegisterWindowSettings settings, QWidget* parent = nullptr);
  ~TFormRegisterInterface() override;

  // The board manager's factory of one register tab page of a DUT.
  std::unique_ptr<TRegisterTabPage> CreateRegisterTab(int boardIndex, int dutIndex, int tabIndex, int level,
                                                      const QString& caption, const QString& tags, TDUTInfo& dut);
  // Sets up a DUT's new tab set and takes its tab changes.
  void AttachTabSet(QTabBar& tabSet);

  void Refresh();
  TRegisterControl* GetRegisterControl(int BoardIndex, int DUTIndex, int TabIndex, int ControlIndex);
  TRegisterTab* SearchForTabAndControl(const QWidget* Control, TRegisterControl*& RegisterControl, int& TabIndex,
                                       int& ControlIndex);
  void AdvOfficeTabSetChanging(QTabBar* tabSet);
  void AdvOfficeTabSetChange(QTabBar* tabSet);
  void AdvGlowButtonSaveRegistersClick();
  void AdvGlowButtonLoadRegistersClick();
  void AdvGlowButtonLoadDefaultsClick();
  // Writes the default register data file of the attached hardware.
  void WriteDefaultRegisters();
  void MessageHandler(TGUICallbackInfo info);
  void TimerSliderTimer();

  void EditExited(TRegisterControl& control) override;
  void SpinEditChanged(TRegisterControl& control) override;
  void ComboBoxChanged(TRegisterControl& control) override;
  void ButtonClicked(TRegisterControl& control) override;
  void CheckBoxClicked(TRegisterControl& control) override;
  void RadioButtonClicked(TRegisterControl& control) override;
  void SliderChanged(TRegisterControl& control) override;
  void Level1ReadClicked(TRegisterControl& control) override;
  bool Level1WriteClicked(TRegisterControl& control) override;

  // The register utility, made on first use once a board manager exists.
  TRegisterUtility* Utility();

  QWidget* AdvPanel;
  QPushButton* AdvGlowButtonSaveRegisters;
  QPushButton* AdvGlowButtonLoadRegisters;
  QPushButton* AdvGlowButtonLoadDefaults;
  QTimer* TimerSlider;
  std::unique_ptr<TRegisterUtility> RegisterUtility;
  std::shared_ptr<std::atomic<int>> PendingGuiUpdates = std::make_shared<std::atomic<int>>(0);

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  enum RangeCheck { InRange, OutOfRange };
  // Sends the control's updated definition; action, when not 0, is set on it
  // first. Answers the library's result, or 0 when the control was not found.
  int send(TRegisterControl& control, int action = 0);
  RangeCheck checkRange(TRegisterControl& control, bool alwaysFocus);
  // The selected DUTs' tab holding the first control that matches, searched
  // as SearchForTabAndControl describes.
  TRegisterTab* findSelected(const std::function<bool(const TRegisterControl&)>& match,
                             TRegisterControl*& RegisterControl, int& TabIndex, int& ControlIndex) const;
  void refreshPass(TDUTInfo* dut, const char* noneText, const char* noTabsText, const char* firstText);
  void layoutPages();

  TRegisterWindowSettings settings_;
  TDUTInfo* SelectedADCDUT = nullptr;
  TDUTInfo* SelectedDACDUT = nullptr;
  int PrevTabIndex = 0;
  QPointer<QWidget> PendingSlider;
  TMyCodeSiteObject* Logger = nullptr;
  kr::CrossThreadQueue<TGUICallbackInfo> updates_{[this](TGUICallbackInfo info) { MessageHandler(std::move(info)); }};
};

// The one register window, null when there is none.
extern TFormRegisterInterface* FormRegisterInterface;
