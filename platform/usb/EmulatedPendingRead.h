#pragma once

#include "platform/sys/Clock.h"
#include "platform/usb/UsbPendingRead.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kr {

class EmulatedUsbDevice;

// An asynchronous read on an emulated device: it ends when the device has data
// for it, a fault plays, the device goes, its handle closes or its time-out passes.
class EmulatedPendingRead final : public UsbPendingRead {
public:
  EmulatedPendingRead(std::shared_ptr<EmulatedUsbDevice> device, std::uint64_t connection,
                      std::shared_ptr<const bool> handleOpen, std::uint8_t endpoint, std::uint8_t* data,
                      std::size_t length, Clock::Ticks deadline);

  std::optional<UsbTransferResult> result() override;

private:
  std::shared_ptr<EmulatedUsbDevice> device_;
  std::uint64_t connection_;
  std::shared_ptr<const bool> handleOpen_;
  std::uint8_t endpoint_;
  std::uint8_t* data_;
  std::size_t length_;
  Clock::Ticks deadline_;
  std::optional<UsbTransferResult> result_;
};

} // namespace kr
