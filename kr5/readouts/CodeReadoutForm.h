#pragma once

#include <QWidget>

class QFrame;
class QGridLayout;
class QLabel;
class TMyCodeSiteObject;

// The frame the code readout forms share: a borderless form holding a
// bevelled panel two pixels in from its edges, with a column of captions and
// a column of fixed-pitch value labels, so that blank-padded numbers line up
// on the right. The readouts panel measures a form by its bevel.
class CodeReadoutForm : public QWidget {
public:
  CodeReadoutForm(const char* loggerName, const char* displayName, int bevelWidth, int bevelHeight);
  ~CodeReadoutForm() override;

  QFrame* BevelBorder = nullptr;

protected:
  // Appends a row: its caption label (given to captionLabel when asked for)
  // and its value label, named name.
  QLabel* addRow(const QString& caption, const char* name, QLabel** captionLabel = nullptr);
  QGridLayout* rows() const { return rows_; }

  TMyCodeSiteObject* Logger = nullptr;

private:
  QGridLayout* rows_ = nullptr;
};

// The missing-code figure of the histogram and INL/DNL readouts: the count
// padded to width, then its share of the codes from lowest to highest with
// three decimals, "      12 (0.293%)".
QString MissingCodesText(int count, int lowestCode, int highestCode, int width);
