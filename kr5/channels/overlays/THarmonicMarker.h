#pragma once

namespace kr {
class PlotAnnotation;
class PlotLimit;
} // namespace kr

// One harmonic mark of a channel: its line and label on the plot. The values
// the mark shows live in the matching entry of the channel's FFT results.
class THarmonicMarker {
public:
  int LimitIndex = -1;
  kr::PlotLimit* Limit = nullptr;
  kr::PlotAnnotation* Annotation = nullptr;
};
