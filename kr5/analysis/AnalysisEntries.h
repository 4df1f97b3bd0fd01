#pragma once

#include <cstdint>

// A whole bin and the level of that one bin: every "Peak" figure.
struct TPeakEntry {
  std::int32_t Bin = 0;
  double Level = 0.0;
  // False when the entry's band overlaps DC or a tone: its level is theirs,
  // not its own, and no figure counts it.
  bool Measurable = true;
};

// A fractional bin and a level integrated over a band of bins: every
// "Integrated" figure.
struct TIntegratedEntry {
  double Bin = 0.0;
  double Level = 0.0;
  // As for TPeakEntry.
  bool Measurable = true;
};
