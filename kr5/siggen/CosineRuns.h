#pragma once

#include <cstddef>
#include <vector>

// peak·cos(2π·cycles·n + start) for any range of sample numbers n. A cosine
// call per sample costs more than the rest of a noisy block together, and
// stepping by rotation chains every sample on the one before. Instead
// n = m + k with m the start of a run of up to kRun samples, and
// cos(a + b) = cos a·cos b − sin a·sin b, with both angles' cosines and sines
// exact from the library: kRun of them for the steps within a run, made once,
// and one pair per run for its start. Each sample is then two products
// independent of its neighbours, within a few roundings of its own cosine
// however long the block.
class CosineRuns {
public:
  static constexpr std::size_t kRun = 1024;

  // longestRun: no fill asks for more samples than this (at most kRun steps
  // are made).
  CosineRuns(double peak, double cycles, double start, std::size_t longestRun);

  // out[i] = the value at sample first + i, for i < n.
  void fill(double* out, std::size_t first, std::size_t n) const;

private:
  double cycles_;
  double start_;
  double peak_;
  std::vector<double> stepCos_;
  std::vector<double> stepSin_;
};
