#pragma once

#include "kr5/acquisition/THardware.h"

// Marks a scan, a close or the handling of an event as running, so that a
// library event that arrives meanwhile (the message window, the error dialog
// and message boxes all let events run) waits in the queue until it has
// ended instead of closing and rescanning the hardware underneath it.
class THardware::BusyScope {
public:
  explicit BusyScope(THardware& hardware) : hardware_(hardware) { hardware_.dllEvents_.hold(); }
  ~BusyScope() { hardware_.dllEvents_.release(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  THardware& hardware_;
};
