#pragma once

namespace kr {
class PlotAnnotation;
class PlotLimit;
} // namespace kr

// One intermodulation mark of a channel: its line and label on the plot.
class TIMDMarker {
public:
  int LimitIndex = -1;
  kr::PlotLimit* Limit = nullptr;
  kr::PlotAnnotation* Annotation = nullptr;
};
