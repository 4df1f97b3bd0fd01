/*
 * Lays out one grid of FFT settings, with captions in the first column and controls in the second.
 * The two-tone variant gets an extra row for the IMD switches, which moves the rows below it down
 * by one. The code only builds the controls and sets the first choice of the two radio pairs; it
 * connects no signals, so the owner of the widget has to react to them and load stored settings.
 */
#include "kr5/readouts/TFFTViewControls.h"

#include "kr5/readouts/ReadoutWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

// Adds a captioned row and returns its empty box for the caller to fill. Label and box start
// without a parent; adding them to the grid, which is already installed on the widget, gives them
// their owner.
QHBoxLayout* row(QGridLayout* grid, int line, const QString& caption) {
  auto* label = new QLabel(caption);
  grid->addWidget(label, line, 0);
  auto* box = new QHBoxLayout;
  box->setSpacing(4);
  grid->addLayout(box, line, 1);
  return box;
}

} // namespace

// The position in this list is the window number the panels store and select, so reordering the
// names changes the meaning of stored settings. The readout panels clamp that number to 0 to 11,
// which must follow a change in the count.
const QStringList& TFFTViewControls::WindowNames() {
  static const QStringList names{
      QStringLiteral("Rectangular"),   QStringLiteral("Blackman Harris"), QStringLiteral("Hann"),
      QStringLiteral("Hamming"),       QStringLiteral("Flattop"),         QStringLiteral("Cosine 2 Term"),
      QStringLiteral("Cosine 3 Term"), QStringLiteral("Cosine 4 Term"),   QStringLiteral("Cosine 5 Term"),
      QStringLiteral("Cosine 6 Term"), QStringLiteral("Cosine 8 Term"),   QStringLiteral("Cosine 11 Term")};
  return names;
}

// Without imdSwitches the two IMD pointers stay null, so code that uses them has to know the
// variant or test them.
TFFTViewControls::TFFTViewControls(const Hints& hints, bool imdSwitches, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  AdvOfficeComboBoxFFTWindow = new QComboBox(this);
  AdvOfficeComboBoxFFTWindow->setObjectName(QStringLiteral("AdvOfficeComboBoxFFTWindow"));
  AdvOfficeComboBoxFFTWindow->setAccessibleName(QStringLiteral("FFT Window"));
  AdvOfficeComboBoxFFTWindow->addItems(WindowNames());
  row(grid, 0, QStringLiteral("FFT Window:"))->addWidget(AdvOfficeComboBoxFFTWindow);

  QHBoxLayout* display = row(grid, 1, QStringLiteral("Display:"));
  HTMLCheckBoxHarmonicLabels = MakeCheckBox(this, "HTMLCheckBoxHarmonicLabels", QStringLiteral("Harmonics"),
                                            QStringLiteral("Check to display harmonic labels"));
  HTMLCheckBoxACPR =
      MakeCheckBox(this, "HTMLCheckBoxACPR", QStringLiteral("ACPR"), QStringLiteral("Check to display ACPR ranges"));
  HTMLCheckBoxNoise = MakeCheckBox(this, "HTMLCheckBoxNoise", QStringLiteral("Noise"),
                                   QStringLiteral("Check to display average noise and noise floor"));
  display->addWidget(HTMLCheckBoxHarmonicLabels);
  display->addWidget(HTMLCheckBoxACPR);
  // Rows 0 and 1 are taken. With IMD switches the rows run IMD 2, exclusion 3, X axis 4, dB 5;
  // without them exclusion 2, X axis 3, dB 4.
  int line = 2;
  if (imdSwitches) {
    HTMLCheckBoxDisplay2ndOrderIMD = MakeCheckBox(this, "HTMLCheckBoxDisplay2ndOrderIMD", QStringLiteral("IMD2"),
                                                  QStringLiteral("Check to display 2nd order IMD"));
    HTMLCheckBoxDisplay3rdOrderIMD = MakeCheckBox(this, "HTMLCheckBoxDisplay3rdOrderIMD", QStringLiteral("IMD3"),
                                                  QStringLiteral("Check to display 3rd order IMD"));
    QHBoxLayout* imd = row(grid, line++, QString());
    imd->addWidget(HTMLCheckBoxDisplay2ndOrderIMD);
    imd->addWidget(HTMLCheckBoxDisplay3rdOrderIMD);
    // The noise switch moves down to this row when there are IMD switches, and otherwise ends the
    // display row.
    imd->addWidget(HTMLCheckBoxNoise);
  } else {
    display->addWidget(HTMLCheckBoxNoise);
  }
  HTMLCheckBoxIgnoreExclusionMasks =
      MakeCheckBox(this, "HTMLCheckBoxIgnoreExclusionMasks", QStringLiteral("Ignore Exclusion Areas in Calculations"),
                   QStringLiteral("Check to ignore exclusion areas in calculations"));
  // Spans both columns, because the switch carries its own long caption.
  grid->addWidget(HTMLCheckBoxIgnoreExclusionMasks, line++, 0, 1, 2);

  QHBoxLayout* xAxis = row(grid, line++, QStringLiteral("X Axis Units:"));
  HTMLRadioButtonFrequency = MakeRadioButton(this, "HTMLRadioButtonFrequency", QStringLiteral("Frequency"),
                                             QStringLiteral("Display X Axis as frequency"));
  HTMLRadioButtonBins =
      MakeRadioButton(this, "HTMLRadioButtonBins", QStringLiteral("Bins"), QStringLiteral("Display X Axis as bins"));
  xAxis->addWidget(HTMLRadioButtonFrequency);
  xAxis->addWidget(HTMLRadioButtonBins);
  // All four radio buttons have the same parent, and Qt would treat them as one exclusive set.
  // Without a group for each pair, choosing dBc would clear Frequency.
  auto* xGroup = new QButtonGroup(this);
  xGroup->addButton(HTMLRadioButtonFrequency);
  xGroup->addButton(HTMLRadioButtonBins);
  HTMLRadioButtonFrequency->setChecked(true);

  QHBoxLayout* dB = row(grid, line, QStringLiteral("dB Units:"));
  HTMLRadioButtondBFS = MakeRadioButton(this, "HTMLRadioButtondBFS", QStringLiteral("dBFS"), hints.dBFS);
  HTMLRadioButtondBc = MakeRadioButton(this, "HTMLRadioButtondBc", QStringLiteral("dBc"), hints.dBc);
  dB->addWidget(HTMLRadioButtondBFS);
  dB->addWidget(HTMLRadioButtondBc);
  auto* dBGroup = new QButtonGroup(this);
  dBGroup->addButton(HTMLRadioButtondBFS);
  dBGroup->addButton(HTMLRadioButtondBc);
  // Checking from code raises toggled but not clicked, so handlers of clicked do not run.
  HTMLRadioButtondBFS->setChecked(true);
  // Spare width goes to the controls and the captions stay narrow.
  grid->setColumnStretch(1, 1);
}
