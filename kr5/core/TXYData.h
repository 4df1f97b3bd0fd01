#pragma once

#include "platform/dataflow/SharedValues.h"

// A channel's trace: X values (sample numbers, frequencies or bins) and Y
// values of equal length. Copies share the values (the plot draws the
// model's arrays), and writing one copies it first only while it is shared.
struct TXYData {
  kr::SharedValues X;
  kr::SharedValues Y;
};
