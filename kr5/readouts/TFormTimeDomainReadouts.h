#pragma once

#include "kr5/readouts/CodeReadoutForm.h"

struct TGeneralStats;

// The time-domain readouts of a plot: lowest, highest and mean code of the
// active channel's block and its number of points.
class TFormTimeDomainReadouts : public CodeReadoutForm {
public:
  TFormTimeDomainReadouts();
  ~TFormTimeDomainReadouts() override;

  void UpdateDisplay(const TGeneralStats& stats, int dataPoints);
  void ResetDisplay();

  QLabel* LabelLowestCode = nullptr;
  QLabel* LabelHighestCode = nullptr;
  QLabel* LabelMeanCode = nullptr;
  QLabel* LabelDataPoints = nullptr;
};
