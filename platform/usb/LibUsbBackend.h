#pragma once

#include "platform/usb/LibUsbContext.h"
#include "platform/usb/UsbBackend.h"

#include <memory>

namespace kr {

// The system's USB devices through libusb. Listing needs no permission; opening
// a device needs write access to its node (the udev rule gives it).
class LibUsbBackend final : public UsbBackend {
public:
  LibUsbBackend();

  std::vector<UsbDeviceListing> listDevices(UsbError& error) override;
  std::unique_ptr<UsbDeviceHandle> open(const std::string& path, UsbError& error) override;

private:
  UsbError startError_; // set while context_ is made, so declared before it
  std::shared_ptr<LibUsbContext> context_;
};

} // namespace kr
