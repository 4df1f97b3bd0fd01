/*
 * Keeps the emulated devices in a list and turns a path into a listing entry or an open handle. An
 * unplugged device stays in the list and is merely skipped while absent, which is how it gets its
 * old place back. The backend calls into devices with its own lock held, so a device must not call
 * the backend while holding its lock.
 */
#include "platform/usb/EmulatedUsbBackend.h"

#include "platform/usb/EmulatedUsbHandle.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace kr {

namespace {

// Reads a little-endian value: the bytes 0x34 0x12 give 0x1234. A descriptor too short to hold
// both bytes gives 0.
std::uint16_t word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return at + 1 < bytes.size() ? static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

} // namespace

std::shared_ptr<EmulatedUsbDevice> EmulatedUsbBackend::plug(EmulatedUsbDescription description) {
  auto device = std::make_shared<EmulatedUsbDevice>(std::move(description));
  plug(device);
  return device;
}

// A path belongs to one device. Another device on a known path takes over the slot, and the old
// one is unplugged first so that its handles fail.
void EmulatedUsbBackend::plug(const std::shared_ptr<EmulatedUsbDevice>& device) {
  std::lock_guard lock(mutex_);
  auto same = std::find_if(devices_.begin(), devices_.end(),
                           [&](const auto& known) { return known->description().path == device->description().path; });
  if (same == devices_.end()) {
    devices_.push_back(device);
  } else if (*same != device) {
    (*same)->unplug();
    *same = device;
  }
  device->plugIn();
}

void EmulatedUsbBackend::unplug(const std::string& path) {
  if (auto known = device(path))
    known->unplug();
}

std::shared_ptr<EmulatedUsbDevice> EmulatedUsbBackend::device(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const auto& known : devices_)
    if (known->description().path == path)
      return known;
  return nullptr;
}

void EmulatedUsbBackend::failNextListing(UsbError error) {
  std::lock_guard lock(mutex_);
  listingFailure_ = std::move(error);
}

std::vector<UsbDeviceListing> EmulatedUsbBackend::listDevices(UsbError& error) {
  std::lock_guard lock(mutex_);
  // Taking the error out makes it fail a single listing; with none set, this clears whatever the
  // caller's variable held.
  error = std::exchange(listingFailure_, {});
  std::vector<UsbDeviceListing> listing;
  if (error.failed())
    return listing;
  for (const auto& device : devices_) {
    if (!device->present())
      continue;
    const auto& descriptor = device->description().deviceDescriptor;
    listing.push_back({device->description().path, word(descriptor, 8), word(descriptor, 10)});
  }
  return listing;
}

std::unique_ptr<UsbDeviceHandle> EmulatedUsbBackend::open(const std::string& path, UsbError& error) {
  auto known = device(path);
  if (!known) {
    error = UsbError::of(ENOENT, path);
    return nullptr;
  }
  // The backend lock is free again here, so the device may have been unplugged since the lookup;
  // its own open() then reports that. On success it resets the error, so a stale one cannot fail
  // the check below.
  const std::uint64_t connection = known->open(error);
  if (error.failed())
    return nullptr;
  return std::make_unique<EmulatedUsbHandle>(known, connection);
}

} // namespace kr
