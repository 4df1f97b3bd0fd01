#pragma once

#include "platform/dsp/VectorOps.h"

#include <cstdint>
#include <cstring>

namespace kr {

// A run is one 64-bit word of mask bytes.
constexpr int kUnmarkedRun = 8;

// Whether the mask bytes k … k+7 are all zero, read as one word.
inline bool isUnmarkedRun(const std::uint8_t* mask, int k) {
  std::uint64_t bytes;
  std::memcpy(&bytes, mask + k, sizeof bytes);
  return bytes == 0;
}

// The runs of eight elements v[k … k+7], k = begin, begin + 8, … while
// k + 8 ≤ end, whose eight mask bytes are all zero. Their squares go to four
// running sums, sum j taking (v[k+j]² + v[k+j+4]²) run after run, each
// product and sum rounded on its own: the same values whichever vector width
// the processor allows. largest is the first largest of the runs' elements
// above −infinity (index −1 when there is none), found lane by lane; it is
// the one a scan element after element finds unless anyNaN says a NaN was
// among the elements.
struct UnmarkedRunSquares {
  double sums[4] = {0.0, 0.0, 0.0, 0.0};
  int runs = 0;
  Extremum largest;
  bool anyNaN = false;
};
UnmarkedRunSquares vecUnmarkedRunSquares(const double* v, const std::uint8_t* mask, int begin, int end);

} // namespace kr
