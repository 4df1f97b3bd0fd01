/*
 * Lays out a readout form of fixed size as a raised frame with a grid of captions and values, and
 * words a missing code count with its share of the code range. The constructor makes the frame and
 * the grid that addRow then fills from the top down.
 */
#include "kr5/readouts/CodeReadoutForm.h"

#include "kr5/readouts/ReadoutWidgets.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/core/CommonUtility.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

CodeReadoutForm::CodeReadoutForm(const char* loggerName, const char* displayName, int bevelWidth, int bevelHeight) {
  Logger = ObtainModuleLogger(loggerName, displayName, 0xA494FE);
  // The form is 4 larger than the bevel each way, which leaves 2 on every side.
  setFixedSize(bevelWidth + 4, bevelHeight + 4);
  BevelBorder = new QFrame(this);
  BevelBorder->setObjectName(QStringLiteral("BevelBorder"));
  BevelBorder->setFrameShape(QFrame::StyledPanel);
  BevelBorder->setFrameShadow(QFrame::Raised);
  // Fixed, so that the rows' layout cannot grow the bevel past the form.
  BevelBorder->setGeometry(2, 2, bevelWidth, bevelHeight);
  BevelBorder->setFixedSize(bevelWidth, bevelHeight);
  rows_ = new QGridLayout(BevelBorder);
  rows_->setContentsMargins(6, 4, 6, 4);
  rows_->setVerticalSpacing(0);
  // The value column takes the spare width.
  rows_->setColumnStretch(1, 1);
}

CodeReadoutForm::~CodeReadoutForm() { ReleaseModuleLogger(Logger); }

QLabel* CodeReadoutForm::addRow(const QString& caption, const char* name, QLabel** captionLabel) {
  // An empty grid layout already reports one row, so the first row added has index 1.
  const int row = rows_->rowCount();
  QLabel* label = MakeLabel(BevelBorder, "", caption);
  // The caption is handed out only to a caller that asks for it.
  if (captionLabel)
    *captionLabel = label;
  QLabel* value = MakeValueLabel(BevelBorder, QString::fromUtf8(name), caption);
  rows_->addWidget(label, row, 0);
  rows_->addWidget(value, row, 1);
  return value;
}

QString MissingCodesText(int count, int lowestCode, int highestCode, int width) {
  // Both end codes count: 0 to 4095 makes 4096, so 5 missing codes are 0.122 %.
  const int span = highestCode - lowestCode + 1;
  // A record without a code range has no share to show; 0 % rather than a
  // division by zero.
  const double percentage = span > 0 ? count / static_cast<double>(span) * 100.0 : 0.0;
  return FormatPadded(QStringLiteral("%0.0n"), width, count) + QStringLiteral(" (") +
         FormatValue(QStringLiteral("%0.3n"), percentage) + QStringLiteral("%)");
}
