/*
 * Edits the channel set-up of an ACPR measurement and shows its results, both held in the ACPR
 * record taken from the plot's forms. An accepted edit or a reset writes one field of the record,
 * then UpdateDisplay has the plot's channels update and ShowValues prints the results. A range
 * error reported through SetRangeError replaces the figures with N/A. Frequencies are kept
 * unscaled in the record and are divided or multiplied by the current unit's multiplier only at
 * the edits. The constructor loads the set-up from the stored FFT settings and the destructor
 * writes it back.
 */
#include "kr5/readouts/TFormACPRReadouts.h"

#include "kr5/analysis/TACPRData.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/readouts/ReadoutValueAccessible.h"
#include "kr5/readouts/ReadoutWidgets.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/readouts/TReadoutPanelControls.h"
#include "kr5/readouts/TSamplingRateOverrideGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kDefaultBandwidth = 3840000.0;
constexpr double kDefaultSpacing = 5000000.0;

// Registering and unregistering both build their callback here, so they name the same method and
// form.
TMethodCallback unitCallback(TFormACPRReadouts* form) {
  return TMethodCallback::Bind<&TFormACPRReadouts::SetFreqUnits>(form);
}

// Only an exact zero is replaced: 0.0 with fallback 5000000.0 gives 5000000.0, while 0.5 stays
// 0.5.
double orDefault(double value, double fallback) { return value == 0.0 ? fallback : value; }

} // namespace

TFormACPRReadouts::TFormACPRReadouts(Session& session, TPlotReadoutForms& forms) : ACPR(forms.ACPR), forms_(forms) {
  Logger = ObtainModuleLogger("TFormACPRReadouts", "ACPR Readouts Panel Module", 0xFAD97D);
  const TMethodLog log(Logger, "TFormACPRReadouts constructor");
  setObjectName(QStringLiteral("FormACPRReadouts"));
  setWindowTitle(QStringLiteral("ACPR Readouts"));
  auto* layout = new QVBoxLayout(this);
  auto* results = new QGridLayout;
  layout->addLayout(results);
  // Captions, object names and the values array in ShowValues share one order, row by row. A row
  // added or moved in one has to change in all three, and the loop's count of 7 with them.
  static const char* const captions[] = {
      "Vpp Amplitude:", "Peak Bin:", "Channel Power:", "ACPR Upper:", "ACPR Lower:", "Alt Upper:", "Alt Lower:"};
  static const char* const names[] = {"LabelVppAmplitude", "LabelPeakBin",  "LabelChannelPower", "LabelACPRUpper",
                                      "LabelACPRLower",    "LabelAltUpper", "LabelAltLower"};
  for (int i = 0; i < 7; ++i) {
    const QString caption = QString::fromUtf8(captions[i]);
    results->addWidget(new QLabel(caption, this), i, 0);
    // Cuts the colon: "Peak Bin:" is given as the accessible name "Peak Bin".
    ValueLabels[i] = MakeValueLabel(this, QString::fromUtf8(names[i]), caption.chopped(1));
    results->addWidget(ValueLabels[i], i, 1);
    auto* unit = new QLabel(QStringLiteral("dBFS"), this);
    // Ties the unit to the value so that a screen reader speaks both together.
    SetReadoutValueUnit(ValueLabels[i], unit);
    results->addWidget(unit, i, 2);
  }
  results->setColumnStretch(1, 1);

  LabelMeasurementSetupLabel =
      MakeLabel(this, "LabelMeasurementSetupLabel", QStringLiteral("ACPR Measurement Channel Setup"));
  layout->addWidget(LabelMeasurementSetupLabel);
  auto* setup = new QGridLayout;
  layout->addLayout(setup);
  // Builds one set-up row of caption, edit, unit and reset button. It returns the edit and hands
  // the unit label and the button back through the last two pointers, which must not be null.
  auto addSetup = [&](int line, const QString& caption, const char* editName, const QString& editHint,
                      const char* unitName, const char* resetName, const QString& resetHint, QLabel** unit,
                      QPushButton** reset) {
    setup->addWidget(new QLabel(caption, this), line, 0);
    QLineEdit* edit = MakeNumberEdit(this, editName, caption.chopped(1));
    SetHint(edit, editHint);
    setup->addWidget(edit, line, 1);
    *unit = MakeLabel(this, unitName, QStringLiteral("MHz"));
    setup->addWidget(*unit, line, 2);
    *reset = MakeButton(this, resetName, QStringLiteral("Reset"), resetHint);
    setup->addWidget(*reset, line, 3);
    return edit;
  };
  AdvEditChannelCenter =
      addSetup(0, QStringLiteral("Center:"), "AdvEditChannelCenter",
               QStringLiteral("Enter the channel center frequency"), "LabelChannelCenterUnits",
               "AdvGlowButtonResetChannelCenter", QStringLiteral("Reset channel center frequency to the default value"),
               &LabelChannelCenterUnits, &AdvGlowButtonResetChannelCenter);
  AdvEditChannelBandwidth =
      addSetup(1, QStringLiteral("Bandwidth:"), "AdvEditChannelBandwidth",
               QStringLiteral("Enter the channel bandwidth"), "LabelChannelBandwidthUnits",
               "AdvGlowButtonResetChannelBandwidth", QStringLiteral("Reset channel bandwidth to the default value"),
               &LabelChannelBandwidthUnits, &AdvGlowButtonResetChannelBandwidth);
  AdvEditChannelSpacing =
      addSetup(2, QStringLiteral("Spacing:"), "AdvEditChannelSpacing", QStringLiteral("Enter the channel spacing"),
               "LabelChannelSpacingUnits", "AdvGlowButtonResetChannelSpacing",
               QStringLiteral("Reset channel spacing to the default value"), &LabelChannelSpacingUnits,
               &AdvGlowButtonResetChannelSpacing);
  setup->setColumnStretch(1, 1);

  // This panel has no IMD switches, so those two pointers of View are null.
  View = new TFFTViewControls({QStringLiteral("Display Y Axis in dBFS"), QStringLiteral("Display Y Axis in dBc")},
                              false, this);
  layout->addWidget(View);
  OverrideGroup = new TSamplingRateOverrideGroup(session, forms_.Services, QStringLiteral("Override rate"), true, this);
  layout->addWidget(OverrideGroup);
  layout->addStretch(1);
  Controls = new TReadoutPanelControls(forms_, *View, TReadoutPanelControls::Kind::ACPRReadouts, this);
  // editingFinished comes on Enter and when the edit loses the focus, so a value is taken over
  // without a separate apply button.
  connect(AdvEditChannelCenter, &QLineEdit::editingFinished, this, &TFormACPRReadouts::AdvEditChannelCenterExit);
  connect(AdvEditChannelBandwidth, &QLineEdit::editingFinished, this, &TFormACPRReadouts::AdvEditChannelBandwidthExit);
  connect(AdvEditChannelSpacing, &QLineEdit::editingFinished, this, &TFormACPRReadouts::AdvEditChannelSpacingExit);
  connect(AdvGlowButtonResetChannelCenter, &QPushButton::clicked, this,
          &TFormACPRReadouts::AdvGlowButtonResetChannelCenterClick);
  connect(AdvGlowButtonResetChannelBandwidth, &QPushButton::clicked, this,
          &TFormACPRReadouts::AdvGlowButtonResetChannelBandwidthClick);
  connect(AdvGlowButtonResetChannelSpacing, &QPushButton::clicked, this,
          &TFormACPRReadouts::AdvGlowButtonResetChannelSpacingClick);
  // Has to follow the creation of the reset buttons and of View, because only buttons that exist
  // now get the focus filter.
  FocusPlotOnMouseUp(this, [this] { return forms_.PlotWidget(); });

  ACPR.SpectrumData = nullptr;
  ACPR.SampleData = nullptr;
  ACPR.Magnitude.clear();
  // The rate must be set before the center, whose fallback is a quarter of it: a rate of 100000000
  // gives 25000000, halfway between zero and half the rate.
  ACPR.SamplingRate = forms_.Services.GetSamplingRate();
  const TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
  ACPR.ChannelCenter = orDefault(stored.ACPRChannelCenter, ACPR.SamplingRate * 0.25);
  ACPR.ChannelBandwidth = orDefault(stored.ACPRChannelBandwidth, kDefaultBandwidth);
  ACPR.ChannelSpacing = orDefault(stored.ACPRChannelSpacing, kDefaultSpacing);
  ACPR.PowerCalibration = orDefault(stored.ACPRPowerCalibration, 1.0);
  View->HTMLCheckBoxHarmonicLabels->setChecked(stored.DisplayHarmonicLabels);
  View->HTMLCheckBoxACPR->setChecked(stored.DisplayACPR);
  View->HTMLCheckBoxNoise->setChecked(stored.DisplayNoise);
  View->AdvOfficeComboBoxFFTWindow->setCurrentIndex(std::clamp(stored.Window, 0, 11));
  // Constructed is not yet set, so this only prints the record's current values and asks no
  // channel to update. It also leaves the set-up caption alone, whose normal text and colour are
  // kept only further down.
  UpdateDisplay();
  forms_.Services.FrequencyUnits().RegisterFreqUnitCallback(unitCallback(this));
  // Text and colour are kept before a range error can change them, so that ShowValues can put them
  // back.
  setupCaption_ = LabelMeasurementSetupLabel->text();
  setupColor_ = LabelMeasurementSetupLabel->palette().color(QPalette::WindowText);
  // Comes last: from here on edits are accepted, updates reach the channels and the caption
  // follows RangeError.
  Constructed = Controls->Constructed = true;
}

TFormACPRReadouts::~TFormACPRReadouts() {
  {
    const TMethodLog log(Logger, "TFormACPRReadouts destructor");
    // Reads the whole section first and replaces only the four ACPR values, so the other FFT
    // settings are written back as they were read.
    TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
    stored.ACPRChannelCenter = ACPR.ChannelCenter;
    stored.ACPRChannelBandwidth = ACPR.ChannelBandwidth;
    stored.ACPRChannelSpacing = ACPR.ChannelSpacing;
    stored.ACPRPowerCalibration = ACPR.PowerCalibration;
    forms_.Services.WriteFFTSettings(stored);
    ACPR.Magnitude.clear();
    // Must happen before the form is gone, or a later change of units would call SetFreqUnits on a
    // destroyed object.
    forms_.Services.FrequencyUnits().UnRegisterFreqUnitCallback(unitCallback(this));
  }
  ReleaseModuleLogger(Logger);
}

// A SetupField joins an edit, the record field it sets and the message for a refused value. The
// member pointer lets setupExit, showField and resetSetup serve center, bandwidth and spacing
// alike.
TFormACPRReadouts::SetupField TFormACPRReadouts::center() const {
  return {AdvEditChannelCenter, &TACPRData::ChannelCenter, "Center must be greater than 0."};
}
TFormACPRReadouts::SetupField TFormACPRReadouts::bandwidth() const {
  return {AdvEditChannelBandwidth, &TACPRData::ChannelBandwidth, "Bandwidth must be greater than 0."};
}
TFormACPRReadouts::SetupField TFormACPRReadouts::spacing() const {
  return {AdvEditChannelSpacing, &TACPRData::ChannelSpacing, "Spacing must be greater than 0."};
}

void TFormACPRReadouts::UpdateDisplay() {
  const TMethodLog log(Logger, "UpdateDisplay");
  // The channels come first so that ShowValues prints the record after their update. With no
  // channels the current values are still printed.
  if (Constructed)
    for (TFormPlotChannel* channel : forms_.PlotChannels())
      channel->UpdateFFTReadouts(false, true);
  ShowValues();
}

// Prints what the record holds without asking the channels for an update, which lets
// TFFTReadoutsForm call it at the end of its own display update.
void TFormACPRReadouts::ShowValues() {
  if (Constructed) {
    // Caption and colour are set in both cases, so the normal look returns with the first call
    // after the error is cleared.
    LabelMeasurementSetupLabel->setText(RangeError ? QStringLiteral("Channel setting out of range") : setupCaption_);
    QPalette palette = LabelMeasurementSetupLabel->palette();
    palette.setColor(QPalette::WindowText, RangeError ? QColor(Qt::red) : setupColor_);
    LabelMeasurementSetupLabel->setPalette(palette);
  }
  // A channel set outside the spectrum measures nothing: its powers are not
  // available, not zero.
  if (RangeError) {
    ResetDisplay();
    return;
  }
  // The order follows the captions in the constructor, since value i goes to row i.
  const double values[] = {ACPR.VppAmplitude, ACPR.PeakBin,       ACPR.ChannelPower, ACPR.UpperPower,
                           ACPR.LowerPower,   ACPR.AltUpperPower, ACPR.AltLowerPower};
  for (std::size_t i = 0; i < ValueLabels.size(); ++i)
    ValueLabels[i]->setText(FormatPadded(QStringLiteral("%0.3n"), 8, values[i]));
}

void TFormACPRReadouts::ResetDisplay() {
  for (QLabel* label : ValueLabels)
    label->setText(QStringLiteral(" N/A"));
}

// Only records the state; caption and figures change at the next ShowValues.
void TFormACPRReadouts::SetRangeError(bool error) {
  if (Logger)
    Logger->InfoFmt("SetRangeError(%s)", error ? "true" : "false");
  RangeError = error;
}

void TFormACPRReadouts::showField(const SetupField& setup) {
  const TFrequencyUnits& units = forms_.Services.FrequencyUnits();
  // With Multiplier 1000000 and Exponent 6, a field of 3840000 is shown as 3.84, with room for six
  // decimals.
  SetEditValue(setup.edit, ACPR.*setup.field / units.Multiplier, static_cast<int>(units.Exponent));
}

// Takes over an edit the user has finished. A number above zero is scaled, stored and measured;
// other input brings up the field's message, and the edit returns to the value still in the
// record. An upper limit is not tested here, since a channel outside the spectrum shows through
// RangeError.
void TFormACPRReadouts::setupExit(const SetupField& setup) {
  if (!Constructed)
    return;
  bool ok = false;
  // With Multiplier 1000000 the text "3.84" becomes 3840000. The product counts only when ok is
  // true.
  const double value = EditValue(setup.edit, &ok) * forms_.Services.FrequencyUnits().Multiplier;
  // Zero, negative numbers and NaN all fail this comparison.
  if (ok && value > 0.0) {
    ACPR.*setup.field = value;
    UpdateDisplay();
    return;
  }
  UiServices::Current().MessageBox(QString::fromUtf8(setup.message), QString(), UiServices::mkError, UiServices::mbOK);
  showField(setup);
}

void TFormACPRReadouts::AdvEditChannelCenterExit() { setupExit(center()); }
void TFormACPRReadouts::AdvEditChannelBandwidthExit() { setupExit(bandwidth()); }
void TFormACPRReadouts::AdvEditChannelSpacingExit() { setupExit(spacing()); }

// A stored 0.0 means "no value kept yet": the reset takes the built-in
// default, as the constructor does, and never a set-up the edits refuse.
void TFormACPRReadouts::resetSetup(const SetupField& setup, double stored, double fallback) {
  ACPR.*setup.field = orDefault(stored, fallback);
  // Setting the text from code does not raise editingFinished, so setupExit is not entered and the
  // channels update once, through the call below.
  showField(setup);
  UpdateDisplay();
}

void TFormACPRReadouts::AdvGlowButtonResetChannelCenterClick() {
  // A center kept in the settings wins; with 0.0 stored, a quarter of the record's sampling rate
  // at the time of the click is used.
  resetSetup(center(), forms_.Services.ReadFFTSettings().ACPRChannelCenter, ACPR.SamplingRate * 0.25);
}

void TFormACPRReadouts::AdvGlowButtonResetChannelBandwidthClick() {
  // A stored bandwidth of 0.0 gives 3840000.
  resetSetup(bandwidth(), forms_.Services.ReadFFTSettings().ACPRChannelBandwidth, kDefaultBandwidth);
}

void TFormACPRReadouts::AdvGlowButtonResetChannelSpacingClick() {
  resetSetup(spacing(), forms_.Services.ReadFFTSettings().ACPRChannelSpacing, kDefaultSpacing);
}

// Runs when the frequency unit changes. The record is independent of the unit, so only the edits
// and unit labels are rewritten and nothing is measured again. Text typed but not yet taken over
// is replaced by the record's value.
void TFormACPRReadouts::SetFreqUnits() {
  const QString unit = forms_.Services.FrequencyUnits().UnitAbbreviation;
  for (const auto& [setup, label] :
       {std::pair{center(), LabelChannelCenterUnits}, std::pair{bandwidth(), LabelChannelBandwidthUnits},
        std::pair{spacing(), LabelChannelSpacingUnits}}) {
    showField(setup);
    label->setText(unit);
  }
}
