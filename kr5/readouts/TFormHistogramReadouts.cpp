/*
 * Builds all the labels once and afterwards only rewrites their texts and swaps two widgets that
 * share a cell. UpdateDisplay fills the summary rows from one set of results, then reads the
 * missing codes from the front for one column and from the back for the other. The column headings
 * therefore hold only for a list in ascending order. ResetDisplay returns the figures to N/A.
 */
#include "kr5/readouts/TFormHistogramReadouts.h"

#include "kr5/channelmodel/THistogramResults.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/readouts/ReadoutWidgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace {

// Padded to the same 9 places that listedCode gives its numbers, so both kinds of entry fill a
// column alike.
const QString kNotAvailable = PadText(9, QStringLiteral("N/A"));

// An index past the end is expected, not an error: with 3 missing codes, rows 4 to 25 of a column
// show N/A.
QString listedCode(const std::vector<int>& codes, std::size_t index) {
  return index < codes.size() ? FormatPadded(QStringLiteral("%0.0n"), 9, codes[index]) : kNotAvailable;
}

} // namespace

TFormHistogramReadouts::TFormHistogramReadouts()
    : CodeReadoutForm("TFormHistogramReadouts", "Histogram Readouts Panel Module", 256, 620) {
  const TMethodLog log(Logger, "TFormHistogramReadouts constructor");
  setObjectName(QStringLiteral("FormHistogramReadouts"));
  LabelLowestCode = addRow(QStringLiteral("Lowest Code:"), "LabelLowestCode");
  LabelHighestCode = addRow(QStringLiteral("Highest Code:"), "LabelHighestCode");
  LabelMeanCode = addRow(QStringLiteral("Mean Code:"), "LabelMeanCode");
  LabelMissingCodes = addRow(QStringLiteral("Missing Codes:"), "LabelMissingCodes");
  LabelDataPoints = addRow(QStringLiteral("Data Points:"), "LabelDataPoints");
  LabelOffset = addRow(QStringLiteral("Offset:"), "LabelOffset");

  // The warning takes the check box's place when the lists cannot show
  // enough of the missing codes.
  const int switchRow = rows()->rowCount();
  LabelTooManyMissingCodes =
      MakeLabel(BevelBorder, "LabelTooManyMissingCodes", QStringLiteral("Too many missing codes to display"));
  // Hidden from the start because it shares a grid cell with the check box; UpdateDisplay then
  // keeps exactly one of the two visible.
  LabelTooManyMissingCodes->hide();
  HTMLCheckBoxDisplayMissingCodes =
      MakeCheckBox(BevelBorder, "HTMLCheckBoxDisplayMissingCodes", QStringLiteral("Display missing codes"),
                   QStringLiteral("Check to display missing codes on the histogram"));
  rows()->addWidget(LabelTooManyMissingCodes, switchRow, 0, 1, 2);
  rows()->addWidget(HTMLCheckBoxDisplayMissingCodes, switchRow, 0, 1, 2);

  auto* bevelMid = new QFrame(BevelBorder);
  bevelMid->setObjectName(QStringLiteral("BevelMid"));
  bevelMid->setFrameShape(QFrame::HLine);
  rows()->addWidget(bevelMid, switchRow + 1, 0, 1, 2);

  auto* lists = new QGridLayout;
  lists->setVerticalSpacing(0);
  // The headers wrap: on one line each is wider than its half of the bevel.
  QLabel* lowestHeader = MakeLabel(BevelBorder, "", QStringLiteral("Lowest Missing Codes"));
  QLabel* highestHeader = MakeLabel(BevelBorder, "", QStringLiteral("Highest Missing Codes"));
  for (QLabel* header : {lowestHeader, highestHeader}) {
    header->setWordWrap(true);
    header->setAlignment(Qt::AlignCenter);
  }
  lists->addWidget(lowestHeader, 0, 0);
  auto* bevelVertical = new QFrame(BevelBorder);
  bevelVertical->setObjectName(QStringLiteral("BevelVertical"));
  bevelVertical->setFrameShape(QFrame::VLine);
  // The line spans the header row and the 25 code rows, hence the one extra.
  lists->addWidget(bevelVertical, 0, 1, kListedCodes + 1, 1);
  lists->addWidget(highestHeader, 0, 2);
  // Row 0 holds the headers, so label i goes into row i + 1 and its object name counts from 1 as
  // well. The order of the push_back calls is what lets UpdateDisplay address a row by its index.
  for (int i = 0; i < kListedCodes; ++i) {
    QLabel* low = MakeValueLabel(BevelBorder, QStringLiteral("LowestMissingCode%1").arg(i + 1),
                                 QStringLiteral("Lowest missing code %1").arg(i + 1));
    QLabel* high = MakeValueLabel(BevelBorder, QStringLiteral("HighestMissingCode%1").arg(i + 1),
                                  QStringLiteral("Highest missing code %1").arg(i + 1));
    low->setText(QStringLiteral("N/A"));
    high->setText(QStringLiteral("N/A"));
    lists->addWidget(low, i + 1, 0);
    lists->addWidget(high, i + 1, 2);
    LowestMissingCodes.push_back(low);
    HighestMissingCodes.push_back(high);
  }
  rows()->addLayout(lists, switchRow + 2, 0, 1, 2);
  // The empty row under the lists takes up spare height, which keeps the rows above from being
  // spread apart.
  rows()->setRowStretch(switchRow + 3, 1);
}

TFormHistogramReadouts::~TFormHistogramReadouts() { const TMethodLog log(Logger, "TFormHistogramReadouts destructor"); }

void TFormHistogramReadouts::UpdateDisplay(const THistogramResults& results, int dataPoints) {
  const TMethodLog log(Logger, "UpdateDisplay");
  const std::vector<int>& missing = results.MissingCodeList;
  const int missingCount = static_cast<int>(missing.size());
  LabelMissingCodes->setText(MissingCodesText(missingCount, results.LowestCode, results.HighestCode, 8));
  LabelLowestCode->setText(FormatPadded(QStringLiteral("%0.0n"), 8, results.LowestCode));
  LabelHighestCode->setText(FormatPadded(QStringLiteral("%0.0n"), 8, results.HighestCode));
  LabelDataPoints->setText(FormatPadded(QStringLiteral("%0.0n"), 8, dataPoints));
  LabelOffset->setText(FormatPadded(QStringLiteral("%0.3n"), 12, results.Offset));
  LabelMeanCode->setText(FormatPadded(QStringLiteral("%0.1n"), 10, results.MeanCode));
  // The constructor put exactly kListedCodes labels into each vector, so no size check on them is
  // needed.
  for (std::size_t i = 0; i < kListedCodes; ++i) {
    LowestMissingCodes[i]->setText(listedCode(missing, i));
    // The size has to be tested before the subtraction, which is unsigned and would wrap round
    // once i reaches the size. For codes 5, 9 and 12 this column reads 12, 9, 5 and then N/A. With
    // fewer than 50 missing codes, some appear in both columns.
    HighestMissingCodes[i]->setText(i < missing.size() ? listedCode(missing, missing.size() - 1 - i) : kNotAvailable);
  }
  // Exactly 1000 missing codes still leave the check box in place; 1001 bring up the warning.
  const bool tooMany = missingCount > kMostMissingCodes;
  LabelTooManyMissingCodes->setVisible(tooMany);
  HTMLCheckBoxDisplayMissingCodes->setVisible(!tooMany);
}

// Overwrites whatever UpdateDisplay last wrote. The labels themselves stay, so the next update has
// nothing to rebuild.
void TFormHistogramReadouts::ResetDisplay() {
  const TMethodLog log(Logger, "ResetDisplay");
  for (QLabel* label :
       {LabelLowestCode, LabelHighestCode, LabelMeanCode, LabelMissingCodes, LabelDataPoints, LabelOffset})
    label->setText(kNotAvailable);
  for (std::size_t i = 0; i < kListedCodes; ++i) {
    LowestMissingCodes[i]->setText(kNotAvailable);
    HighestMissingCodes[i]->setText(kNotAvailable);
  }
}
