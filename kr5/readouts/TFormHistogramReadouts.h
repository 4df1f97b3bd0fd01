#pragma once

#include "kr5/readouts/CodeReadoutForm.h"

#include <vector>

class QCheckBox;
struct THistogramResults;

// The histogram readouts of a plot: the active channel's code range, mean
// code, offset and missing codes, with the 25 lowest and the 25 highest
// missing codes listed in two columns.
class TFormHistogramReadouts : public CodeReadoutForm {
public:
  static constexpr int kListedCodes = 25;
  // Above this many missing codes the lists stand for too little of them.
  static constexpr int kMostMissingCodes = 1000;

  TFormHistogramReadouts();
  ~TFormHistogramReadouts() override;

  void UpdateDisplay(const THistogramResults& results, int dataPoints);
  void ResetDisplay();

  QLabel* LabelLowestCode = nullptr;
  QLabel* LabelHighestCode = nullptr;
  QLabel* LabelMeanCode = nullptr;
  QLabel* LabelMissingCodes = nullptr;
  QLabel* LabelDataPoints = nullptr;
  QLabel* LabelOffset = nullptr;
  QLabel* LabelTooManyMissingCodes = nullptr;
  QCheckBox* HTMLCheckBoxDisplayMissingCodes = nullptr;
  std::vector<QLabel*> LowestMissingCodes;
  std::vector<QLabel*> HighestMissingCodes;
};
