#pragma once

#include "platform/usb/UsbTransferResult.h"

#include <optional>

namespace kr {

// An asynchronous read that was handed to the device. Destroying it while it
// still runs cancels it first, so the caller's buffer is never written later.
class UsbPendingRead {
public:
  virtual ~UsbPendingRead() = default;
  // The outcome once the read has ended; nothing while it still runs. Never waits.
  virtual std::optional<UsbTransferResult> result() = 0;
};

} // namespace kr
