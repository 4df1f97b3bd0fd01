/*
 * Keeps the settings shared by a bank of signal generators and turns them into sample blocks. The
 * constructor builds the controls, fills them from info_, and then makes the bank and one row for
 * each generator. The value setters write both a control and info_, so the two stay in step, and
 * Start copies info_ into the bank. It then starts the rows and sends the composite through the
 * two stages to the data link's input. The rows report back through two callbacks stored in info_,
 * which lead to a new layout or to a session signal.
 */
#include "kr5/siggen/TFormSigGenPanel.h"

#include "kr5/channels/ModuleLogger.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/Session.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/core/UiServices.h"
#include "kr5/siggen/GeneratorEntry.h"
#include "kr5/siggen/TCompositeWaveformQuantizer.h"
#include "kr5/siggen/TFormSigGenUnit.h"
#include "kr5/siggen/TSigGenInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The text is what the user sees; samples becomes the item data of the combo box, which
// GetBufferSize reads back and the file loader searches.
struct BufferSizeItem {
  const char* text;
  int samples;
};

// The position in this table is the BufferSizeIndex kept in info_, so the order must stay. Entry i
// holds 1024 shifted left by i samples: index 3 gives 8192 and index 11 gives 2097152.
const BufferSizeItem BufferSizes[TFormSigGenPanel::BufferSizeCount] = {
    {"1 K Samples", 1024},     {"2 K Samples", 2048},     {"4 K Samples", 4096},    {"8 K Samples", 8192},
    {"16 K Samples", 16384},   {"32 K Samples", 32768},   {"64 K Samples", 65536},  {"128 K Samples", 131072},
    {"256 K Samples", 262144}, {"512 K Samples", 524288}, {"1 M Samples", 1048576}, {"2 M Samples", 2097152},
};

// The edit is made without a parent; the layout it is put into hands it to the widget that owns
// the layout.
QLineEdit* rightAligned(const QString& hint) {
  auto* edit = new QLineEdit;
  edit->setAlignment(Qt::AlignRight);
  edit->setToolTip(hint);
  edit->setAccessibleName(hint);
  return edit;
}

} // namespace

// The order of the steps matters: the controls come before the setters that write to them, the
// buffer size before the bank that is sized by it, and the bank before the rows that point to its
// generators. Constructed turns true only at the end, so an earlier SetSelected does no more than
// note the data source.
TFormSigGenPanel::TFormSigGenPanel(TSigGenInfo& info, TFrequencyUnits* units, TSignalSourceState& source,
                                   kr::SampleInput& dataLinkInput, Session& session, Folders folders, QWidget* parent)
    : QWidget(parent), info_(info), units_(units), folders_(std::move(folders)), source_(source), session_(session) {
  Logger = ObtainModuleLogger("TFormSigGenPanel", "SigGen Control Panel Module", 0x48FFFF);
  const TMethodLog log(Logger, "TFormSigGenPanel constructor");
  createControls();
  // The setters also check and derive. An index out of range in info_ becomes 0, and BufferSize
  // and SampleWidth are worked out from the indices.
  SetBufferSize(info_.BufferSizeIndex);
  SetSampleWidth(info_.SampleWidthIndex);
  SetSamplingRate(info_.SamplingRate);
  SetQuantizationState(info_.QuantizationEnabled);
  // setChecked does not emit clicked, so the click handler stays silent and the coefficient group
  // is brought into line by the explicit call below.
  HTMLCheckBoxDistortion->setChecked(info_.DistortionEnabled);
  for (int i = 0; i < 6; ++i)
    SetDistortionCoefficient(i, info_.DistortionCoefficients[i]);
  SetDistortionControlState();

  bank_ = std::make_unique<TCompositeWaveformQuantizer>(info_.GeneratorCount, info_.BufferSize);
  // The panel owns the bank. info_ only borrows the pointer, and the destructor sets it back to
  // null.
  info_.Bank = bank_.get();
  // Both are set before the rows are made, so they are in place for a row that reports early.
  // LayoutReady is still false then, which holds back the layout.
  info_.ExpandCollapseCallback = [this](TFormSigGenUnit* row) { ExpandCollapseCallback(row); };
  info_.EnableChangedCallback = [this](TFormSigGenUnit* row) { EnableChangedCallback(row); };
  for (int i = 0; i < info_.GeneratorCount; ++i) {
    // The number given to a row counts from 1, while the settings and the object name count from
    // 0: the first row gets number 1, UnitSettings[0] and the name SigGen0.
    auto* row = new TFormSigGenUnit(&bank_->generator(i), i + 1, info_, info_.UnitSettings[i], units_, ScrollBox);
    row->setObjectName(QString::asprintf("SigGen%d", i));
    sectionsLayout_->addWidget(row);
    Units.push_back(row);
    sections_.push_back(row);
  }
  // The stretch takes up spare height, so the sections stay together at the top.
  sectionsLayout_->addStretch(1);
  // The scroll value is the index of the first section shown. With the settings and eight rows the
  // range is 0 to 8.
  ScrollBarSections->setRange(0, static_cast<int>(sections_.size()) - 1);
  info_.Units = Units;
  SLGenericRealCookedData.Output().Link(SLGenericRealDataDump.Input());
  SLGenericRealDataDump.Output().Link(dataLinkInput);
  // The handler gets the block only to look at it; the output buffer and the flag are left
  // untouched.
  SLGenericRealDataDump.OnProcessData = [this](const kr::RealBuffer& in, kr::RealBuffer&, bool&) {
    SLGenericRealDataDumpProcessData(in);
  };
  if (units_)
    units_->RegisterFreqUnitCallback(TFreqUnitsCallback::Bind<&TFormSigGenPanel::SetFreqUnits>(this));
  // From here on a row's report lays out the stack. The call with the first row makes the first
  // layout.
  LayoutReady = true;
  if (!Units.empty())
    ExpandCollapseCallback(Units.front());
  Constructed = true;
}

// info_ and units_ outlive the panel, so what points back into it is withdrawn here. The rows are
// deleted by hand because bank_ is a member and is destroyed before the QWidget base would get to
// delete its children.
TFormSigGenPanel::~TFormSigGenPanel() {
  if (units_)
    units_->UnRegisterFreqUnitCallback(TFreqUnitsCallback::Bind<&TFormSigGenPanel::SetFreqUnits>(this));
  // Both functions hold this, so they must not stay behind in info_.
  info_.ExpandCollapseCallback = nullptr;
  info_.EnableChangedCallback = nullptr;
  // The rows refer to the bank's generators: they go first.
  for (TFormSigGenUnit* row : Units)
    delete row;
  info_.Units.clear();
  info_.Bank = nullptr;
  ReleaseModuleLogger(Logger);
}

// Builds the widgets first and connects them last. The settings controls are connected by clicked,
// activated and editingFinished, which the setters' own setChecked, setCurrentIndex and setText
// calls do not emit, so a setter cannot set off its own handler.
void TFormSigGenPanel::createControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* title = new QHBoxLayout;
  RadioButtonSelect = new QRadioButton;
  RadioButtonSelect->setAutoExclusive(false);
  RadioButtonSelect->setToolTip("Select the signal generators as the signal source");
  RadioButtonSelect->setAccessibleName("Select the signal generators as the signal source");
  LabelSGPanelCaption = new QLabel("Signal Generators");
  LabelSGPanelCaption->setStyleSheet("font-weight: bold");
  LabelSGPanelCaption->installEventFilter(this);
  title->addWidget(RadioButtonSelect);
  title->addWidget(LabelSGPanelCaption, 1);
  layout->addLayout(title);
  createToolBar(layout);

  // The stack takes whatever height the panel has; its own height is not a
  // demand on the panel.
  ScrollBox = new QWidget;
  ScrollBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  // The filter lets the panel see the stack being resized, when a different number of sections may
  // fit.
  ScrollBox->installEventFilter(this);
  sectionsLayout_ = new QVBoxLayout(ScrollBox);
  sectionsLayout_->setContentsMargins(0, 0, 0, 0);
  sectionsLayout_->setSpacing(1);
  QWidget* settings = createSettings();
  sectionsLayout_->addWidget(settings);
  // The settings are section 0 and the constructor appends the rows, so a row's place in sections_
  // is its place in Units plus one.
  sections_.push_back(settings);
  ScrollBarSections = new QScrollBar(Qt::Vertical);
  ScrollBarSections->setSingleStep(1);
  auto* stack = new QHBoxLayout;
  stack->addWidget(ScrollBox, 1);
  stack->addWidget(ScrollBarSections);
  layout->addLayout(stack, 1);

  // This signal also comes when the value is changed from code. layoutSections reads the value but
  // does not set it, so the two cannot chase each other.
  connect(ScrollBarSections, &QScrollBar::valueChanged, this, [this] { layoutSections(); });

  connect(RadioButtonSelect, &QRadioButton::clicked, this, [this] { SetSelected(true); });
  connect(AdvEditSamplingRate, &QLineEdit::editingFinished, this, &TFormSigGenPanel::takeSamplingRate);
  connect(AdvOfficeComboBoxResolution, &QComboBox::activated, this, [this](int index) { SetSampleWidth(index); });
  connect(ComboBoxBufferSize, &QComboBox::activated, this, [this](int index) { SetBufferSize(index); });
  connect(HTMLCheckBoxDistortion, &QCheckBox::clicked, this, [this](bool on) {
    // Only info_ and the group's enabled state change at once; the bank takes the flag over at the
    // next Start.
    info_.DistortionEnabled = on;
    SetDistortionControlState();
  });
  connect(HTMLCheckBoxQuantization, &QCheckBox::clicked, this, [this](bool on) {
    const TMethodLog log(Logger, "CheckBoxQuantizeEnableClick");
    if (on != info_.QuantizationEnabled)
      SetQuantizationState(on);
  });
  for (int i = 0; i < 6; ++i)
    connect(AdvEditDistortionCoefficient[i], &QLineEdit::editingFinished, this, [this, i] {
      bool ok = false;
      // The C locale reads a point as the decimal mark whatever the system language is. Commas are
      // group separators here: "1,234.5000" is read as 1234.5. Text that is no number leaves the
      // stored coefficient as it was.
      const double value = QLocale::c().toDouble(AdvEditDistortionCoefficient[i]->text().remove(','), &ok);
      if (ok)
        SetDistortionCoefficient(i, value);
    });
  const std::pair<QRadioButton*, int> unitButtons[] = {{RadioButtonKilohertz, TFrequencyUnits::fuKilohertz},
                                                       {RadioButtonMegahertz, TFrequencyUnits::fuMegahertz},
                                                       {RadioButtonGigahertz, TFrequencyUnits::fuGigahertz}};
  // A click only passes the unit code on; the buttons and the rate text are brought up to date in
  // SetFreqUnits, which is registered with units_. The code is copied into chosen because a
  // structured binding cannot be captured directly before C++20.
  for (const auto& [button, code] : unitButtons)
    connect(button, &QRadioButton::clicked, this, [this, chosen = code] {
      if (units_)
        units_->SetFreqUnits(chosen);
    });
}

// The box is returned without a parent. The caller adds it to the stack's layout, which gives it
// one.
QWidget* TFormSigGenPanel::createSettings() {
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  AdvEditSamplingRate = rightAligned("Enter sampling rate in Hertz.");
  AdvEditSamplingRate->setMaxLength(17);
  LabelFreqUnits = new QLabel("Hz");
  grid->addWidget(new QLabel("Sampling Rate:"), 0, 0);
  grid->addWidget(AdvEditSamplingRate, 0, 1);
  grid->addWidget(LabelFreqUnits, 0, 2);
  auto* unitRow = new QHBoxLayout;
  RadioButtonKilohertz = new QRadioButton("KHz");
  RadioButtonKilohertz->setToolTip("Frequncys are entered in kilohertz");
  RadioButtonMegahertz = new QRadioButton("MHz");
  RadioButtonMegahertz->setToolTip("Frequncys are entered in megahertz");
  RadioButtonGigahertz = new QRadioButton("GHz");
  RadioButtonGigahertz->setToolTip("Frequncys are entered in gigahertz");
  for (QRadioButton* b : {RadioButtonKilohertz, RadioButtonMegahertz, RadioButtonGigahertz})
    unitRow->addWidget(b);
  grid->addLayout(unitRow, 1, 0, 1, 3);
  AdvOfficeComboBoxResolution = new QComboBox;
  // Index i stands for i + 8 bits, so the list runs from 8 Bits at index 0 to 20 Bits at index 12.
  // SetSampleWidth and GetSampleWidth rely on the same offset.
  for (int i = 0; i < ResolutionCount; ++i)
    AdvOfficeComboBoxResolution->addItem(QString::asprintf("%d Bits", i + 8));
  AdvOfficeComboBoxResolution->setToolTip("Select the sample width in bits (sets for all sig gens)");
  grid->addWidget(new QLabel("Resolution:"), 2, 0);
  grid->addWidget(AdvOfficeComboBoxResolution, 2, 1, 1, 2);
  ComboBoxBufferSize = new QComboBox;
  for (const BufferSizeItem& item : BufferSizes)
    ComboBoxBufferSize->addItem(item.text, item.samples);
  ComboBoxBufferSize->setToolTip("Select the signal buffer size in samples (sets for all sig gens)");
  grid->addWidget(new QLabel("Buffer Size:"), 3, 0);
  grid->addWidget(ComboBoxBufferSize, 3, 1, 1, 2);
  HTMLCheckBoxDistortion = new QCheckBox("Distortion:");
  HTMLCheckBoxDistortion->setToolTip("Check to enable distortion (applies to all signal generators)");
  grid->addWidget(HTMLCheckBoxDistortion, 4, 0, 1, 3);
  // The coefficients share one container, so that enabling or disabling it covers all six edits at
  // once.
  AdvGroupBoxNoiseDistortion = new QWidget;
  auto* coefficients = new QGridLayout(AdvGroupBoxNoiseDistortion);
  coefficients->setContentsMargins(0, 0, 0, 0);
  coefficients->addWidget(new QLabel("[ Distortion Coefficients ]"), 0, 0, 1, 4);
  for (int i = 0; i < 6; ++i) {
    AdvEditDistortionCoefficient[i] = rightAligned("Enter distortion coefficient 1");
    // Two pairs of label and edit stand in each row under the heading. For a3 the row is 1 + 3 / 2
    // = 2, the label's column is 2 and the edit's column is 3.
    coefficients->addWidget(new QLabel(QString::asprintf("a%d:", i)), 1 + i / 2, (i % 2) * 2);
    coefficients->addWidget(AdvEditDistortionCoefficient[i], 1 + i / 2, (i % 2) * 2 + 1);
  }
  auto* formula = new QLabel("(y = a0+a1*x+ a2*x^2+ a3*x^3+ a4*x^4+ a5*x^5)");
  formula->setWordWrap(true);
  coefficients->addWidget(formula, 4, 0, 1, 4);
  grid->addWidget(AdvGroupBoxNoiseDistortion, 5, 0, 1, 3);
  HTMLCheckBoxQuantization = new QCheckBox("Quantization:");
  HTMLCheckBoxQuantization->setToolTip("Check to enable quantization (applies to all signal generators)");
  grid->addWidget(HTMLCheckBoxQuantization, 6, 0, 1, 3);
  return box;
}

// Hertz per displayed unit. Without a units object the edit is in plain hertz, with a multiplier
// of 1 and no decimals.
double TFormSigGenPanel::unitMultiplier() const { return units_ ? units_->Multiplier : 1.0; }

// Where the multiplier is 10 to this exponent, the last decimal is worth one hertz: with exponent
// 3, a rate of 1500 Hz shows as 1.500.
int TFormSigGenPanel::unitDecimals() const { return units_ ? static_cast<int>(units_->Exponent) : 0; }

// Shows the same rate in another unit. Only the text, its hint and the label change;
// info_.SamplingRate is left alone.
void TFormSigGenPanel::SetFreqUnits() {
  const TMethodLog log(Logger, "SetFreqUnits");
  if (!units_)
    return;
  RadioButtonKilohertz->setChecked(units_->CurrentUnit == TFrequencyUnits::fuKilohertz);
  RadioButtonMegahertz->setChecked(units_->CurrentUnit == TFrequencyUnits::fuMegahertz);
  RadioButtonGigahertz->setChecked(units_->CurrentUnit == TFrequencyUnits::fuGigahertz);
  // UnitMultiplier is negative until a rate or a unit has been set. There is no former unit then,
  // so the text counts as being in the new one.
  if (UnitMultiplier < 0)
    UnitMultiplier = units_->Multiplier;
  // The edit is named by its hint: both say the unit it takes.
  AdvEditSamplingRate->setToolTip("Enter sampling rate in " + units_->UnitName + ".");
  AdvEditSamplingRate->setAccessibleName(AdvEditSamplingRate->toolTip());
  LabelFreqUnits->setText(units_->UnitAbbreviation);
  // The text must be read while UnitMultiplier still belongs to the old unit. Going from a
  // multiplier of 1000 to 1000000, the text 1000 is read as 1000000 Hz and rewritten as 1; with
  // the new multiplier set first it would stay 1000 and mean a thousand times the rate.
  const double hertz = GetSamplingRate();
  UnitMultiplier = units_->Multiplier;
  AdvEditSamplingRate->setText(QString::number(hertz / UnitMultiplier, 'f', unitDecimals()));
}

// Takes hertz whatever unit is shown. info_ keeps the full value and the edit a rounded one, and
// UnitMultiplier records which unit the text is in.
void TFormSigGenPanel::SetSamplingRate(double hertz) {
  const TMethodLog log(Logger, "SetSamplingRate");
  info_.SamplingRate = hertz;
  UnitMultiplier = unitMultiplier();
  AdvEditSamplingRate->setText(QString::number(hertz / UnitMultiplier, 'f', unitDecimals()));
}

// Reads the text in the unit it was shown in. The entry made from the unit label serves both the
// reading and the wording of the refusal, so the two agree.
void TFormSigGenPanel::takeSamplingRate() {
  const double multiplier = UnitMultiplier > 0 ? UnitMultiplier : 1.0;
  const GeneratorEntry entry = samplingRateEntry(LabelFreqUnits->text());
  const std::optional<double> typed = readGeneratorEntry(AdvEditSamplingRate->text(), entry);
  // A rate that only overflows in hertz is no number either.
  if (typed && std::isfinite(*typed * multiplier)) {
    SetSamplingRate(*typed * multiplier);
    return;
  }
  UiServices::Current().MessageBox(generatorEntryRefusal(entry), "Value out of range", UiServices::mkError,
                                   UiServices::mbOK);
  // The rate in force stays and is shown again, its text selected.
  SetSamplingRate(info_.SamplingRate);
  // editingFinished also comes when the edit loses the focus, so the focus may have to be brought
  // back. An edit that is hidden or disabled is left alone.
  if (AdvEditSamplingRate->isEnabled() && AdvEditSamplingRate->isVisible()) {
    AdvEditSamplingRate->setFocus();
    AdvEditSamplingRate->selectAll();
  }
}

// Reads the text and not info_, so the result carries the rounding of the display: 1234567.8 Hz
// shown with multiplier 1000000 and six decimals is 1.234568 and comes back as 1234568. Text that
// is no number gives 0.
double TFormSigGenPanel::GetSamplingRate() const {
  return QLocale::c().toDouble(AdvEditSamplingRate->text()) * (UnitMultiplier > 0 ? UnitMultiplier : 1.0);
}

// An index outside 0 to 12 becomes 0, which is 8 bits, so that index, combo box and width agree.
// Index 6 gives 14 bits.
void TFormSigGenPanel::SetSampleWidth(int index) {
  const TMethodLog log(Logger, "SetSampleWidth");
  info_.SampleWidthIndex = index >= 0 && index < ResolutionCount ? index : 0;
  AdvOfficeComboBoxResolution->setCurrentIndex(info_.SampleWidthIndex);
  info_.SampleWidth = info_.SampleWidthIndex + 8;
}

int TFormSigGenPanel::GetSampleWidth() const { return AdvOfficeComboBoxResolution->currentIndex() + 8; }

// An index outside the table becomes 0, which is 1024 samples. The bank is not touched here but
// resized in Start, which is why the constructor can call this before the bank exists.
void TFormSigGenPanel::SetBufferSize(int index) {
  const TMethodLog log(Logger, "SetBufferSize");
  info_.BufferSizeIndex = index >= 0 && index < BufferSizeCount ? index : 0;
  ComboBoxBufferSize->setCurrentIndex(info_.BufferSizeIndex);
  info_.BufferSize = BufferSizes[info_.BufferSizeIndex].samples;
}

int TFormSigGenPanel::GetBufferSize() const { return ComboBoxBufferSize->currentData().toInt(); }

void TFormSigGenPanel::SetQuantizationState(bool state) {
  const TMethodLog log(Logger, "SetQuantizationState");
  HTMLCheckBoxQuantization->setChecked(state);
  info_.QuantizationEnabled = state;
}

bool TFormSigGenPanel::GetQuantizationState() const { return HTMLCheckBoxQuantization->isChecked(); }

// index must be 0 to 5, since it goes straight into both arrays. The edit shows four decimals,
// while info_ keeps the value unrounded.
void TFormSigGenPanel::SetDistortionCoefficient(int index, double value) {
  const TMethodLog log(Logger, "SetDistortionCoefficient");
  QLocale locale = QLocale::c();
  // The C locale leaves out group separators unless told otherwise. With the default options
  // 1234.5 shows as 1,234.5000.
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  AdvEditDistortionCoefficient[index]->setText(locale.toString(value, 'f', 4));
  info_.DistortionCoefficients[index] = value;
}

// Follows the flag in info_ and not the check box, so callers set the flag first.
void TFormSigGenPanel::SetDistortionControlState() {
  const TMethodLog log(Logger, "SetDistortionControlState");
  AdvGroupBoxNoiseDistortion->setEnabled(info_.DistortionEnabled);
}

int TFormSigGenPanel::GetEnabledSGCount() const {
  int count = 0;
  for (const TFormSigGenUnit* row : Units)
    count += row->GetEnabledState() ? 1 : 0;
  return count;
}

// The bank must have the shared settings before a row starts, and the rows must have started
// before the composite is updated. An exception from the bank or a refusal by a row ends the call
// before anything is sent.
bool TFormSigGenPanel::Start() {
  const TMethodLog log(Logger, "Start");
  const TSetCursor busy;
  // Set before anything can fail, so the source stays ssSigGen even when false is returned.
  source_.DataSource = ssSigGen;
  try {
    for (int i = 0; i < 6; ++i)
      bank_->coefficients[i] = info_.DistortionCoefficients[i];
    bank_->setParameters(true, info_.SamplingRate, info_.SampleWidth, false);
    // The block sent below is info_.BufferSize samples long, so the bank must have that size
    // before the rows run.
    if (bank_->bufferSize() != info_.BufferSize)
      bank_->setBufferSize(info_.BufferSize);
    bank_->setDistortion(info_.DistortionEnabled, bank_->coefficients);
    bank_->setQuantization(info_.QuantizationEnabled, false);
  } catch (const std::exception& e) {
    UiServices::Current().MessageBox(QString::fromStdString(e.what()), "", UiServices::mkError, UiServices::mbOK);
    return generationFailed();
  }
  // A row that cannot generate has said why; the rows after it would only
  // say so again on the next block.
  for (TFormSigGenUnit* row : Units)
    if (!row->Start())
      return generationFailed();
  bank_->updateComposite(false);
  // The rate travels with the start command, so that goes out ahead of the samples.
  SLGenericRealCookedData.SendStartCommand(info_.SamplingRate);
  SLGenericRealCookedData.SendData(kr::RealBuffer(bank_->composite(), static_cast<std::size_t>(info_.BufferSize)));
  SLGenericRealCookedData.SendStopCommand();
  return true;
}

// No block is sent that lacks a generator the user switched on, and a
// continuous run ends here rather than repeating the message block by block.
bool TFormSigGenPanel::generationFailed() {
  emit session_.continuousCaptureEnded();
  return false;
}

// The two long branches run only when the state changes. A repeated call with the same value just
// sets the source, if selected, and the enabled state again.
void TFormSigGenPanel::SetSelected(bool selected) {
  const TMethodLog log(Logger, "SetSelected");
  if (selected)
    source_.DataSource = ssSigGen;
  if (!Constructed)
    return;
  if (selected && !SelectedAsSource) {
    SelectedAsSource = true;
    // Rate and width are read back from the controls, so info_ starts from what the user sees.
    info_.SamplingRate = GetSamplingRate();
    info_.SampleWidthIndex = AdvOfficeComboBoxResolution->currentIndex();
    info_.SampleWidth = info_.SampleWidthIndex + 8;
    emit session_.plotsClearRequested();
    bool anyEnabled = false;
    // Each row is reported anew, so listeners get the count of enabled generators even when no row
    // has changed.
    for (TFormSigGenUnit* row : Units) {
      EnableChangedCallback(row);
      anyEnabled = anyEnabled || row->GetEnabledState();
    }
    // With no generator switched on there would be no signal to show, so the first row is switched
    // on and opened.
    if (!anyEnabled && !Units.empty()) {
      Units.front()->SetEnabledState(true);
      Units.front()->SetExpanded(true);
    }
    RadioButtonSelect->setChecked(true);
    if (Logger)
      Logger->InfoFmt("SigGenPanel is %sselected", "");
    // The whole bank counts as one channel. This is set before the signal goes out, so that
    // listeners already find it.
    source_.AcquiredChannels = 1;
    emit session_.signalSourceChanged(ssSigGen);
  } else if (!selected && SelectedAsSource) {
    RadioButtonSelect->setChecked(false);
    SelectedAsSource = false;
    if (Logger)
      Logger->InfoFmt("SigGenPanel is %sselected", "not ");
  }
  SetEnabled(selected);
}

// Changes what the user can operate, not the settings. The select button and the caption keep
// working, as they are the way to select a disabled panel again.
void TFormSigGenPanel::SetEnabled(bool enabled) {
  const TMethodLog log(Logger, "SetEnabled");
  for (TFormSigGenUnit* row : Units)
    row->SetGUIState(enabled);
  for (QAction* action : {ActionHideAll, ActionShowAll, ActionSave, ActionLoad, ActionEdit})
    action->setEnabled(enabled);
  for (QWidget* control : std::initializer_list<QWidget*>{
           AdvEditSamplingRate, LabelFreqUnits, RadioButtonKilohertz, RadioButtonMegahertz, RadioButtonGigahertz,
           AdvOfficeComboBoxResolution, ComboBoxBufferSize, HTMLCheckBoxDistortion})
    control->setEnabled(enabled);
  // Enabled, the caption takes the interface style's text colour.
  LabelSGPanelCaption->setStyleSheet(enabled ? "font-weight: bold" : "font-weight: bold; color: #808080");
  SetDistortionControlState();
}

// The row does not matter, because a change in one moves the sections below it. While LayoutReady
// is false, reports are ignored.
void TFormSigGenPanel::ExpandCollapseCallback(TFormSigGenUnit*) {
  const TMethodLog log(Logger, "ExpandCollapseCallback");
  if (LayoutReady)
    layoutSections();
}

// A click on the caption selects the bank, as its radio button does.
bool TFormSigGenPanel::eventFilter(QObject* watched, QEvent* event) {
  // Events are only observed here and still reach their widgets. Another height may let more or
  // fewer sections fit.
  if (watched == ScrollBox && event->type() == QEvent::Resize)
    layoutSections();
  if (watched == LabelSGPanelCaption && event->type() == QEvent::MouseButtonRelease)
    SetSelected(true);
  return QWidget::eventFilter(watched, event);
}

// Shows the sections from the scroll bar's position on while they fit the
// stack's height (the first of them always), hides the others and shows the
// scroll bar while any section is hidden. The stack is as wide as its widest
// section, shown or not.
void TFormSigGenPanel::layoutSections() {
  const int width = ScrollBox->width();
  const int first = ScrollBarSections->value();
  int used = 0;
  int widest = 0;
  int shown = 0;
  bool full = false;
  // Example: first is 1, the stack is 300 high, the spacing is 1 and each section from there is
  // 120 high. The sums are 120, 241 and 362, so sections 1 and 2 show, and section 3 sets full.
  for (int i = 0; i < static_cast<int>(sections_.size()); ++i) {
    QWidget* section = sections_[static_cast<std::size_t>(i)];
    widest = std::max(widest, section->sizeHint().width());
    // Wrapped text needs more height in a narrow panel, so such a section is asked for its height
    // at the present width.
    const int height = section->hasHeightForWidth() ? section->heightForWidth(width) : section->sizeHint().height();
    const int needed = used + (shown > 0 ? sectionsLayout_->spacing() : 0) + height;
    const bool show = i >= first && !full && (shown == 0 || needed <= ScrollBox->height());
    // Once a section has not fitted, later ones stay hidden even if they are small enough, so the
    // sections shown follow each other without a gap.
    full = full || (i >= first && !show);
    if (show) {
      used = needed;
      ++shown;
    }
    section->setVisible(show);
  }
  ScrollBox->setMinimumWidth(widest);
  // A page is the number of sections now shown, and at least 1 so that paging still moves.
  ScrollBarSections->setPageStep(std::max(shown, 1));
  // The bar also stays when all the rest fits but sections are hidden above; without it the user
  // could not scroll back to them.
  ScrollBarSections->setVisible(first > 0 || full);
}

// A null row only leaves out the log entry. The count is taken afresh from the rows, so there is
// no running total to keep right.
void TFormSigGenPanel::EnableChangedCallback(TFormSigGenUnit* row) {
  const TMethodLog log(Logger, "EnableChangedCallback");
  if (Logger && row)
    Logger->InfoFmt(row->GetEnabledState() ? "SigGen # %d enabled" : "SigGen # %d disabled", row->Number);
  emit session_.generatorEnableChanged(GetEnabledSGCount());
}

// Runs for a block passing the tap, and writes a file only while DumpNumericData is on.
void TFormSigGenPanel::SLGenericRealDataDumpProcessData(const kr::RealBuffer& block) {
  const TMethodLog log(Logger, "SLGenericRealDataDumpProcessData");
  const QString folder = numericDumpFolder();
  // Without a dump folder the file would land in whatever the current
  // directory is.
  if (!DumpNumericData || folder.isEmpty())
    return;
  DumpChannelData(block,
                  MakeTimeStampedFileName(folder + QStringLiteral("SignalGeneratorPanel_Cooked_Data.txt"),
                                          QStringLiteral("_"), true, true),
                  false);
}

// Expands the rows with one layout instead of one for each row. The first row goes last and is not
// asked for its state, so that its report comes when LayoutReady is true again.
void TFormSigGenPanel::ActionShowAllExecute() {
  const TMethodLog log(Logger, "ActionShowAllExecute");
  LayoutReady = false;
  for (std::size_t i = 1; i < Units.size(); ++i)
    if (!Units[i]->GetExpanded())
      Units[i]->Expand();
  LayoutReady = true;
  if (!Units.empty())
    Units.front()->Expand();
}

// Works as ActionShowAllExecute does: the later rows collapse with the layout held back, the first
// one after it is released.
void TFormSigGenPanel::ActionHideAllExecute() {
  const TMethodLog log(Logger, "ActionHideAllExecute");
  LayoutReady = false;
  for (std::size_t i = 1; i < Units.size(); ++i)
    if (Units[i]->GetExpanded())
      Units[i]->Collapse();
  LayoutReady = true;
  if (!Units.empty())
    Units.front()->Collapse();
}
