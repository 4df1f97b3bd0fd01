#pragma once

namespace kr {
class PlotLimit;
}

// One FFT exclusion or inclusion area of a plot channel: the band limit that
// draws its two lines, the limit's index in the plot when it was added (it
// names the area and orders the areas by creation) and the X unit in which
// the two line positions are held (0 FFT bins, 1 frequency). The limit
// pointer, not the index, finds the limit later: indexes shift when other
// limits are deleted.
struct TFFTArea {
  kr::PlotLimit* Limit = nullptr;
  int LimitIndex = 0;
  int XUnits = 0;
};

using TExclusionAreaInfo = TFFTArea;
using TInclusionAreaInfo = TFFTArea;
