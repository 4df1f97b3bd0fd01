/*
 * Holds the FFT settings a plot's channels analyse and draw with, and keeps this form's controls,
 * the readout panels' copies and the Settings record in step. A change is first written to
 * Settings, then copied to the panels with signals blocked where they would echo, and then passed
 * to the channels. Bin and harmonic counts wait on one timer and the window type on another, so a
 * burst of changes costs one recalculation. Stored settings are read in the constructor and
 * written in the destructor, and Constructed holds back most work on the channels until the form
 * is complete. ApplyStoredUnits has to come after construction, since the unit changes do nothing
 * before it.
 */
#include "kr5/readouts/TFormFFTControls.h"

#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/readouts/ReadoutWidgets.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFT2ToneReadouts.h"
#include "kr5/readouts/TFormFFTReadouts.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/readouts/TSamplingRateOverrideGroup.h"
#include "platform/plot/PlotSurface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The spin edits accept more than the largest count while the user types,
// so that the update can bring a typed value down to it.
constexpr int kTypedBinsLimit = 999;

// The view controls of every readout panel, in the order they are updated.
template <class Action> void eachPanelView(TPlotReadoutForms& forms, Action action) {
  // A panel that has not been made is a null pointer and is passed over. The View of the FFT
  // controls form itself is not visited, so callers set that one themselves.
  if (forms.FFTReadouts)
    action(*forms.FFTReadouts->View);
  if (forms.FFT2ToneReadouts)
    action(*forms.FFT2ToneReadouts->View);
  if (forms.ACPRReadouts)
    action(*forms.ACPRReadouts->View);
}

// Blocking the signals keeps a box set by code from running the toggled handler, which would copy
// the switches to the panels and call the channels again.
void setSilently(QCheckBox* box, bool on) {
  const QSignalBlocker block(box);
  box->setChecked(on);
}

} // namespace

TFormFFTControls::TFormFFTControls(Session& session, TPlotReadoutForms& forms) : forms_(forms), session_(session) {
  Logger = ObtainModuleLogger("TFormFFTControls", "FFT Controls Panel Module", 0xC83BB8);
  const TMethodLog log(Logger, "TFormFFTControls constructor");
  setObjectName(QStringLiteral("FormFFTControls"));
  setWindowTitle(QStringLiteral("FFT Controls"));
  const TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
  // The signals are connected in here, so from this call on a control set by code can run its
  // handler.
  buildForm();
  TimerControlUpdate->setInterval(stored.FFTSpinEditTimeout);
  OverrideGroup->SwitchOverrideOff();

  // An index outside the range goes to the nearest end: 15 becomes 11 and -1 becomes 0.
  View->AdvOfficeComboBoxFFTWindow->setCurrentIndex(std::clamp(stored.Window, 0, 11));
  // The stored number counts from 1 and the list from 0: 7 harmonics are index 6. A stored 0 gives
  // -1, which the clamp turns into index 0, one harmonic.
  AdvOfficeComboBoxHarmonicCount->setCurrentIndex(
      std::clamp(stored.NumberOfHarmonics - 1, 0, TFFTStatistics::kMaxHarmonicCount - 1));
  // Needed before suggestedBins is called below, which looks up the bins by this index.
  Settings.WindowIndex = View->AdvOfficeComboBoxFFTWindow->currentIndex();
  Settings.HarmonicCountIndex = AdvOfficeComboBoxHarmonicCount->currentIndex();
  // The window list is connected by activated, which setCurrentIndex does not emit, so the handler
  // is called by hand.
  AdvOfficeComboBoxFFTWindowChange();
  // Called by hand as well, because currentIndexChanged is not emitted when the stored count is
  // the one buildForm had already chosen.
  AdvOfficeComboBoxHarmonicCountChange();

  // This box is connected by clicked, which setChecked does not emit; the three below are
  // connected by toggled and so need setSilently.
  View->HTMLCheckBoxIgnoreExclusionMasks->setChecked(stored.IgnoreExclusionMasks);
  setSilently(View->HTMLCheckBoxACPR, stored.DisplayACPR);
  setSilently(View->HTMLCheckBoxHarmonicLabels, stored.DisplayHarmonicLabels);
  setSilently(View->HTMLCheckBoxNoise, stored.DisplayNoise);
  // The boxes were set silently, so their states have to be copied to Settings here.
  storeDisplaySwitches();
  HTMLCheckBoxAutoOmittedBins->setChecked(stored.BinsToOmitAutoUpdate);
  Settings.IgnoreExclusionMasks = stored.IgnoreExclusionMasks;
  Settings.AutoOmittedBins = stored.BinsToOmitAutoUpdate;
  // The channels analyse their first block with the bins shown here: the
  // window's while they follow it, else the stored ones.
  const int suggested = suggestedBins();
  if (stored.BinsToOmitAutoUpdate)
    SetBinsToOmit(suggested, suggested, suggested);
  else
    SetBinsToOmit(stored.DBBinsToOmit, stored.FundamentalBinsToOmit, stored.HarmonicBinsToOmit);
  UpdateOmitControlEnabledState(!stored.BinsToOmitAutoUpdate);
  // The callback captures this form; the destructor takes it away again.
  OverrideGroup->RateSettingChanged = [this] { RecalculateAndRedisplayPlot(); };
  Constructed = true;
}

TFormFFTControls::~TFormFFTControls() {
  {
    // The inner scope ends this log before ReleaseModuleLogger gives up the logger it writes to.
    const TMethodLog log(Logger, "TFormFFTControls destructor");
    // Reading first keeps the fields this form does not write, such as the spin edit timeout and
    // the IMD switches.
    TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
    stored.Window = View->AdvOfficeComboBoxFFTWindow->currentIndex();
    stored.NumberOfHarmonics = AdvOfficeComboBoxHarmonicCount->currentIndex() + 1;
    stored.IgnoreExclusionMasks = View->HTMLCheckBoxIgnoreExclusionMasks->isChecked();
    stored.DisplayACPR = View->HTMLCheckBoxACPR->isChecked();
    stored.DisplayHarmonicLabels = View->HTMLCheckBoxHarmonicLabels->isChecked();
    stored.DisplayNoise = View->HTMLCheckBoxNoise->isChecked();
    stored.BinsToOmitAutoUpdate = HTMLCheckBoxAutoOmittedBins->isChecked();
    // The counts come from the edits, not from Settings, so a value typed just before closing is
    // kept even if its timer has not run. One above the limit is brought down by SetBinsToOmit
    // when it is read back.
    stored.DBBinsToOmit = AdvSpinEditDCBins->value();
    stored.FundamentalBinsToOmit = AdvSpinEditFundamentalBins->value();
    stored.HarmonicBinsToOmit = AdvSpinEditHarmonicBins->value();
    stored.XAxisUnitsFrequency = View->HTMLRadioButtonFrequency->isChecked();
    stored.dBUnitsdBFS = View->HTMLRadioButtondBFS->isChecked();
    forms_.Services.WriteFFTSettings(stored);
    // The group is a child widget and is deleted by the QWidget destructor, after this class's
    // members have gone; a callback arriving then would use a dead form.
    OverrideGroup->RateSettingChanged = nullptr;
  }
  ReleaseModuleLogger(Logger);
}

// Creates the controls with their first values and connects them at the end, so those first values
// run no handler. The constructor then replaces them with the stored ones.
void TFormFFTControls::buildForm() {
  auto* layout = new QVBoxLayout(this);
  View = new TFFTViewControls(
      {QStringLiteral("Display FFT statistics in dBFS"), QStringLiteral("Display Y Axis in dBc")}, false, this);
  layout->addWidget(View);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->addWidget(new QLabel(QStringLiteral("Harmonics to find:"), this), 0, 0);
  AdvOfficeComboBoxHarmonicCount = new QComboBox(this);
  AdvOfficeComboBoxHarmonicCount->setObjectName(QStringLiteral("AdvOfficeComboBoxHarmonicCount"));
  AdvOfficeComboBoxHarmonicCount->setAccessibleName(QStringLiteral("Harmonics to find"));
  AdvOfficeComboBoxHarmonicCount->setToolTip(QStringLiteral("Select number of harmonics to find"));
  for (int n = 1; n <= TFFTStatistics::kMaxHarmonicCount; ++n)
    AdvOfficeComboBoxHarmonicCount->addItem(QString::number(n));
  // Index 14 stands for 15 harmonics and holds until the constructor puts the stored count in.
  AdvOfficeComboBoxHarmonicCount->setCurrentIndex(14);
  grid->addWidget(AdvOfficeComboBoxHarmonicCount, 0, 1);
  AdvGlowButtonResetHarmonics = MakeButton(this, "AdvGlowButtonResetHarmonics", QStringLiteral("Reset"),
                                           QStringLiteral("Reset number of harmonics to default value"));
  grid->addWidget(AdvGlowButtonResetHarmonics, 0, 2);

  const QString fundHint =
      QStringLiteral("Reset number of bins to omit to value suggested for selected FFT window type");
  // Adds one grid row of caption, spin edit and Reset button. The edit is the return value and the
  // button goes out through the pointer.
  auto addBins = [&](int line, const QString& caption, const char* spinName, const QString& hint,
                     const char* buttonName, const QString& buttonHint, QPushButton** button) {
    grid->addWidget(new QLabel(caption, this), line, 0);
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::fromUtf8(spinName));
    // The caption without its colon serves as the accessible name: "Bins to omit at DC:" becomes
    // "Bins to omit at DC".
    spin->setAccessibleName(caption.chopped(1));
    spin->setToolTip(hint);
    spin->setRange(0, kTypedBinsLimit);
    spin->setValue(10);
    grid->addWidget(spin, line, 1);
    *button = MakeButton(this, buttonName, QStringLiteral("Reset"), buttonHint);
    grid->addWidget(*button, line, 2);
    return spin;
  };
  AdvSpinEditDCBins =
      addBins(1, QStringLiteral("Bins to omit at DC:"), "AdvSpinEditDCBins",
              QStringLiteral("Enter the number of bins to omit from calculations at DC"), "AdvGlowButtonResetDCBins",
              QStringLiteral("Reset number of bins to omit to default value"), &AdvGlowButtonResetDCBins);
  AdvSpinEditFundamentalBins =
      addBins(2, QStringLiteral("Bins to omit at fundamental:"), "AdvSpinEditFundamentalBins",
              QStringLiteral("Enter the number of bins to omit from calculations on each side of the fundamental"),
              "AdvGlowButtonResetFundBins", fundHint, &AdvGlowButtonResetFundBins);
  AdvSpinEditHarmonicBins =
      addBins(3, QStringLiteral("Bins to omit at harmonics:"), "AdvSpinEditHarmonicBins",
              QStringLiteral("Enter the number of bins to omit from calculations on each side of the harmonics"),
              "AdvGlowButtonResetHarmBins", fundHint, &AdvGlowButtonResetHarmBins);
  HTMLCheckBoxAutoOmittedBins = MakeCheckBox(
      this, "HTMLCheckBoxAutoOmittedBins", QStringLiteral("Auto-update for selected FFT window type"),
      QStringLiteral("Automatically changed omitted bins to recommended values when chnaging FFT window type"));
  HTMLCheckBoxAutoOmittedBins->setChecked(true);
  grid->addWidget(HTMLCheckBoxAutoOmittedBins, 4, 0, 1, 3);

  grid->addWidget(new QLabel(QStringLiteral("HD/IMD Calc. Method:"), this), 5, 0);
  HTMLRadioButtonIntegrated = MakeRadioButton(this, "HTMLRadioButtonIntegrated", QStringLiteral("Integrated"),
                                              QStringLiteral("Selected integrated calculation method"));
  HTMLRadioButtonPeak = MakeRadioButton(this, "HTMLRadioButtonPeak", QStringLiteral("Peak"),
                                        QStringLiteral("Select peak calculation method"));
  // The group makes these two exclude each other, whatever other radio buttons share their parent.
  auto* method = new QButtonGroup(this);
  method->addButton(HTMLRadioButtonIntegrated);
  method->addButton(HTMLRadioButtonPeak);
  HTMLRadioButtonIntegrated->setChecked(true);
  grid->addWidget(HTMLRadioButtonIntegrated, 5, 1);
  grid->addWidget(HTMLRadioButtonPeak, 5, 2);

  OverrideGroup =
      new TSamplingRateOverrideGroup(session_, forms_.Services, QStringLiteral("Override sampling rate"), true, this);
  layout->addWidget(OverrideGroup);
  layout->addStretch(1);

  TimerControlUpdate = new QTimer(this);
  // Single shot, so one run of the timer gives one update; scheduleUpdate starts it afresh for a
  // later change.
  TimerControlUpdate->setSingleShot(true);
  TimerFFTWindow = new QTimer(this);
  TimerFFTWindow->setSingleShot(true);
  TimerFFTWindow->setInterval(10);
  connect(TimerControlUpdate, &QTimer::timeout, this, &TFormFFTControls::TimerControlUpdateTimer);
  connect(TimerFFTWindow, &QTimer::timeout, this, &TFormFFTControls::TimerFFTWindowTimer);

  // activated is emitted for a choice by the user alone, so code that sets the list has to call
  // the handler too, as SelectWindow does.
  connect(View->AdvOfficeComboBoxFFTWindow, &QComboBox::activated, this,
          &TFormFFTControls::AdvOfficeComboBoxFFTWindowChange);
  // Toggled, not clicked: a screen reader's toggle switches them too.
  for (QCheckBox* box : {View->HTMLCheckBoxHarmonicLabels, View->HTMLCheckBoxACPR, View->HTMLCheckBoxNoise})
    connect(box, &QCheckBox::toggled, this, &TFormFFTControls::UpdateReadouts);
  connect(View->HTMLCheckBoxIgnoreExclusionMasks, &QCheckBox::clicked, this, &TFormFFTControls::RecalculateFFT);
  // clicked is not emitted by setChecked, so the panels and setters can move these buttons without
  // starting another change of units.
  connect(View->HTMLRadioButtonFrequency, &QRadioButton::clicked, this, [this] { ChangeXAxisUnits(true); });
  connect(View->HTMLRadioButtonBins, &QRadioButton::clicked, this, [this] { ChangeXAxisUnits(false); });
  connect(View->HTMLRadioButtondBc, &QRadioButton::clicked, this, &TFormFFTControls::HTMLRadioButtondBcClick);
  connect(View->HTMLRadioButtondBFS, &QRadioButton::clicked, this, &TFormFFTControls::HTMLRadioButtondBFSClick);
  connect(AdvOfficeComboBoxHarmonicCount, &QComboBox::currentIndexChanged, this,
          &TFormFFTControls::AdvOfficeComboBoxHarmonicCountChange);
  connect(AdvGlowButtonResetHarmonics, &QPushButton::clicked, this,
          &TFormFFTControls::AdvGlowButtonResetHarmonicsClick);
  // A spin edit emits valueChanged while the user is typing, so these handlers schedule the update
  // and do not calculate at once.
  connect(AdvSpinEditDCBins, &QSpinBox::valueChanged, this, &TFormFFTControls::AdvSpinEditDCBinsChange);
  connect(AdvSpinEditFundamentalBins, &QSpinBox::valueChanged, this,
          &TFormFFTControls::AdvSpinEditFundamentalBinsChange);
  connect(AdvSpinEditHarmonicBins, &QSpinBox::valueChanged, this, &TFormFFTControls::AdvSpinEditHarmonicBinsChange);
  connect(AdvGlowButtonResetDCBins, &QPushButton::clicked, this, &TFormFFTControls::AdvGlowButtonResetDCBinsClick);
  connect(AdvGlowButtonResetFundBins, &QPushButton::clicked, this, &TFormFFTControls::AdvGlowButtonResetFundBinsClick);
  connect(AdvGlowButtonResetHarmBins, &QPushButton::clicked, this, &TFormFFTControls::AdvGlowButtonResetHarmBinsClick);
  connect(HTMLCheckBoxAutoOmittedBins, &QCheckBox::clicked, this, &TFormFFTControls::HTMLCheckBoxAutoOmittedBinsClick);
  connect(HTMLRadioButtonIntegrated, &QRadioButton::clicked, this,
          &TFormFFTControls::HTMLRadioButtonPeakIntegratedClick);
  connect(HTMLRadioButtonPeak, &QRadioButton::clicked, this, &TFormFFTControls::HTMLRadioButtonPeakIntegratedClick);
  FocusPlotOnMouseUp(this, [this] { return forms_.PlotWidget(); }, {HTMLRadioButtonIntegrated, HTMLRadioButtonPeak});
}

// Kept apart from the constructor because ChangeXAxisUnits and applydBUnits return at once until
// Constructed is set. A unit that is already in force causes no work.
void TFormFFTControls::ApplyStoredUnits() {
  const TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
  SetXAxisFrequency(stored.XAxisUnitsFrequency);
  SetdBUnits(stored.dBUnitsdBFS ? 1 : 0);
}

void TFormFFTControls::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

// The bins shown are the bins the channels analyse with (Settings); the
// stored settings are read once, when the form is made, so that showing the
// form again never brings other bins than those of the plot's figures.
void TFormFFTControls::FormShow() {
  const TMethodLog log(Logger, "FormShow");
  // With auto-update off the counts are the user's own and stay untouched.
  if (HTMLCheckBoxAutoOmittedBins->isChecked())
    showSuggestedBins();
}

int TFormFFTControls::suggestedBins() const {
  // What the window in use needs, whether or not a channel has analysed a
  // block with it yet; the same for DC, the fundamental and the harmonics.
  return std::clamp(kr_window_bin_count(Settings.WindowIndex), 0, TFFTControlSettings::kMaxBins);
}

void TFormFFTControls::showSuggestedBins() {
  const int n = suggestedBins();
  // Compared before SetBinsToOmit overwrites Settings. With 8 in all three counts and 8 suggested
  // nothing is recalculated; if just one of them differs, the channels are.
  const bool changed = n != Settings.DCBins || n != Settings.FundamentalBins || n != Settings.HarmonicBins;
  SetBinsToOmit(n, n, n);
  if (changed)
    RecalculateFFT();
}

// Puts the counts in the edits and in Settings together, within 0 to kMaxBins. The edits' signals
// are blocked, so no update is scheduled and a caller that wants new figures has to recalculate.
void TFormFFTControls::SetBinsToOmit(int dc, int fundamental, int harmonic) {
  const auto show = [](QSpinBox* edit, int n, int& setting) {
    setting = std::clamp(n, 0, TFFTControlSettings::kMaxBins);
    const QSignalBlocker block(edit);
    edit->setValue(setting);
  };
  show(AdvSpinEditDCBins, dc, Settings.DCBins);
  show(AdvSpinEditFundamentalBins, fundamental, Settings.FundamentalBins);
  show(AdvSpinEditHarmonicBins, harmonic, Settings.HarmonicBins);
}

// Takes a count from 1 and stores an index from 0: 7 gives index 6, and 0 is raised to 1, index 0.
// With the signal blocked no channel is recalculated.
void TFormFFTControls::SetHarmonicCount(int count) {
  const QSignalBlocker block(AdvOfficeComboBoxHarmonicCount);
  AdvOfficeComboBoxHarmonicCount->setCurrentIndex(std::clamp(count, 1, TFFTStatistics::kMaxHarmonicCount) - 1);
  Settings.HarmonicCountIndex = AdvOfficeComboBoxHarmonicCount->currentIndex();
}

void TFormFFTControls::UpdateOmitControlEnabledState(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{AdvSpinEditDCBins, AdvSpinEditFundamentalBins,
                                                          AdvSpinEditHarmonicBins, AdvGlowButtonResetDCBins,
                                                          AdvGlowButtonResetFundBins, AdvGlowButtonResetHarmBins})
    control->setEnabled(enabled);
}

void TFormFFTControls::HTMLCheckBoxAutoOmittedBinsClick() {
  const bool on = HTMLCheckBoxAutoOmittedBins->isChecked();
  Settings.AutoOmittedBins = on;
  // Runs for both states: switching auto-update off leaves the window's counts as the starting
  // point for the user's own.
  showSuggestedBins();
  UpdateOmitControlEnabledState(!on);
}

// The signal is not blocked, so a reset takes the same path as a typed value, through the timer to
// binsUpdate. If the edit already shows the suggested count, nothing follows.
void TFormFFTControls::AdvGlowButtonResetDCBinsClick() { AdvSpinEditDCBins->setValue(suggestedBins()); }

void TFormFFTControls::AdvGlowButtonResetFundBinsClick() { AdvSpinEditFundamentalBins->setValue(suggestedBins()); }

void TFormFFTControls::AdvGlowButtonResetHarmBinsClick() { AdvSpinEditHarmonicBins->setValue(suggestedBins()); }

// Index 6 is 7 harmonics; the change reaches the channels through currentIndexChanged and the
// timer.
void TFormFFTControls::AdvGlowButtonResetHarmonicsClick() { AdvOfficeComboBoxHarmonicCount->setCurrentIndex(6); }

// Writes to the edit while auto-update is on; otherwise n is dropped and the user's value stands.
void TFormFFTControls::setBins(QSpinBox* edit, int n) {
  if (!HTMLCheckBoxAutoOmittedBins->isChecked())
    return;
  const QSignalBlocker block(edit);
  edit->setValue(std::clamp(n, 0, TFFTControlSettings::kMaxBins));
}

void TFormFFTControls::SetFundBinsToOmit(int n) {
  setBins(AdvSpinEditFundamentalBins, n);
  // Taken back from the edit, not from n, so the setting follows what is shown. With auto-update
  // off and 12 in the edit, a call with 5 leaves 12 in both. The DC and harmonic versions work
  // alike.
  Settings.FundamentalBins = AdvSpinEditFundamentalBins->value();
}

void TFormFFTControls::SetDCBinsToOmit(int n) {
  setBins(AdvSpinEditDCBins, n);
  Settings.DCBins = AdvSpinEditDCBins->value();
}

void TFormFFTControls::SetHarmBinsToOmit(int n) {
  setBins(AdvSpinEditHarmonicBins, n);
  Settings.HarmonicBins = AdvSpinEditHarmonicBins->value();
}

// Remembers the routine to run and, when armed, restarts the wait. There is one slot: a newer
// change replaces the routine still waiting. Without arming, the routine is noted but no timer is
// started.
void TFormFFTControls::scheduleUpdate(Update routine, bool armed) {
  PendingUpdate = routine;
  if (!armed)
    return;
  // Starting over on each change makes typing 1 and then 2 within the timeout one update, with 12.
  TimerControlUpdate->stop();
  // Read again each time, so a changed timeout applies from the next edit on.
  TimerControlUpdate->setInterval(forms_.Services.ReadFFTSettings().FFTSpinEditTimeout);
  TimerControlUpdate->start();
}

// Changes made while the form is being built are ignored; those made before the program has
// started up are noted without starting the timer.
void TFormFFTControls::AdvSpinEditDCBinsChange() {
  if (Constructed)
    scheduleUpdate(&TFormFFTControls::AdvSpinEditDCBinsUpdate, forms_.Services.StartUpComplete());
}

void TFormFFTControls::AdvSpinEditFundamentalBinsChange() {
  if (Constructed)
    scheduleUpdate(&TFormFFTControls::AdvSpinEditFundamentalBinsUpdate, forms_.Services.StartUpComplete());
}

void TFormFFTControls::AdvSpinEditHarmonicBinsChange() {
  if (Constructed)
    scheduleUpdate(&TFormFFTControls::AdvSpinEditHarmonicBinsUpdate, forms_.Services.StartUpComplete());
}

// Has no check of Constructed, as the constructor calls it too; StartUpComplete decides whether
// the timer starts.
void TFormFFTControls::AdvOfficeComboBoxHarmonicCountChange() {
  scheduleUpdate(&TFormFFTControls::AdvOfficeComboBoxHarmonicsCountUpdate, forms_.Services.StartUpComplete());
}

void TFormFFTControls::TimerControlUpdateTimer() {
  TimerControlUpdate->stop();
  const Update routine = PendingUpdate;
  // Cleared before the call, so a change scheduled by the routine itself is not wiped out
  // afterwards.
  PendingUpdate = nullptr;
  if (routine)
    (this->*routine)();
}

void TFormFFTControls::binsUpdate(QSpinBox* edit) {
  if (edit->value() > TFFTControlSettings::kMaxBins) {
    // The lowered value is part of this update, not a change of its own.
    const QSignalBlocker block(edit);
    edit->setValue(TFFTControlSettings::kMaxBins);
  }
  // All three counts are read, whichever edit called. If DC and then the fundamental are edited
  // within one timeout, just the fundamental's routine runs, yet both new counts are taken. The
  // minimum covers the two edits that were not lowered above.
  Settings.DCBins = std::min(AdvSpinEditDCBins->value(), TFFTControlSettings::kMaxBins);
  Settings.FundamentalBins = std::min(AdvSpinEditFundamentalBins->value(), TFFTControlSettings::kMaxBins);
  Settings.HarmonicBins = std::min(AdvSpinEditHarmonicBins->value(), TFFTControlSettings::kMaxBins);
  RecalculateFFT();
}

void TFormFFTControls::AdvSpinEditDCBinsUpdate() { binsUpdate(AdvSpinEditDCBins); }
void TFormFFTControls::AdvSpinEditFundamentalBinsUpdate() { binsUpdate(AdvSpinEditFundamentalBins); }
void TFormFFTControls::AdvSpinEditHarmonicBinsUpdate() { binsUpdate(AdvSpinEditHarmonicBins); }

void TFormFFTControls::AdvOfficeComboBoxHarmonicsCountUpdate() {
  const TMethodLog log(Logger, "AdvOfficeComboBoxHarmonicsCountUpdate");
  Settings.HarmonicCountIndex = AdvOfficeComboBoxHarmonicCount->currentIndex();
  const int n = Settings.HarmonicCountIndex + 1;
  for (TFormPlotChannel* channel : forms_.PlotChannels()) {
    // The count has to be in the channel's statistics before it recalculates. It is the index plus
    // one: index 6 asks for 7 harmonics.
    channel->Model.FFTStatistics.HarmonicCount = n;
    channel->RecalcAndRedisplayPlot();
  }
}

// Chooses a window from code; setCurrentIndex does not emit activated, so the handler is called
// directly.
void TFormFFTControls::SelectWindow(int index) {
  View->AdvOfficeComboBoxFFTWindow->setCurrentIndex(index);
  AdvOfficeComboBoxFFTWindowChange();
}

void TFormFFTControls::AdvOfficeComboBoxFFTWindowChange() {
  // The index is stored at once, also during start-up, so that suggestedBins matches the new
  // window; the work on the channels waits for the timer.
  Settings.WindowIndex = View->AdvOfficeComboBoxFFTWindow->currentIndex();
  if (!forms_.Services.StartUpComplete())
    return;
  // TimerFFTWindowTimer restores the cursor once, so it may be set just once for each run. A
  // second choice within the 10 ms restarts the timer without setting the cursor again.
  if (!TimerFFTWindow->isActive())
    UiServices::Current().SetOverrideCursor(Qt::WaitCursor);
  TimerFFTWindow->start();
}

// Carries out a window change in a fixed order: averaging is asked off, the panels take over the
// window and the mask switch, and then the channels are reconfigured. The wait cursor set when the
// timer was started goes last.
void TFormFFTControls::TimerFFTWindowTimer() {
  const TMethodLog log(Logger, "TimerFFTWindowTimer");
  TimerFFTWindow->stop();
  emit session_.fftAveragingRequested(false);
  const int index = View->AdvOfficeComboBoxFFTWindow->currentIndex();
  const bool ignore = View->HTMLCheckBoxIgnoreExclusionMasks->isChecked();
  eachPanelView(forms_, [&](TFFTViewControls& view) {
    const QSignalBlocker block(view.AdvOfficeComboBoxFFTWindow);
    view.AdvOfficeComboBoxFFTWindow->setCurrentIndex(index);
    setSilently(view.HTMLCheckBoxIgnoreExclusionMasks, ignore);
  });
  for (TFormPlotChannel* channel : forms_.PlotChannels()) {
    channel->ReconfigureFFTWindowType();
    // With auto-update on, these put the counts in Settings back into the edits; with it off,
    // Settings takes over what the edits hold.
    SetFundBinsToOmit(Settings.FundamentalBins);
    SetHarmBinsToOmit(Settings.HarmonicBins);
    SetDCBinsToOmit(Settings.DCBins);
  }
  UiServices::Current().RestoreOverrideCursor();
}

// Sets this form's box and the setting alone. The panels' copies and the channels follow at the
// next RecalculateFFT.
void TFormFFTControls::SetIgnoreExclusionMasks(bool on) {
  setSilently(View->HTMLCheckBoxIgnoreExclusionMasks, on);
  Settings.IgnoreExclusionMasks = on;
}

void TFormFFTControls::RecalculateFFT() {
  if (!Constructed)
    return;
  const TMethodLog log(Logger, "RecalculateFFT");
  const bool ignore = View->HTMLCheckBoxIgnoreExclusionMasks->isChecked();
  // Stored before the channels are called, so Settings already holds the new switch while they
  // recalculate. This form's own box is the source and the panels are the copies.
  Settings.IgnoreExclusionMasks = ignore;
  eachPanelView(forms_, [&](TFFTViewControls& view) { setSilently(view.HTMLCheckBoxIgnoreExclusionMasks, ignore); });
  for (TFormPlotChannel* channel : forms_.PlotChannels())
    channel->RecalculateFFT();
}

// Sets the box silently and then calls UpdateReadouts itself, so the readouts are updated once,
// also when the box already had this state. The noise and ACPR setters work alike.
void TFormFFTControls::SetDisplayHarmonics(bool on) {
  setSilently(View->HTMLCheckBoxHarmonicLabels, on);
  UpdateReadouts();
}

void TFormFFTControls::SetDisplayNoise(bool on) {
  setSilently(View->HTMLCheckBoxNoise, on);
  UpdateReadouts();
}

void TFormFFTControls::SetDisplayACPR(bool on) {
  setSilently(View->HTMLCheckBoxACPR, on);
  UpdateReadouts();
}

void TFormFFTControls::storeDisplaySwitches() {
  Settings.DisplayHarmonicLabels = View->HTMLCheckBoxHarmonicLabels->isChecked();
  Settings.DisplayACPR = View->HTMLCheckBoxACPR->isChecked();
  Settings.DisplayNoise = View->HTMLCheckBoxNoise->isChecked();
}

// Stores the three display switches and copies them to the panels even before the form is
// complete; the channels are left alone until then. The copies are silent, so a panel's own
// toggled handler does not answer.
void TFormFFTControls::UpdateReadouts() {
  storeDisplaySwitches();
  eachPanelView(forms_, [this](TFFTViewControls& view) {
    setSilently(view.HTMLCheckBoxHarmonicLabels, View->HTMLCheckBoxHarmonicLabels->isChecked());
    setSilently(view.HTMLCheckBoxACPR, View->HTMLCheckBoxACPR->isChecked());
    setSilently(view.HTMLCheckBoxNoise, View->HTMLCheckBoxNoise->isChecked());
  });
  if (!Constructed)
    return;
  for (TFormPlotChannel* channel : forms_.PlotChannels())
    channel->UpdateFFTReadouts(true, false);
}

// The unit is passed as a number: 0 is dBc and 1 is dBFS.
void TFormFFTControls::HTMLRadioButtondBcClick() { applydBUnits(0); }
void TFormFFTControls::HTMLRadioButtondBFSClick() { applydBUnits(1); }

// Shared by the clicks and SetdBUnits. The panels' buttons are set by setChecked, which emits no
// clicked, so the change does not come back here.
void TFormFFTControls::applydBUnits(int units) {
  if (!Constructed)
    return;
  LastdBUnits = units;
  if (forms_.Context.Window)
    forms_.Context.Window->SetdBUnits(units);
  eachPanelView(forms_, [units](TFFTViewControls& view) {
    (units == 1 ? view.HTMLRadioButtondBFS : view.HTMLRadioButtondBc)->setChecked(true);
  });
}

// Does nothing when the unit is the last one applied. This form's own button is set here because
// applydBUnits sets just those of the panels.
void TFormFFTControls::SetdBUnits(int units) {
  if (units == LastdBUnits)
    return;
  LastdBUnits = units;
  (units == 1 ? View->HTMLRadioButtondBFS : View->HTMLRadioButtondBc)->setChecked(true);
  applydBUnits(units);
}

void TFormFFTControls::SetXAxisFrequency(bool frequency) {
  QRadioButton* radio = frequency ? View->HTMLRadioButtonFrequency : View->HTMLRadioButtonBins;
  // The button tells which unit is in force. Going on with an unchanged unit would make
  // ChangeXAxisUnits scale the axis range a second time.
  if (radio->isChecked())
    return;
  radio->setChecked(true);
  ChangeXAxisUnits(frequency);
}

// Changes setting, buttons, labels and title first, as these need no data, and then converts the
// visible range so that it stays on the same part of the spectrum.
void TFormFFTControls::ChangeXAxisUnits(bool frequency) {
  if (!Constructed)
    return;
  const TMethodLog log(Logger, "ChangeXAxisUnits");
  Settings.XAxisFrequency = frequency;
  eachPanelView(forms_, [frequency](TFFTViewControls& view) {
    (frequency ? view.HTMLRadioButtonFrequency : view.HTMLRadioButtonBins)->setChecked(true);
  });
  kr::PlotSurface* plot = forms_.Context.Plot;
  // With no plot the setting and the buttons have changed and there is no axis to convert.
  if (plot == nullptr)
    return;
  kr::PlotAxis& axis = plot->XAxis();
  axis.SetLabelFormat(frequency ? kr::PlotLabelFormat::Prefix : kr::PlotLabelFormat::Thousands, axis.Precision(),
                      axis.PrecisionStyle());
  axis.SetTitle(QString::fromUtf8(SpectrumXTitle(frequency)));
  const TFormPlotChannel* active = forms_.ActiveChannel();
  // Without points, an active channel or a positive bin width there is nothing to scale by; a
  // width of 0 would also make 1.0 / w a division by zero.
  if (forms_.Context.PointCount <= 0 || active == nullptr || active->Model.BinWidth <= 0.0)
    return;
  // Begin and end bracket the chart's update, also when a step throws.
  struct UpdateBracket {
    kr::PlotSurface& plot;
    explicit UpdateBracket(kr::PlotSurface& surface) : plot(surface) { plot.BeginUpdate(); }
    ~UpdateBracket() { plot.EndUpdate(); }
  } bracket(*plot);
  const double w = active->Model.BinWidth;
  // A bin number times the bin width is a frequency. With a width of 50, a view from bin 100 with
  // a span of 200 becomes 5000 with a span of 10000; going back, the factor 0.02 restores 100 and
  // 200.
  const double factor = frequency ? w : 1.0 / w;
  axis.SetMinSpan(axis.Min() * factor, axis.Span() * factor);
  // Runs inside the bracket, so the chart's update ends after both the axis and the channels' data
  // have changed.
  for (TFormPlotChannel* channel : forms_.PlotChannels())
    channel->ChangeXAxisUnits();
}

void TFormFFTControls::HTMLRadioButtonPeakIntegratedClick() {
  // Both radio buttons come here, so the method is read from the state of one. It is stored before
  // the markers and figures below are made again.
  Settings.Integrated = HTMLRadioButtonIntegrated->isChecked();
  // The marks follow the method: the other method's marks go.
  for (TFormPlotChannel* channel : forms_.PlotChannels()) {
    channel->UpdateHarmonicMarkers();
    channel->UpdateIMDMarkers();
  }
  // The figures shown are shown again by the method now chosen.
  if (forms_.TwoToneShown)
    forms_.FFT2ToneReadouts->UpdateDisplay(forms_.TwoTone);
  if (forms_.FFTShown)
    forms_.FFTReadouts->UpdateDisplay(forms_.FFT);
}

// Runs when the sampling-rate group reports a change through RateSettingChanged.
void TFormFFTControls::RecalculateAndRedisplayPlot() {
  if (!Constructed)
    return;
  for (TFormPlotChannel* channel : forms_.PlotChannels())
    channel->RecalcAndRedisplayPlot();
  // Comes after the channels, so the axis is fitted to the data they have just recalculated.
  if (forms_.Context.Window)
    forms_.Context.Window->FitXAxisToData();
}
