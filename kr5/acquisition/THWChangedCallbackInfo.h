#pragma once

#include "kr5/core/TMethodCallback.h"

// A panel's or window's wish to hear of hardware changes.
using THardwareChangedCallback = TMethodCallback;

// One entry of the board manager's hardware-changed registry: callbacks
// marked first run before all others.
struct THWChangedCallbackInfo {
  bool first = false;
  THardwareChangedCallback callback;
};
