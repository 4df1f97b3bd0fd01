#pragma once

#include "platform/dataflow/SharedValues.h"
#include "platform/dataflow/XValues.h"
#include "platform/dsp/VectorOps.h"

#include <cstddef>
#include <optional>

// A channel's trace: X values (sample numbers, frequencies or bins; evenly
// spaced ones held by their step) and Y values of equal length. Copies share
// the values (the plot draws the model's arrays), and writing one copies it
// first only while it is shared.
//
// A spectrum's Y holds its magnitudes, and YLevels how they become the
// levels shown: a level is taken only for a bin drawn or read, through
// ShownY. Every other trace shows its Y as it is.
struct TXYData {
  kr::XValues X;
  kr::SharedValues Y;
  std::optional<kr::LevelScale> YLevels = std::nullopt;

  // Point i's Y as it is shown, saved and read.
  double ShownY(std::size_t i) const { return YLevels ? kr::spectrumLevel(Y[i], *YLevels) : Y[i]; }
};
