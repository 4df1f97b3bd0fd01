/*
 * Four label rows switch between N/A and formatted figures. The constructor adds the rows and ends
 * in the reset state, UpdateDisplay overwrites all four texts together, and ResetDisplay puts N/A
 * back. The figures are kept here only as label text, so after a reset the caller has to pass them
 * again.
 */
#include "kr5/readouts/TFormTimeDomainReadouts.h"

#include "kr5/channelmodel/TGeneralStats.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"

#include <QLabel>

TFormTimeDomainReadouts::TFormTimeDomainReadouts()
    : CodeReadoutForm("TFormTimeDomainReadouts", "Time Domain Readouts Panel Module", 236, 92) {
  const TMethodLog log(Logger, "TFormTimeDomainReadouts constructor");
  setObjectName(QStringLiteral("FormTimeDomainReadouts"));
  LabelLowestCode = addRow(QStringLiteral("Minimum Code:"), "LabelLowestCode");
  LabelHighestCode = addRow(QStringLiteral("Maximum Code:"), "LabelHighestCode");
  LabelMeanCode = addRow(QStringLiteral("Mean Code:"), "LabelMeanCode");
  LabelDataPoints = addRow(QStringLiteral("Data Points:"), "LabelDataPoints");
  // The rows must exist by now, because ResetDisplay writes through all four label pointers.
  ResetDisplay();
}

TFormTimeDomainReadouts::~TFormTimeDomainReadouts() {
  const TMethodLog log(Logger, "TFormTimeDomainReadouts destructor");
}

void TFormTimeDomainReadouts::UpdateDisplay(const TGeneralStats& stats, int dataPoints) {
  const TMethodLog log(Logger, "UpdateDisplay");
  LabelLowestCode->setText(FormatPadded(QStringLiteral("%0.0n"), 7, stats.LowestCode));
  LabelHighestCode->setText(FormatPadded(QStringLiteral("%0.0n"), 7, stats.HighestCode));
  // The mean can fall between two codes, so it keeps one decimal; 9 instead of 7 leaves two more
  // places for the point and that digit.
  LabelMeanCode->setText(FormatPadded(QStringLiteral("%0.1n"), 9, stats.MeanCode));
  LabelDataPoints->setText(FormatPadded(QStringLiteral("%0.0n"), 7, dataPoints));
}

void TFormTimeDomainReadouts::ResetDisplay() {
  const TMethodLog log(Logger, "ResetDisplay");
  for (QLabel* label : {LabelLowestCode, LabelHighestCode, LabelMeanCode, LabelDataPoints})
    label->setText(QStringLiteral("N/A"));
}
