#pragma once

#include <vector>

// A channel's trace: X values (sample numbers, frequencies or bins) and Y
// values of equal length.
struct TXYData {
  std::vector<double> X;
  std::vector<double> Y;
};
