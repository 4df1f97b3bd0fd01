/*
 * Calculates where an input frequency and its harmonics land for a sampling rate, and lists them
 * in a tree. Both inputs are held in hertz: typing reaches them through editChanged, and
 * SetFreqUnits rewrites the edits from them when the unit changes, with writingEdits_ keeping the
 * two paths apart. The button checks the input against the Nyquist limit, has the frequencies
 * calculated and passes them to DisplayHarmonicMap. The constructor loads inputs, unit and window
 * geometry from the settings, and the destructor stores them again.
 */
#include "kr5/readouts/TFormHarmonicMap.h"

#include "kr5/analysis/AliasedHarmonics.h"
#include "kr5/readouts/ReadoutWidgets.h"
#include "kr5/readouts/THarmonicMapSettings.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TFormHarmonicMap* FormHarmonicMap = nullptr;

namespace {

// Used as both minimum and maximum width, so the user can change the window's height only.
constexpr int kFormWidth = 291;
constexpr int kFormMinHeight = 504;

// How a frequency is shown: the hertz in one unit, and the decimals needed to resolve a single
// hertz. In MHz, 1 Hz is 0.000001, hence 6.
struct Unit {
  double multiplier;
  int decimals;
};
// An input as typed: no thousands separators, no trailing zeros.
QString editText(double value, int decimals) {
  // The 'f' format keeps large values out of exponent notation. With 6 decimals, 2.5 starts as
  // 2.500000 and ends as 2.5.
  QString text = QString::number(value, 'f', decimals);
  // Zeros may go only when there is a decimal point; without this test, 100 formatted with no
  // decimals would shrink to 1.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    // A whole number has lost all its decimals by now: 100.000000 has become 100. and still has to
    // drop the point.
    if (text.endsWith(QLatin1Char('.')))
      text.chop(1);
  }
  return text;
}

// Indexed by unit number: 0 is plain hertz, which has no radio button, and 1 to 3 are the ids of
// the KHz, MHz and GHz buttons. Reordering the entries would change the meaning of the stored
// FrequencyUnits.
constexpr Unit kUnits[] = {{1.0, 0}, {1000.0, 3}, {1000000.0, 6}, {1000000000.0, 9}};

} // namespace

TFormHarmonicMap::TFormHarmonicMap(THarmonicMapSettings& settings, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), settings_(settings) {
  Logger = ObtainModuleLogger("TFormHarmonicMap", "Harmonic Map Module", 0xA494FE);
  const TMethodLog log(Logger, "TFormHarmonicMap constructor");
  setObjectName(QStringLiteral("FormHarmonicMap"));
  setWindowTitle(QStringLiteral("Harmonic Map"));
  setMinimumSize(kFormWidth, kFormMinHeight);
  setMaximumWidth(kFormWidth);

  auto* inputs = new QGridLayout;
  AdvEditSamplingRate = MakeNumberEdit(this, "AdvEditSamplingRate", QStringLiteral("Sampling Rate:"));
  SetHint(AdvEditSamplingRate, QStringLiteral("Enter the sampling rate used to calculate the harmonic map"));
  AdvEditInputFrequency = MakeNumberEdit(this, "AdvEditInputFrequency", QStringLiteral("Input Frequency:"));
  SetHint(AdvEditInputFrequency, QStringLiteral("Enter the input frequency used to calculate the harmonic map"));
  AdvSpinEditNumberHarmonics = new QSpinBox(this);
  AdvSpinEditNumberHarmonics->setObjectName(QStringLiteral("AdvSpinEditNumberHarmonics"));
  AdvSpinEditNumberHarmonics->setAccessibleName(QStringLiteral("Number of harmonics:"));
  AdvSpinEditNumberHarmonics->setRange(1, 50);
  SetHint(AdvSpinEditNumberHarmonics, QStringLiteral("Enter the number of harmonics to calculate"));
  inputs->addWidget(MakeLabel(this, "", QStringLiteral("Sampling Rate:")), 0, 0);
  inputs->addWidget(AdvEditSamplingRate, 0, 1);
  inputs->addWidget(MakeLabel(this, "", QStringLiteral("Input Frequency:")), 1, 0);
  inputs->addWidget(AdvEditInputFrequency, 1, 1);
  inputs->addWidget(MakeLabel(this, "", QStringLiteral("Number of harmonics:")), 2, 0);
  inputs->addWidget(AdvSpinEditNumberHarmonics, 2, 1);

  RadioButtonKilohertz = MakeRadioButton(this, "RadioButtonKilohertz", QStringLiteral("KHz"),
                                         QStringLiteral("Check to display frequencies in Kilohertz"));
  RadioButtonMegahertz = MakeRadioButton(this, "RadioButtonMegahertz", QStringLiteral("MHz"),
                                         QStringLiteral("Check to display frequencies in Megahertz"));
  RadioButtonGigahertz = MakeRadioButton(this, "RadioButtonGigahertz", QStringLiteral("GHz"),
                                         QStringLiteral("Check to display frequencies in Gigahertz"));
  auto* unitGroup = new QButtonGroup(this);
  auto* units = new QHBoxLayout;
  // The ids count from 1 in the order of the list below, so that a clicked id can go straight to
  // SetFreqUnits as an index into kUnits.
  int tag = 1;
  for (QRadioButton* radio : {RadioButtonKilohertz, RadioButtonMegahertz, RadioButtonGigahertz}) {
    unitGroup->addButton(radio, tag++);
    units->addWidget(radio);
  }
  // The choice that stands unless the stored unit is 1 or 3; it matches the initial values of
  // UnitMultiplier and UnitDecimals.
  RadioButtonMegahertz->setChecked(true);
  AdvGlowButtonCalculate = MakeButton(this, "AdvGlowButtonCalculate", QStringLiteral("Calculate  "),
                                      QStringLiteral("Calculate the harmonic map"));
  units->addWidget(AdvGlowButtonCalculate);

  AdvOutlookList = new QTreeWidget(this);
  AdvOutlookList->setObjectName(QStringLiteral("AdvOutlookList"));
  AdvOutlookList->setSelectionMode(QAbstractItemView::NoSelection);
  AdvOutlookList->setRootIsDecorated(false);
  AdvOutlookList->setHeaderLabels({QStringLiteral("  Harmonic"), QStringLiteral("  Frequency (Hz)")});
  AdvOutlookList->headerItem()->setToolTip(0, QStringLiteral("Harmonic"));
  AdvOutlookList->headerItem()->setToolTip(1, QStringLiteral("Harmonic frequency"));
  AdvOutlookList->header()->setFixedHeight(25);
  AdvOutlookList->setColumnWidth(0, 100);
  AdvOutlookList->setColumnWidth(1, 150);
  AdvOutlookList->setFont(QFont(QStringLiteral("Liberation Mono")));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(inputs);
  layout->addLayout(units);
  layout->addWidget(AdvOutlookList, 1);

  // textChanged also fires when the program calls setText, not just on typing, which is why
  // editChanged has to look at writingEdits_.
  connect(AdvEditSamplingRate, &QLineEdit::textChanged, this,
          [this] { editChanged(AdvEditSamplingRate, SamplingRate); });
  connect(AdvEditInputFrequency, &QLineEdit::textChanged, this,
          [this] { editChanged(AdvEditInputFrequency, InputFrequency); });
  // idClicked comes only from a user's click. Checking a radio from code, as the constructor does
  // further down, does not switch the unit, so SetFreqUnits is called there explicitly.
  connect(unitGroup, &QButtonGroup::idClicked, this, [this](int id) { SetFreqUnits(id); });
  connect(AdvGlowButtonCalculate, &QPushButton::clicked, this, [this] { AdvGlowButtonCalculateClick(); });

  move(settings_.Left, settings_.Top);
  resize(settings_.Width, settings_.Height);
  // Both hertz values must be in place before SetFreqUnits below, which fills the edits from them.
  SamplingRate = settings_.SamplingRate;
  InputFrequency = settings_.InputFrequency;
  AdvSpinEditNumberHarmonics->setValue(settings_.HarmonicCount);
  const int unit = settings_.FrequencyUnits;
  if (unit == 1)
    RadioButtonKilohertz->setChecked(true);
  else if (unit == 3)
    RadioButtonGigahertz->setChecked(true);
  SetFreqUnits(unit);
}

TFormHarmonicMap::~TFormHarmonicMap() {
  {
    // The inner block ends this log entry before the logger it uses is released below.
    const TMethodLog log(Logger, "TFormHarmonicMap destructor");
    // For a window, x and y include the frame while width and height leave it out. The
    // constructor's move and resize count the same way, so the geometry does not creep from one
    // run to the next.
    settings_.Top = y();
    settings_.Left = x();
    settings_.Height = height();
    settings_.Width = width();
    // The hertz values are stored rather than the edits' text, so neither the unit shown nor an
    // invalid entry affects them.
    settings_.SamplingRate = SamplingRate;
    settings_.InputFrequency = InputFrequency;
    settings_.HarmonicCount = AdvSpinEditNumberHarmonics->value();
    settings_.FrequencyUnits = RadioButtonKilohertz->isChecked() ? 1 : RadioButtonMegahertz->isChecked() ? 2 : 3;
  }
  ReleaseModuleLogger(Logger);
}

// Changes how the inputs are shown, not their values: 100,000,000 Hz reads 100 in MHz and 0.1 in
// GHz. A number outside kUnits keeps the present multiplier and decimals, and the edits are still
// rewritten.
void TFormHarmonicMap::SetFreqUnits(int unit) {
  const TMethodLog log(Logger, "SetFreqUnits");
  if (unit >= 0 && unit < static_cast<int>(std::size(kUnits))) {
    UnitMultiplier = kUnits[unit].multiplier;
    UnitDecimals = kUnits[unit].decimals;
  }
  // The edits show the stored hertz in the new unit; storing their text back
  // would round the inputs to the decimals of the unit shown before.
  writingEdits_ = true;
  AdvEditSamplingRate->setText(editText(SamplingRate / UnitMultiplier, UnitDecimals));
  AdvEditInputFrequency->setText(editText(InputFrequency / UnitMultiplier, UnitDecimals));
  writingEdits_ = false;
}

// Turns typed text into hertz: 2.5 while MHz is shown stores 2,500,000. The method can be const
// because the field it changes arrives as a reference from the constructor's lambdas.
void TFormHarmonicMap::editChanged(const QLineEdit* edit, double& stored) const {
  if (writingEdits_)
    return;
  bool ok = false;
  const double value = EditValue(edit, &ok);
  // Text that is no number leaves the last valid value in force.
  if (ok)
    stored = value * UnitMultiplier;
}

void TFormHarmonicMap::AdvGlowButtonCalculateClick() {
  const TMethodLog log(Logger, "AdvGlowButtonCalculateClick");
  // The comparison is strict, so an input at exactly half the sampling rate is turned away too: at
  // 100 MHz, 50 MHz gets the message and 49.9 MHz is calculated. The list keeps its previous rows
  // after a refusal.
  if (2.0 * InputFrequency < SamplingRate) {
    std::vector<double> aliased;
    GetAliasedHarmonics(SamplingRate, InputFrequency, AdvSpinEditNumberHarmonics->value(), aliased);
    DisplayHarmonicMap(aliased);
  } else {
    UiServices::Current().MessageBox(QStringLiteral("Input Frequency exceeds the Nyquist limit."),
                                     QGuiApplication::applicationDisplayName(), UiServices::mkInformation,
                                     UiServices::mbOK);
  }
}

// Works in two passes, because the padding of the first row depends on the longest text of them
// all. An empty vector leaves just the group row.
void TFormHarmonicMap::DisplayHarmonicMap(const std::vector<double>& frequencies) {
  const TMethodLog log(Logger, "DisplayHarmonicMap");
  AdvOutlookList->clear();
  // Giving the tree or the group as parent hands over ownership; the clear above deletes the rows
  // of the previous calculation.
  auto* group = new QTreeWidgetItem(AdvOutlookList, {QStringLiteral("Main")});
  std::vector<QString> texts;
  int width = 0;
  for (const double frequency : frequencies) {
    texts.push_back(FormatValue(QStringLiteral("%0.0n"), frequency));
    width = std::max(width, static_cast<int>(texts.back().size()));
  }
  // Texts padded to one width line up because the constructor gave the list a fixed-pitch font.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The first entry is the fundamental, so the harmonic's number is the index plus one: index 1
    // is H2.
    const QString harmonic = i == 0 ? QStringLiteral(" H1 (Fund)") : QStringLiteral(" H%1").arg(i + 1);
    new QTreeWidgetItem(group, {harmonic, QLatin1Char(' ') + PadText(width, texts[i])});
  }
  // Top-level rows have no expander, since the constructor turned root decoration off, so the
  // group is opened here to bring its rows into view.
  group->setExpanded(true);
}
