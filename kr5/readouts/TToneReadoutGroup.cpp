/*
 * Builds a grid of labels once, in the constructor, and afterwards only rewrites their texts and
 * hints. UpdateDisplay fills the rows from one spectrum's statistics and one tone; ResetDisplay
 * puts the values back to not available. The labels are children of the widget, which deletes
 * them, and the public members are plain pointers to them.
 */
#include "kr5/readouts/TToneReadoutGroup.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/readouts/ReadoutValueAccessible.h"
#include "kr5/readouts/ReadoutWidgets.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

// Used by ResetDisplay with its one fixed blank; UpdateDisplay pads its own N/A to 8, the width
// its numbers use.
const QString kNotAvailable = QStringLiteral(" N/A");

QString valueText(double value) { return FormatPadded(QStringLiteral("%0.3n"), 8, value); }

// A figure that could not be measured shows as not available, never as a
// number.
QString valueText(double value, bool measurable) {
  // The flag alone decides: the value is not inspected, so whatever an unmeasurable figure holds
  // never reaches the screen.
  return measurable ? valueText(value) : PadText(8, QStringLiteral("N/A"));
}

// "Bin: 1,024; Frequency: 48,828 Hz"
QString harmonicHint(const TFFTHarmonic& h) {
  return QStringLiteral("Bin: ") + FormatValue(QStringLiteral("%0.0n"), h.Bin) + QStringLiteral("; Frequency: ") +
         FormatValue(QStringLiteral("%0.0n"), h.Frequency) + QStringLiteral(" Hz");
}

} // namespace

TToneReadoutGroup::TToneReadoutGroup(const QString& tonePart, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(1);
  // Next free grid row, advanced by addRow through its reference capture, so the order of the
  // calls below is the order on screen: rows 0 to 10 for the fixed figures, 11 to 19 for the
  // harmonics.
  int line = 0;
  // One row: its name label, value label and (when it has one) unit label.
  auto addRow = [&](const QString& caption, const QString& part, const QString& units, QLabel** unitLabel,
                    QLabel** nameLabel = nullptr, const QString& namePart = QString()) {
    auto* name = new QLabel(caption, this);
    // Only rows whose name label is kept in a member get an object name for it. With tonePart
    // "Tone1" the frequency row's name label becomes "LabelTone1FundamentalFreqLabel".
    if (nameLabel) {
      name->setObjectName(QStringLiteral("Label") + tonePart + namePart);
      *nameLabel = name;
    }
    QLabel* value = MakeValueLabel(this, QStringLiteral("Label") + tonePart + part, caption);
    grid->addWidget(name, line, 0);
    grid->addWidget(value, line, 1);
    if (!units.isEmpty()) {
      auto* unit = new QLabel(units, this);
      unit->setObjectName(QStringLiteral("Label") + tonePart + part + QStringLiteral("Units"));
      grid->addWidget(unit, line, 2);
      SetReadoutValueUnit(value, unit);
      // A unit label is created even when the caller passes no pointer for it. It is then out of
      // UpdateDisplay's reach, so amplitude, noise and DC level keep their dBFS text when the
      // other units change to dBc.
      if (unitLabel)
        *unitLabel = unit;
    }
    ++line;
    return value;
  };
  const QString dBFS = QStringLiteral("dBFS");
  LabelFundamentalAmplitude =
      addRow(QStringLiteral("Fund Amplitude:"), QStringLiteral("FundamentalAmplitude"), dBFS, nullptr);
  LabelFundamentalFreq =
      addRow(QStringLiteral("Fund Frequency:"), QStringLiteral("FundamentalFreq"), QStringLiteral("Hz"),
             &LabelFundamentalFreqUnits, &LabelFundamentalFreqLabel, QStringLiteral("FundamentalFreqLabel"));
  LabelFundamentalBin = addRow(QStringLiteral("Fund Bin:"), QStringLiteral("FundamentalBin"), QString(), nullptr);
  LabelSNR = addRow(QStringLiteral("SNR:"), QStringLiteral("SNR"), dBFS, &LabelSNRUnits);
  LabelSFDR = addRow(QStringLiteral("SFDR:"), QStringLiteral("SFDR"), dBFS, &LabelSFDRUnits);
  LabelTHD = addRow(QStringLiteral("THD:"), QStringLiteral("THD"), dBFS, &LabelTHDUnits);
  LabelSINAD = addRow(QStringLiteral("SINAD:"), QStringLiteral("SINAD"), dBFS, &LabelSINADUnits);
  LabelENOB = addRow(QStringLiteral("ENOB:"), QStringLiteral("ENOB"), QStringLiteral("Bits FS"), &LabelENOBUnits);
  LabelIntegratedNoise = addRow(QStringLiteral("Integrated Noise:"), QStringLiteral("IntegratedNoise"), dBFS, nullptr);
  LabelAvgNoise =
      addRow(QStringLiteral("Average Noise:"), QStringLiteral("AvgNoise"), QStringLiteral("dBFS / Bin"), nullptr);
  LabelDCLevel = addRow(QStringLiteral("DC Level:"), QStringLiteral("DCLevel"), dBFS, nullptr);
  for (int i = 0; i < kHarmonicRows; ++i) {
    // Row index 0 is harmonic 2, because the tone itself has rows of its own; the last index, 8,
    // is harmonic 10.
    const QString part = QStringLiteral("Harmonic%1").arg(i + 2);
    HarmonicValueLabels[i] = addRow(QStringLiteral("Harmonic %1:").arg(i + 2), part, dBFS, &HarmonicUnitLabels[i],
                                    &HarmonicNameLabels[i], part + QStringLiteral("Label"));
  }
  grid->setColumnStretch(1, 1);
}

void TToneReadoutGroup::UpdateDisplay(const TFFTStatistics& s, const Tone& tone, double sfdr, bool dBFS) {
  // Limits the filled rows to those that exist. A count of 5 fills rows 0 to 4, harmonics 2 to 6,
  // and the rest show N/A; a count of 12 still stops at 9.
  const int n = std::min(s.HarmonicCount, kHarmonicRows);
  LabelFundamentalAmplitude->setText(FormatPadded(QStringLiteral("%0.3n"), 12, tone.Amplitude));
  LabelFundamentalFreq->setText(FormatPadded(QStringLiteral("%0.0n"), 13, tone.Frequency));
  LabelFundamentalBin->setText(FormatPadded(QStringLiteral("%0.3n"), 13, tone.Bin));
  const QString frequencyHint = FormatValue(QStringLiteral("%0.0n Hz"), tone.Frequency);
  for (QLabel* label : {LabelFundamentalFreq, LabelFundamentalFreqUnits, LabelFundamentalFreqLabel})
    SetHint(label, frequencyHint);
  for (int i = 0; i < kHarmonicRows; ++i) {
    QString hint = QStringLiteral("N/A");
    // A tone without a harmonics array takes the N/A branch for each row, so the pointer may stay
    // null.
    if (i < n && tone.Harmonics) {
      // Entry 0 is the tone, hence the offset: row 0 reads entry 1 and row 8 reads entry 9.
      const TFFTHarmonic& h = (*tone.Harmonics)[static_cast<std::size_t>(i + 1)];
      HarmonicValueLabels[i]->setText(valueText(h.Amplitude, h.Measurable));
      // Bin and frequency are given in the hint even if the amplitude was not measurable, since
      // they tell where the harmonic was looked for.
      hint = harmonicHint(h);
    } else {
      HarmonicValueLabels[i]->setText(PadText(8, QStringLiteral("N/A")));
    }
    for (QLabel* label : {HarmonicValueLabels[i], HarmonicNameLabels[i], HarmonicUnitLabels[i]})
      SetHint(label, hint);
  }
  LabelSFDR->setText(valueText(sfdr));
  LabelSNR->setText(valueText(s.SNR));
  LabelTHD->setText(valueText(s.THD, s.THDMeasurable));
  LabelSINAD->setText(valueText(s.SINAD));
  LabelENOB->setText(valueText(s.ENOB));
  LabelIntegratedNoise->setText(valueText(s.NoiseFloor));
  LabelAvgNoise->setText(valueText(s.AverageNoise));
  LabelDCLevel->setText(valueText(s.DCLevel));
  // The flag changes unit texts only and converts no number, so the statistics and sfdr passed in
  // must already be in the units it names.
  const QString units = dBFS ? QStringLiteral("dBFS") : QStringLiteral("dBc");
  for (QLabel* label : {LabelSNRUnits, LabelSFDRUnits, LabelTHDUnits, LabelSINADUnits})
    label->setText(units);
  LabelENOBUnits->setText(dBFS ? QStringLiteral("Bits FS") : QStringLiteral("Bits C"));
  for (QLabel* label : HarmonicUnitLabels)
    label->setText(units);
}

void TToneReadoutGroup::ResetDisplay() {
  for (QLabel* label : {LabelFundamentalAmplitude, LabelSNR, LabelSFDR, LabelTHD, LabelSINAD, LabelENOB,
                        LabelIntegratedNoise, LabelAvgNoise, LabelDCLevel})
    label->setText(kNotAvailable);
  LabelFundamentalFreq->setText(QStringLiteral("  N/A"));
  LabelFundamentalBin->setText(QStringLiteral("  N/A"));
  SetHint(LabelFundamentalFreq, kNotAvailable);
  SetHint(LabelFundamentalFreqLabel, kNotAvailable);
  // Covers all nine rows, however many the last update filled, so no old harmonic stays visible.
  // Unit texts are left as they were.
  for (int i = 0; i < kHarmonicRows; ++i) {
    HarmonicValueLabels[i]->setText(kNotAvailable);
    for (QLabel* label : {HarmonicValueLabels[i], HarmonicNameLabels[i], HarmonicUnitLabels[i]})
      SetHint(label, kNotAvailable);
  }
}
