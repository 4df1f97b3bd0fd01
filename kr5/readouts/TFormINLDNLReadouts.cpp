/*
 * Shows the statistics of an INL or a DNL curve in one set of rows. The constructor adds the rows
 * and starts them at N/A through ResetDisplay; UpdateDisplay then names the curve from the plot
 * type and writes the figures.
 */
#include "kr5/readouts/TFormINLDNLReadouts.h"

#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"

#include <QLabel>

namespace {

// One width for all the figures, so that numbers of different length fill the same space; units
// are appended after padding and do not count towards it.
constexpr int kWidth = 9;

QString padded(const char* format, double value) { return FormatPadded(QString::fromUtf8(format), kWidth, value); }

} // namespace

TFormINLDNLReadouts::TFormINLDNLReadouts()
    : CodeReadoutForm("TFormINLDNLReadouts", "INL & DNL Readouts Panel Module", 236, 160) {
  const TMethodLog log(Logger, "TFormINLDNLReadouts constructor");
  setObjectName(QStringLiteral("FormINLDNLReadouts"));
  // The extra argument hands back the caption's label. These two rows need it because
  // UpdateDisplay rewrites their captions, while the other captions never change.
  LabelMinValue = addRow(QStringLiteral("Min Value:"), "LabelMinValue", &LabelMinValueLabel);
  LabelMaxValue = addRow(QStringLiteral("Max Value:"), "LabelMaxValue", &LabelMaxValueLabel);
  LabelMinValueLabel->setObjectName(QStringLiteral("LabelMinValueLabel"));
  LabelMaxValueLabel->setObjectName(QStringLiteral("LabelMaxValueLabel"));
  LabelVin = addRow(QStringLiteral("Vin:"), "LabelVin");
  LabelOffset = addRow(QStringLiteral("Offset:"), "LabelOffset");
  LabelNumPoints = addRow(QStringLiteral("NumPoints:"), "LabelNumPoints");
  LabelLowestCode = addRow(QStringLiteral("Lowest Code:"), "LabelLowestCode");
  LabelHighestCode = addRow(QStringLiteral("Highest Code:"), "LabelHighestCode");
  LabelMissingCodes = addRow(QStringLiteral("Missing Codes:"), "LabelMissingCodes");
  // Has to follow the last addRow, since it writes to every value label.
  ResetDisplay();
}

TFormINLDNLReadouts::~TFormINLDNLReadouts() { const TMethodLog log(Logger, "TFormINLDNLReadouts destructor"); }

// The last stage of the plot type decides the curve's name, so the type must have at least one
// stage.
void TFormINLDNLReadouts::UpdateDisplay(const TINLDNLStatistics& statistics, int plotType) {
  const TMethodLog log(Logger, "UpdateDisplay");
  // The curve's name: INL for the INL type, DNL for any other.
  const QString curve = QString::fromLatin1(PlotTypeOf(plotType).Stages.back() == ChainStage::INL ? "INL" : "DNL");
  // An INL plot reads Min INL and Max INL here, in place of the neutral captions set by the
  // constructor.
  LabelMinValueLabel->setText(QStringLiteral("Min %1:").arg(curve));
  LabelMaxValueLabel->setText(QStringLiteral("Max %1:").arg(curve));
  LabelMinValue->setText(padded("%0.3n", statistics.MinValue) + QStringLiteral(" LSBs"));
  LabelMaxValue->setText(padded("%0.3n", statistics.MaxValue) + QStringLiteral(" LSBs"));
  LabelVin->setText(padded("%0.3n", statistics.CodeRangedBFS) + QStringLiteral(" dBFS"));
  LabelOffset->setText(padded("%0.3n", statistics.MidScaleOffset) + QStringLiteral(" LSBs"));
  LabelNumPoints->setText(padded("%0.0n", statistics.SampleCount));
  LabelLowestCode->setText(padded("%0.0n", statistics.LowerPeakCode));
  LabelHighestCode->setText(padded("%0.0n", statistics.UpperPeakCode));
  // The lowest and highest codes go along with the count, the same pair as in the two rows above.
  LabelMissingCodes->setText(
      MissingCodesText(statistics.MissingCodeCount, statistics.LowerPeakCode, statistics.UpperPeakCode, kWidth));
}

// Clears the figures only; the Min and Max captions keep the name of the curve shown last.
void TFormINLDNLReadouts::ResetDisplay() {
  const TMethodLog log(Logger, "ResetDisplay");
  for (QLabel* label : {LabelMinValue, LabelMaxValue, LabelVin, LabelOffset, LabelNumPoints, LabelLowestCode,
                        LabelHighestCode, LabelMissingCodes})
    label->setText(QStringLiteral("N/A"));
}
