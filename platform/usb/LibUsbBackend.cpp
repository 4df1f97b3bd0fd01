/*
 * Lists and opens the system's devices through one libusb session that is started with the
 * backend. A device is known by a path built from its bus and ports. Opening takes a fresh list
 * and looks for the same path, so no libusb pointer is kept between the two calls. If the session
 * could not start, both calls report the stored start error.
 */
#include "platform/usb/LibUsbBackend.h"

#include "platform/usb/LibUsbDeviceHandle.h"

#include <cerrno>
#include <cstdint>
#include <libusb.h>

namespace kr {

namespace {

// "usb:<bus>-<port>.<port>…", the place of the device in the tree of hubs, which
// stays the same when the device re-enumerates with another address.
std::string pathOf(libusb_device* device) {
  // Bus 1 with ports 2 and 4 gives "usb:1-2.4". A device without port numbers, such as a root hub,
  // gets only "usb:1", and a negative count, which is an error, also skips the loop.
  std::uint8_t ports[8];
  int count = libusb_get_port_numbers(device, ports, sizeof ports);
  std::string path = "usb:" + std::to_string(libusb_get_bus_number(device));
  for (int i = 0; i < count; ++i)
    path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
  return path;
}

// Owns one libusb device list. A negative size is libusb's error code, and then there is nothing
// to free.
class DeviceList {
public:
  explicit DeviceList(libusb_context* context) : count_(libusb_get_device_list(context, &devices_)) {}
  ~DeviceList() {
    // The 1 also drops the list's reference to each device. A device that was opened stays,
    // because its handle holds a reference of its own.
    if (count_ >= 0)
      libusb_free_device_list(devices_, 1);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  ssize_t size() const { return count_; }
  libusb_device* operator[](ssize_t i) const { return devices_[i]; }

private:
  // Must stay declared before count_: the call that sets count_ writes this pointer, and a later
  // initializer would reset it to null.
  libusb_device** devices_ = nullptr;
  ssize_t count_;
};

} // namespace

LibUsbBackend::LibUsbBackend() : context_(LibUsbContext::create(startError_)) {}

std::vector<UsbDeviceListing> LibUsbBackend::listDevices(UsbError& error) {
  std::vector<UsbDeviceListing> listing;
  if (!context_) {
    error = startError_;
    return listing;
  }
  DeviceList devices(context_->get());
  if (devices.size() < 0) {
    error = LibUsbContext::error(static_cast<int>(devices.size()), "cannot list the USB devices");
    return listing;
  }
  for (ssize_t i = 0; i < devices.size(); ++i) {
    libusb_device_descriptor descriptor{};
    // One unreadable device is left out and does not spoil the listing.
    if (libusb_get_device_descriptor(devices[i], &descriptor) != LIBUSB_SUCCESS)
      continue;
    listing.push_back({pathOf(devices[i]), descriptor.idVendor, descriptor.idProduct});
  }
  error = {};
  return listing;
}

std::unique_ptr<UsbDeviceHandle> LibUsbBackend::open(const std::string& path, UsbError& error) {
  if (!context_) {
    error = startError_;
    return nullptr;
  }
  DeviceList devices(context_->get());
  for (ssize_t i = 0; i < devices.size(); ++i) {
    if (pathOf(devices[i]) != path)
      continue;
    libusb_device_handle* handle = nullptr;
    int status = libusb_open(devices[i], &handle);
    error = LibUsbContext::error(status, path);
    if (status != LIBUSB_SUCCESS)
      return nullptr;
    return std::make_unique<LibUsbDeviceHandle>(context_, handle);
  }
  error = UsbError::of(ENOENT, path);
  return nullptr;
}

} // namespace kr
