#pragma once

#include "kr5/acquisition/THardware.h"

// Marks a scan, a close or the handling of an event as running, so that a
// library event whose message arrives meanwhile (the message window, the
// error dialog and message boxes all let messages run) waits until it has
// ended instead of closing and rescanning the hardware underneath it.
class THardware::BusyScope {
public:
  explicit BusyScope(THardware& hardware) : hardware_(hardware) { ++hardware_.busy_; }
  ~BusyScope() { hardware_.leaveBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  THardware& hardware_;
};
