#pragma once

namespace kr {
class PlotLimit;
}

// A limit a channel keeps on the plot (ACPR band, noise line).
struct TPlotLimitRef {
  kr::PlotLimit* Limit = nullptr;
  int LimitIndex = -1;
};
