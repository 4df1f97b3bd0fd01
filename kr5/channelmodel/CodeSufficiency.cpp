/*
 * Looks for a thinly hit code between the outermost codes with hits: in {0, 12, 3, 15, 0} the 3 is
 * below 10, so the answer is true.
 */
#include "kr5/channelmodel/CodeSufficiency.h"

#include <cstddef>

bool HasInsufficientCodes(std::span<const double> histogram) {
  std::size_t first = 0;
  while (first < histogram.size() && !(histogram[first] > 0.0))
    ++first;
  // Without any hits the whole range is checked, so an all-zero histogram is insufficient, while
  // an empty one is not.
  if (first == histogram.size())
    first = 0;
  std::size_t last = histogram.size();
  while (last > 0 && !(histogram[last - 1] > 0.0))
    --last;
  last = last == 0 ? histogram.size() : last; // one past the last code with hits, or the end
  for (std::size_t code = first; code < last; ++code)
    if (histogram[code] < kSufficientCodeHits)
      return true;
  return false;
}
