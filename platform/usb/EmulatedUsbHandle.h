#pragma once

#include "platform/usb/UsbDeviceHandle.h"

#include <memory>

namespace kr {

class EmulatedUsbDevice;

// An open emulated device. It stops working for good when the device is
// unplugged, as a real handle does, even if the device comes back.
class EmulatedUsbHandle final : public UsbDeviceHandle {
public:
  EmulatedUsbHandle(std::shared_ptr<EmulatedUsbDevice> device, std::uint64_t connection);
  ~EmulatedUsbHandle() override;

  UsbError claimInterface() override;
  void releaseInterface() override;
  std::optional<std::uint8_t> speed() override;
  UsbError interfacePipes(std::vector<UsbPipeInfo>& pipes) override;
  UsbTransferResult control(const UsbSetupPacket& setup, std::uint8_t* data,
                            std::chrono::milliseconds timeout) override;
  UsbTransferResult transfer(std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                             std::chrono::milliseconds timeout) override;
  std::unique_ptr<UsbPendingRead> submitRead(std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                                             std::chrono::milliseconds timeout, UsbError& error) override;
  UsbError clearHalt(std::uint8_t endpoint) override;

private:
  std::shared_ptr<EmulatedUsbDevice> device_;
  std::uint64_t connection_;
  bool claimed_ = false;
  // Reads still pending see through this that their handle has closed.
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

} // namespace kr
