#pragma once

#include "platform/usb/EmulatedUsbDescription.h"
#include "platform/usb/EmulatedUsbDevice.h"
#include "platform/usb/UsbBackend.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kr {

// A USB bus of emulated devices that a test plugs in and pulls out. Devices are
// listed in the order they were first plugged in.
class EmulatedUsbBackend final : public UsbBackend {
public:
  std::shared_ptr<EmulatedUsbDevice> plug(EmulatedUsbDescription description);
  // Plugs a device in again; handles opened before it went stay dead.
  void plug(const std::shared_ptr<EmulatedUsbDevice>& device);
  void unplug(const std::string& path);
  std::shared_ptr<EmulatedUsbDevice> device(const std::string& path) const;
  // The next listing fails with this error.
  void failNextListing(UsbError error);

  std::vector<UsbDeviceListing> listDevices(UsbError& error) override;
  std::unique_ptr<UsbDeviceHandle> open(const std::string& path, UsbError& error) override;

private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EmulatedUsbDevice>> devices_;
  UsbError listingFailure_;
};

} // namespace kr
