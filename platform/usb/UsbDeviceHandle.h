#pragma once

#include "platform/usb/UsbError.h"
#include "platform/usb/UsbPendingRead.h"
#include "platform/usb/UsbPipeInfo.h"
#include "platform/usb/UsbSetupPacket.h"
#include "platform/usb/UsbTransferResult.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kr {

// One opened device. Destroying it releases the interface, cancels reads that
// still run and closes the device.
class UsbDeviceHandle {
public:
  virtual ~UsbDeviceHandle() = default;

  // Takes interface 0 for this process, detaching a kernel driver that holds it.
  virtual UsbError claimInterface() = 0;
  virtual void releaseInterface() = 0;
  // 1 low, 2 full, 3 high speed or faster; nothing when the device does not say.
  virtual std::optional<std::uint8_t> speed() = 0;
  // The endpoints of interface 0, alternate setting 0, in descriptor order.
  virtual UsbError interfacePipes(std::vector<UsbPipeInfo>& pipes) = 0;

  // Moves setup.length bytes through data, in the direction the setup says.
  virtual UsbTransferResult control(const UsbSetupPacket& setup, std::uint8_t* data,
                                    std::chrono::milliseconds timeout) = 0;
  // Bulk or interrupt transfer; bit 7 of the endpoint address gives the direction.
  // A short packet ends a read early without an error.
  virtual UsbTransferResult transfer(std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                                     std::chrono::milliseconds timeout) = 0;
  // Starts a read into data, which must stay valid until the read has ended or is dropped.
  virtual std::unique_ptr<UsbPendingRead> submitRead(std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                                                     std::chrono::milliseconds timeout, UsbError& error) = 0;
  virtual UsbError clearHalt(std::uint8_t endpoint) = 0;
};

} // namespace kr
