#pragma once

#include "kr5/readouts/CodeReadoutForm.h"

struct TINLDNLStatistics;

// The INL and DNL readouts of a plot: the extremes of the active channel's
// curve, the input range, offset, sample count, peak codes and missing codes.
class TFormINLDNLReadouts : public CodeReadoutForm {
public:
  TFormINLDNLReadouts();
  ~TFormINLDNLReadouts() override;

  // plotType 4 captions the extremes as INL, any other as DNL.
  void UpdateDisplay(const TINLDNLStatistics& statistics, int plotType);
  void ResetDisplay();

  QLabel* LabelMinValueLabel = nullptr;
  QLabel* LabelMaxValueLabel = nullptr;
  QLabel* LabelMinValue = nullptr;
  QLabel* LabelMaxValue = nullptr;
  QLabel* LabelVin = nullptr;
  QLabel* LabelOffset = nullptr;
  QLabel* LabelNumPoints = nullptr;
  QLabel* LabelLowestCode = nullptr;
  QLabel* LabelHighestCode = nullptr;
  QLabel* LabelMissingCodes = nullptr;
};
