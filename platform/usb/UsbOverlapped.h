#pragma once

#include "platform/usb/UsbPendingRead.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kr {

// The caller's record of one asynchronous read: started by one call, asked for
// its result by another. Dropping or reusing it cancels a read still running.
struct UsbOverlapped {
  std::unique_ptr<UsbPendingRead> read;
  std::uint8_t pipe = 0;
  std::size_t length = 0;
};

} // namespace kr
