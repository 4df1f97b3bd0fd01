#pragma once

#include "platform/usb/UsbDeviceHandle.h"
#include "platform/usb/UsbDeviceListing.h"
#include "platform/usb/UsbError.h"

#include <memory>
#include <string>
#include <vector>

namespace kr {

// Where USB devices come from: the system's USB stack, or an emulation for tests.
class UsbBackend {
public:
  virtual ~UsbBackend() = default;

  // The present devices; a failure leaves the list empty and says why.
  virtual std::vector<UsbDeviceListing> listDevices(UsbError& error) = 0;
  // Opens the device at a path from the listing; nothing and the reason when it cannot.
  virtual std::unique_ptr<UsbDeviceHandle> open(const std::string& path, UsbError& error) = 0;
};

} // namespace kr
