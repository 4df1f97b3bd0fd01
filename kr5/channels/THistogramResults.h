#pragma once

#include <vector>

// What a channel's histogram processing found: the code range with hits, the
// missing codes in it and the marks drawn for them.
struct THistogramResults {
  int LowestCode = 0;
  int HighestCode = 0;
  double MeanCode = 0.0; // midpoint of the lowest and the highest code
  double Offset = 0.0;   // mid-scale minus the histogram's mean code
  double Total = 0.0;
  std::vector<int> MissingCodeList;
  std::vector<int> MarkerIndexes;
  std::vector<int> Markers;
};
