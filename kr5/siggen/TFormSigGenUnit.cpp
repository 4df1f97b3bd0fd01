/*
 * Builds one row of controls for a signal generator and carries its values between the widgets, a
 * shared settings record and the generator. Finished edits are checked and passed to a setter,
 * which updates the record and the widget; Start then hands the values to the generator and may
 * reshape the samples it holds. The record keeps frequency in hertz while the edit shows it in the
 * current unit, so multiplier() is applied at each crossing. Setters write straight to the
 * widgets, so the controls must be created before a setter runs.
 */
#include "kr5/siggen/TFormSigGenUnit.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/siggen/GeneratorEntry.h"
#include "kr5/siggen/TSampledWaveformGenerator.h"
#include "kr5/siggen/TSigGenInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// The position in this list is the index kept in the settings record and switched on in
// ConvertWaveformType, so a new entry in the middle would change the meaning of stored indexes.
const char* const WaveformItems[] = {" Sine",          " Sine X/X",    " Square", " Triangle",
                                     " Sawtooth Down", " Sawtooth Up", " DC"};
// Must equal the number of entries in WaveformItems, because SetWaveformType accepts indexes from
// 0 to WaveformCount - 1.
constexpr int WaveformCount = 7;
constexpr int SinXIndex = 1;

// The edit has no parent yet; it gets one when a layout that belongs to a widget takes it in, and
// that parent then deletes it.
QLineEdit* numberEdit(const QString& hint, int maxLength) {
  auto* edit = new QLineEdit;
  edit->setAlignment(Qt::AlignRight);
  edit->setToolTip(hint);
  edit->setAccessibleName(hint);
  // Qt applies this limit to text set by the program too: with 6, an amplitude of -100.5 is
  // formatted as "-100.500000" and kept as "-100.5", and a phase of 0.785398 as "0.7853". Zero
  // leaves Qt's own much larger limit, which suits a long frequency in hertz.
  if (maxLength > 0)
    edit->setMaxLength(maxLength);
  return edit;
}

// setText does not emit editingFinished, so showing a value from a setter does not send it through
// the entry check again.
void showValue(QLineEdit* edit, double value, int decimals) { edit->setText(QString::number(value, 'f', decimals)); }

// The C locale matches the decimal point QString::number writes in showValue. Text that is empty
// or not a number reads as 0.
double read(const QLineEdit* edit) { return QLocale::c().toDouble(edit->text()); }

QWidget* withUnit(QLineEdit* edit, QLabel* unit) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit);
  row->addWidget(unit);
  return box;
}

} // namespace

TFormSigGenUnit::TFormSigGenUnit(TSampledWaveformGenerator* generator, int number, TSigGenInfo& info,
                                 TSigGenUnitSettings& settings, TFrequencyUnits* units, QWidget* parent)
    : QWidget(parent), Number(number), generator_(generator), info_(info), settings_(settings), units_(units) {
  // Without FormCodeSite, Logger stays null, and the destructor has nothing to release.
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormSigGenUnit", "SigGen Unit Module", false, 0);
  const TMethodLog log(Logger, "TFormSigGenUnit constructor");
  // Has to come first: the widget pointers have no value until this call, and the setters below
  // use them without a check.
  createControls();
  // The setters write to settings_ as they go, so the values to load are taken from a copy that
  // stays as it was at the start.
  const TSigGenUnitSettings stored = settings_;
  // Comes before SetFrequency, which looks at the coherent box to decide whether to store the
  // frequency or to snap it.
  SetCoherentState(stored.CoherentEnabled);
  SetNoiseState(stored.NoiseEnabled);
  // Runs EnableChangedCallback, if there is one, while the amplitude and the settings after it are
  // not yet loaded into their controls.
  SetEnabledState(stored.Enabled);
  SetAmplitude(stored.Amplitude);
  SetPhase(stored.Phase);
  SetPhaseSNR(stored.PhaseNoiseSNR);
  SetPhaseNoiseBandwidth(stored.PhaseNoiseBandwidth);
  SetThermalSNR(stored.ThermalNoiseSNR);
  SetWaveformType(stored.WaveformType);
  SetFrequency(stored.Frequency);
  SetExpanded(stored.Expanded);
  LabelSGCaption->setText(QString::asprintf("Signal Generator %d", Number));
  // Registered last, when the controls exist and are filled, because SetFreqUnits writes to the
  // frequency edit and both unit labels.
  if (units_)
    units_->RegisterFreqUnitCallback(TFreqUnitsCallback::Bind<&TFormSigGenUnit::SetFreqUnits>(this));
  UpdateCaptionFrequency();
}

TFormSigGenUnit::~TFormSigGenUnit() {
  {
    // The inner block ends this log object's life before Logger is released below.
    const TMethodLog log(Logger, "TFormSigGenUnit destructor");
    // units_ outlives the row, so a callback left registered would point to a destroyed object at
    // the next unit change.
    if (units_)
      units_->UnRegisterFreqUnitCallback(TFreqUnitsCallback::Bind<&TFormSigGenUnit::SetFreqUnits>(this));
  }
  if (Logger && FormCodeSite)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TFormSigGenUnit::createControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  auto* caption = new QWidget;
  captionStrip_ = caption;
  caption->setToolTip("Double-click to show or hide the signal generator controls.");
  auto* captionRow = new QHBoxLayout(caption);
  captionRow->setContentsMargins(0, 0, 0, 0);
  HTMLCheckBoxSigGenEnable = new QCheckBox;
  HTMLCheckBoxSigGenEnable->setToolTip("Check to enable this signal generator");
  HTMLCheckBoxSigGenEnable->setAccessibleName(QString::asprintf("Enable this Signal Generator (# %d)", Number));
  LabelSGCaption = new QLabel;
  LabelSGCaption->setStyleSheet("font-weight: bold");
  LabelSGCaption->setAlignment(Qt::AlignCenter);
  LabelCaptionFrequency = new QLabel;
  LabelCaptionFrequency->setToolTip("Frequency / Sampling Rate");
  AdvGlowButtonOpenClose = new QToolButton;
  AdvGlowButtonOpenClose->setAutoRaise(true);
  captionRow->addWidget(HTMLCheckBoxSigGenEnable);
  captionRow->addWidget(LabelSGCaption, 1);
  captionRow->addWidget(LabelCaptionFrequency);
  captionRow->addWidget(AdvGlowButtonOpenClose);
  layout->addWidget(caption);

  PanelControls = new QWidget;
  auto* form = new QFormLayout(PanelControls);
  form->setContentsMargins(0, 0, 0, 0);
  AdvOfficeComboBoxWaveformType = new QComboBox;
  for (const char* item : WaveformItems)
    AdvOfficeComboBoxWaveformType->addItem(item);
  AdvOfficeComboBoxWaveformType->setMaxVisibleItems(8);
  AdvOfficeComboBoxWaveformType->setToolTip("Select the signal waveform");
  form->addRow("Waveform:", AdvOfficeComboBoxWaveformType);
  AdvEditFrequency = numberEdit("Enter frequency in Hertz", 0);
  LabelFrequencyUnits = new QLabel("Hz");
  form->addRow("Frequency:", withUnit(AdvEditFrequency, LabelFrequencyUnits));
  HTMLCheckBoxCoherent = new QCheckBox("Coherent:");
  HTMLCheckBoxCoherent->setToolTip("Check to calculate coherent frequency");
  form->addRow(HTMLCheckBoxCoherent);
  AdvEditAmplitude = numberEdit("Enter the amplitude in dBFS", 6);
  form->addRow("Amplitude:", withUnit(AdvEditAmplitude, new QLabel("dBFS")));
  AdvEditPhase = numberEdit("Enter the phase in radians", 6);
  form->addRow("Phase:", withUnit(AdvEditPhase, new QLabel("Rads")));
  HTMLCheckBoxNoise = new QCheckBox("Enable Noise:");
  HTMLCheckBoxNoise->setToolTip("Check to enable noise generation");
  form->addRow(HTMLCheckBoxNoise);
  AdvGroupBoxNoiseParameters = new QGroupBox("[ Noise Parameters ]");
  auto* noise = new QFormLayout(AdvGroupBoxNoiseParameters);
  AdvEditThermalSNR = numberEdit("Enter the thermal noise SNR in dBFS", 6);
  noise->addRow("Thermal SNR:", withUnit(AdvEditThermalSNR, new QLabel("dBFS")));
  AdvEditPhaseSNR = numberEdit("Phase SNR", 6);
  noise->addRow("Phase SNR:", withUnit(AdvEditPhaseSNR, new QLabel("dBFS")));
  AdvEditPhaseNoiseBandwidth = numberEdit("Enter the phase noise bandwidth", 6);
  noise->addRow("Phase Noise BW:", withUnit(AdvEditPhaseNoiseBandwidth, new QLabel("f/Fs")));
  form->addRow(AdvGroupBoxNoiseParameters);
  layout->addWidget(PanelControls);

  // Toggled, not clicked: a screen reader's toggle switches them too. Each
  // setter writes the record before it checks its box, so a switch set by
  // the program does not come back here.
  connect(HTMLCheckBoxSigGenEnable, &QCheckBox::toggled, this, [this](bool on) {
    if (on != settings_.Enabled)
      SetEnabledState(on);
  });
  connect(HTMLCheckBoxCoherent, &QCheckBox::toggled, this, [this](bool on) {
    if (on != settings_.CoherentEnabled)
      SetCoherentState(on);
  });
  connect(HTMLCheckBoxNoise, &QCheckBox::toggled, this, [this](bool on) {
    if (on != settings_.NoiseEnabled)
      SetNoiseState(on);
  });
  // activated is emitted when the user picks an item, not on setCurrentIndex, so this needs no
  // guard like the ones on the check boxes.
  connect(AdvOfficeComboBoxWaveformType, &QComboBox::activated, this, [this](int index) { SetWaveformType(index); });
  // The unit and its multiplier are looked up when editing ends, not when the row is built, so the
  // range follows the unit now shown. The value in force is passed in hertz, as the record holds
  // it.
  connect(AdvEditFrequency, &QLineEdit::editingFinished, this, [this] {
    takeEntry(
        AdvEditFrequency,
        frequencyEntry(info_.SamplingRate, multiplier(), units_ ? units_->UnitAbbreviation : QStringLiteral("Hz")),
        multiplier(), settings_.Frequency, &TFormSigGenUnit::SetFrequency);
  });
  connect(AdvEditAmplitude, &QLineEdit::editingFinished, this, [this] {
    takeEntry(AdvEditAmplitude, amplitudeEntry(), 1.0, settings_.Amplitude, &TFormSigGenUnit::SetAmplitude);
  });
  connect(AdvEditPhase, &QLineEdit::editingFinished, this,
          [this] { takeEntry(AdvEditPhase, phaseEntry(), 1.0, settings_.Phase, &TFormSigGenUnit::SetPhase); });
  connect(AdvEditThermalSNR, &QLineEdit::editingFinished, this, [this] {
    takeEntry(AdvEditThermalSNR, thermalSNREntry(), 1.0, settings_.ThermalNoiseSNR, &TFormSigGenUnit::SetThermalSNR);
  });
  connect(AdvEditPhaseSNR, &QLineEdit::editingFinished, this, [this] {
    takeEntry(AdvEditPhaseSNR, phaseSNREntry(), 1.0, settings_.PhaseNoiseSNR, &TFormSigGenUnit::SetPhaseSNR);
  });
  // This edit has its own handler, because its rule is just "greater than 0" and it does not use a
  // GeneratorEntry.
  connect(AdvEditPhaseNoiseBandwidth, &QLineEdit::editingFinished, this,
          &TFormSigGenUnit::AdvEditPhaseNoiseBandwidthExit);
  connect(AdvGlowButtonOpenClose, &QToolButton::clicked, this, &TFormSigGenUnit::CaptionDblClick);
  for (QWidget* strip :
       {captionStrip_, static_cast<QWidget*>(LabelSGCaption), static_cast<QWidget*>(LabelCaptionFrequency)})
    strip->installEventFilter(this);
}

// A double click on the caption strip or on one of its two captions shows or
// hides the controls.
bool TFormSigGenUnit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == captionStrip_ || watched == LabelSGCaption || watched == LabelCaptionFrequency)) {
    CaptionDblClick();
    // Ends the event here. A double click on a label would otherwise go on to its parent strip,
    // which has the same filter, and toggle the controls back.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Hertz per displayed unit. Divide by it to show a frequency, multiply to read one; without units_
// the display is plain hertz.
double TFormSigGenUnit::multiplier() const { return units_ ? units_->Multiplier : 1.0; }

// The unit's exponent serves as the number of decimals. With a multiplier of 1000 and an exponent
// of 3, 1500 Hz is shown as "1.500", which still resolves single hertz.
int TFormSigGenUnit::decimals() const { return units_ ? static_cast<int>(units_->Exponent) : 0; }

void TFormSigGenUnit::SetEnabledState(bool state) {
  const TMethodLog log(Logger, "SetEnabledState", entryText("SetEnabledState", state));
  settings_.Enabled = state;
  HTMLCheckBoxSigGenEnable->setChecked(state);
  if (info_.EnableChangedCallback)
    info_.EnableChangedCallback(this);
}

bool TFormSigGenUnit::GetEnabledState() const { return HTMLCheckBoxSigGenEnable->isChecked(); }

void TFormSigGenUnit::SetWaveformType(int index) {
  const TMethodLog log(Logger, "SetWaveformType", entryText("SetWaveformType"));
  // An index outside 0 to 6, for instance from a stored record, falls back to 0, the plain sine.
  if (index < 0 || index >= WaveformCount)
    index = 0;
  settings_.WaveformType = index;
  AdvOfficeComboBoxWaveformType->setCurrentIndex(index);
}

int TFormSigGenUnit::GetWaveformType() const { return AdvOfficeComboBoxWaveformType->currentIndex(); }

// With the coherent box off, the frequency goes into the record. With it on, the record is left
// alone and the snapped value goes to the edit alone, so the record still has the last frequency
// set while the box was off.
void TFormSigGenUnit::SetFrequency(double hertz) {
  const TMethodLog log(Logger, "SetFrequency", entryText("SetFrequency"));
  if (hertz < 0)
    hertz = GetFrequency();
  // Reads the box, not the record, so a caller that changes the coherent state must update the box
  // first. The snap uses the sampling rate and buffer size as they stand at this call; a later
  // change to them needs another call to take effect here.
  if (!HTMLCheckBoxCoherent->isChecked())
    settings_.Frequency = hertz;
  else
    hertz = TSampledWaveformGenerator::coherentFrequency(hertz, info_.SamplingRate, info_.BufferSize);
  showValue(AdvEditFrequency, hertz / multiplier(), decimals());
  // A collapsed row shows its frequency in the caption alone.
  UpdateCaptionFrequency();
}

// The result is what the edit shows, rounded to decimals(): with no units, 1234.6 Hz is shown as
// "1235" and comes back as 1235.
double TFormSigGenUnit::GetFrequency() const { return read(AdvEditFrequency) * multiplier(); }

void TFormSigGenUnit::SetCoherentState(bool state) {
  const TMethodLog log(Logger, "SetCoherentState", entryText("SetCoherentState", state));
  settings_.CoherentEnabled = state;
  HTMLCheckBoxCoherent->setChecked(state);
  // Runs after the box is set. Switching on shows the snapped form of the recorded frequency;
  // switching off shows the recorded frequency itself again.
  SetFrequency(settings_.Frequency);
}

bool TFormSigGenUnit::GetCoherentState() const { return HTMLCheckBoxCoherent->isChecked(); }

void TFormSigGenUnit::SetAmplitude(double dBFS) {
  const TMethodLog log(Logger, "SetAmplitude", entryText("SetAmplitude"));
  settings_.Amplitude = dBFS;
  showValue(AdvEditAmplitude, dBFS, 6);
}

double TFormSigGenUnit::GetAmplitude() const { return read(AdvEditAmplitude); }

void TFormSigGenUnit::SetPhase(double radians) {
  const TMethodLog log(Logger, "SetPhase", entryText("SetPhase"));
  settings_.Phase = radians;
  showValue(AdvEditPhase, radians, 6);
}

double TFormSigGenUnit::GetPhase() const { return read(AdvEditPhase); }

void TFormSigGenUnit::SetNoiseState(bool state) {
  const TMethodLog log(Logger, "SetNoiseState", entryText("SetNoiseState", state));
  settings_.NoiseEnabled = state;
  HTMLCheckBoxNoise->setChecked(state);
  // Keeps the noise edits in step with the box, including when the constructor loads a stored
  // state.
  EnableNoiseParameters(state);
}

bool TFormSigGenUnit::GetNoiseState() const { return HTMLCheckBoxNoise->isChecked(); }

void TFormSigGenUnit::SetThermalSNR(double dB) {
  const TMethodLog log(Logger, "SetThermalSNR", entryText("SetThermalSNR"));
  settings_.ThermalNoiseSNR = dB;
  showValue(AdvEditThermalSNR, dB, 6);
}

double TFormSigGenUnit::GetThermalSNR() const { return read(AdvEditThermalSNR); }

void TFormSigGenUnit::SetPhaseSNR(double dB) {
  const TMethodLog log(Logger, "SetPhaseSNR", entryText("SetPhaseSNR"));
  settings_.PhaseNoiseSNR = dB;
  showValue(AdvEditPhaseSNR, dB, 6);
}

double TFormSigGenUnit::GetPhaseSNR() const { return read(AdvEditPhaseSNR); }

void TFormSigGenUnit::SetPhaseNoiseBandwidth(double fraction) {
  const TMethodLog log(Logger, "SetPhaseNoiseBandwidth", entryText("SetPhaseNoiseBandwidth"));
  settings_.PhaseNoiseBandwidth = fraction;
  showValue(AdvEditPhaseNoiseBandwidth, fraction, 4);
}

double TFormSigGenUnit::GetPhaseNoiseBandwidth() const { return read(AdvEditPhaseNoiseBandwidth); }

void TFormSigGenUnit::AdvEditPhaseNoiseBandwidthExit() {
  const TMethodLog log(Logger, "AdvEditPhaseNoiseBandwidthExit", entryText("AdvEditPhaseNoiseBandwidthExit"));
  const double value = read(AdvEditPhaseNoiseBandwidth);
  // Empty or unreadable text reads as 0 and is refused with zero and negative values. A refusal
  // does not touch the record, which keeps the last value set.
  if (value > 0) {
    SetPhaseNoiseBandwidth(value);
    return;
  }
  UiServices::Current().MessageBox("Phase Noise Bandwidth must be greater than 0!", "Value out of range",
                                   UiServices::mkError, UiServices::mbOK);
  // Focus is moved only to an edit that can take it, as the row may have been collapsed or
  // disabled by then.
  if (AdvEditPhaseNoiseBandwidth->isEnabled() && AdvEditPhaseNoiseBandwidth->isVisible())
    AdvEditPhaseNoiseBandwidth->setFocus();
}

// The range check is done in the unit the user typed, and scale is applied afterwards: 1.5 with a
// scale of 1000 reaches the setter as 1500. inForce is already in the setter's unit and is not
// scaled. It is a copy, so the setter may overwrite the record field it came from.
void TFormSigGenUnit::takeEntry(QLineEdit* edit, const GeneratorEntry& entry, double scale, double inForce,
                                void (TFormSigGenUnit::*set)(double)) {
  if (const std::optional<double> value = readGeneratorEntry(edit->text(), entry)) {
    (this->*set)(*value * scale);
    return;
  }
  UiServices::Current().MessageBox(generatorEntryRefusal(entry), "Value out of range", UiServices::mkError,
                                   UiServices::mbOK);
  (this->*set)(inForce);
  // Back into the edit, its text selected, so the next keys replace it.
  if (edit->isEnabled() && edit->isVisible()) {
    edit->setFocus();
    // Has to follow the setter call above, since setting the text drops any selection.
    edit->selectAll();
  }
}

// Calls Expand or Collapse even if the state is unchanged, so the constructor can use it to bring
// the panel, arrow and tooltip in line with a stored state.
void TFormSigGenUnit::SetExpanded(bool expanded) {
  const TMethodLog log(Logger, "SetExpanded", entryText("SetExpanded", expanded));
  if (expanded)
    Expand();
  else
    Collapse();
}

// Taken from the record, because Qt reports a child as not visible whenever its parent window is
// hidden, even if the row is expanded.
bool TFormSigGenUnit::GetExpanded() const { return settings_.Expanded; }

void TFormSigGenUnit::Expand() {
  const TMethodLog log(Logger, "Expand", entryText("Expand"));
  settings_.Expanded = true;
  PanelControls->setVisible(true);
  AdvGlowButtonOpenClose->setArrowType(Qt::UpArrow);
  AdvGlowButtonOpenClose->setToolTip("Click to hide the signal generator controls");
  // Called last, when the record and the panel already show the new state, so the receiver can
  // rely on GetExpanded() and on the panel's visibility setting.
  if (info_.ExpandCollapseCallback)
    info_.ExpandCollapseCallback(this);
}

void TFormSigGenUnit::Collapse() {
  const TMethodLog log(Logger, "Collapse", entryText("Collapse"));
  settings_.Expanded = false;
  PanelControls->setVisible(false);
  AdvGlowButtonOpenClose->setArrowType(Qt::DownArrow);
  AdvGlowButtonOpenClose->setToolTip("Click to show the signal generator controls");
  if (info_.ExpandCollapseCallback)
    info_.ExpandCollapseCallback(this);
}

// Shared by the arrow button's click and the double click on the caption strip.
void TFormSigGenUnit::CaptionDblClick() {
  const TMethodLog log(Logger, "CaptionDblClick", entryText("CaptionDblClick"));
  if (GetExpanded())
    Collapse();
  else
    Expand();
}

void TFormSigGenUnit::EnableNoiseParameters(bool state) {
  const TMethodLog log(Logger, "EnableNoiseParameters", entryText("EnableNoiseParameters", state));
  // Qt combines a widget's own enabled flag with its parent's. An edit disabled by itself would
  // stay disabled if the group box alone were enabled, so both are set together.
  AdvGroupBoxNoiseParameters->setEnabled(state);
  for (QLineEdit* edit : {AdvEditThermalSNR, AdvEditPhaseSNR, AdvEditPhaseNoiseBandwidth})
    edit->setEnabled(state);
}

void TFormSigGenUnit::SetGUIState(bool state) {
  const TMethodLog log(Logger, "SetGUIState", entryText("SetGUIState", state));
  // The waveform list and the open/close button are not in this list, so they stay usable; a
  // waveform picked meanwhile goes into the record and is read at the next Start.
  for (QWidget* control : std::initializer_list<QWidget*>{LabelCaptionFrequency, AdvEditFrequency, LabelFrequencyUnits,
                                                          HTMLCheckBoxCoherent, AdvEditAmplitude, AdvEditPhase,
                                                          HTMLCheckBoxNoise, LabelSGCaption, HTMLCheckBoxSigGenEnable})
    control->setEnabled(state);
  // The noise edits need both conditions: enabling the row while the noise box is unchecked leaves
  // them disabled.
  EnableNoiseParameters(state && HTMLCheckBoxNoise->isChecked());
}

// Maps a list index to the generator's own waveform type. The noise flag matters for index 0
// alone; the other shapes keep their type whether noise is on or off.
int TFormSigGenUnit::ConvertWaveformType(int index, bool noise) {
  switch (index) {
  case 0:
    return noise ? TSampledWaveformGenerator::wtSinePhaseNoise : TSampledWaveformGenerator::wtSine;
  case 2:
    return TSampledWaveformGenerator::wtSquare;
  case 3:
    return TSampledWaveformGenerator::wtTriangle;
  case 4:
    return TSampledWaveformGenerator::wtSawtoothDown;
  case 5:
    return TSampledWaveformGenerator::wtSawtoothUp;
  case 6:
    return TSampledWaveformGenerator::wtDC;
  // Index 1, " Sine X/X", lands here on purpose of its shape: the generator makes a plain sine,
  // and Start then runs applySinX on it.
  default:
    return TSampledWaveformGenerator::wtSine;
  }
}

bool TFormSigGenUnit::Start() {
  const TMethodLog log(Logger, "Start", entryText("Start"));
  try {
    // The frequency is read from the edit, because a snapped coherent value is not stored in the
    // record. Phase and amplitude come from the record, which is not cut to the edit's six
    // characters.
    generator_->setWaveformParameters(GetEnabledState(),
                                      ConvertWaveformType(settings_.WaveformType, HTMLCheckBoxNoise->isChecked()),
                                      info_.SamplingRate, GetFrequency(), settings_.Phase, settings_.Amplitude);
    generator_->setNoiseParameters(settings_.NoiseEnabled, settings_.ThermalNoiseSNR, settings_.PhaseNoiseSNR,
                                   settings_.PhaseNoiseBandwidth);
    // A generator switched off holds no block.
    if (GetEnabledState()) {
      // Works on the samples left after both parameter calls, and before dumpBlock, so the dump
      // holds the reshaped block.
      if (settings_.WaveformType == SinXIndex)
        applySinX();
      dumpBlock();
    }
  } catch (const Exception& e) {
    // An Exception from the generator, the reshaping or the dump ends up here as a message, and
    // the caller learns of it through false. Other exception types pass through to the caller.
    UiServices::Current().MessageBox(e.Message(), "", UiServices::mkInformation, UiServices::mbOK);
    return false;
  }
  return true;
}

// The entry line of an operation: its name and the unit's number, and for a
// switch its new state.
QString TFormSigGenUnit::entryText(const char* name) const { return QString::asprintf("%s, SG # %d", name, Number); }

QString TFormSigGenUnit::entryText(const char* name, bool state) const {
  return entryText(name) + (state ? QStringLiteral(", true") : QStringLiteral(", false"));
}

void TFormSigGenUnit::dumpBlock() const {
  const QString folder = numericDumpFolder();
  // Without a dump folder the file would land in whatever the current
  // directory is.
  if (!DumpNumericData || folder.isEmpty())
    return;
  // The unit number in the file name keeps the dumps of different rows apart.
  DumpRealArray(generator_->buffer(), generator_->samplesHeld(),
                MakeTimeStampedFileName(folder + QString::asprintf("SignalGenerator_%d_Cooked_Data.txt", Number),
                                        QStringLiteral("_"), true, true),
                false);
}

// Works on the generator's own block, whatever the panel's buffer size says,
// so a short block is never read past its end.
void TFormSigGenUnit::applySinX() {
  const int n = generator_->samplesHeld();
  double* x = generator_->buffer();
  // The copy is needed because each output uses the input one place earlier. In place, x[0] would
  // already be 0 when x[1] is computed, and that zero would spread through the whole block.
  const std::vector<double> in(x, x + n);
  // A block {a, b, c, d} becomes {0, a/1, b/2, 0}. Forcing index 0 to zero also avoids a division
  // by zero and a read before the start. One sample gives {0}, and an empty block is left alone.
  for (int i = 0; i < n; ++i)
    x[i] = (i == 0 || i == n - 1) ? 0.0 : in[static_cast<std::size_t>(i - 1)] / i;
}

void TFormSigGenUnit::SetFreqUnits() {
  const TMethodLog log(Logger, "SetFreqUnits", entryText("SetFreqUnits"));
  // Starts from the record in hertz, not from the text, which is still in the old unit: "1500"
  // typed as hertz would read as 1500000 Hz once the multiplier is 1000.
  showValue(AdvEditFrequency, settings_.Frequency / multiplier(), decimals());
  if (units_) {
    AdvEditFrequency->setToolTip("Enter frequency in " + units_->UnitName);
    // The accessible name repeats the tooltip, as numberEdit set it up, so a screen reader
    // announces the new unit too.
    AdvEditFrequency->setAccessibleName(AdvEditFrequency->toolTip());
    LabelFrequencyUnits->setText(units_->UnitAbbreviation);
  }
  UpdateCaptionFrequency();
}

void TFormSigGenUnit::UpdateCaptionFrequency() {
  const TMethodLog log(Logger, "UpdateCaptionFrequency", entryText("UpdateCaptionFrequency"));
  // Takes the frequency from the record, so callers that change it must store it before calling
  // this.
  LabelCaptionFrequency->setText(FormatFloatTrimmed(settings_.Frequency / multiplier(), decimals()) + " " +
                                 (units_ ? units_->UnitAbbreviation : QString("Hz")));
}
