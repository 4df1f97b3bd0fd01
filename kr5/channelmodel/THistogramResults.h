#pragma once

#include <vector>

// What a channel's histogram processing found: the code range with hits and
// the missing codes in it. The channel draws their marks.
struct THistogramResults {
  int MissingCodes = 0;
  double MissingCodesPercent = 0.0; // of CodeSpan
  int LowestCode = 0;
  int HighestCode = 0;
  int CodeSpan = 0;
  double MeanCode = 0.0; // midpoint of the lowest and the highest code
  double Offset = 0.0;   // mid-scale minus the histogram's mean code
  double Total = 0.0;
  std::vector<int> MissingCodeList; // ascending
};
