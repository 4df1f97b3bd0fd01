#pragma once

#include "platform/usb/UsbError.h"

#include <cstddef>

namespace kr {

// The outcome of one transfer: the bytes that moved, even when it failed part way.
struct UsbTransferResult {
  std::size_t transferred = 0;
  UsbError error;

  bool ok() const { return !error.failed(); }
};

} // namespace kr
