/*
 * Runs the handle operations on an open libusb device, which it owns and closes. Control and plain
 * transfers block until they end, while submitted reads run on their own and are only remembered
 * here through weak references. Closing depends on order: running reads are cancelled first, then
 * the interface is released, then the device is closed.
 */
#include "platform/usb/LibUsbDeviceHandle.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <libusb.h>

namespace kr {

namespace {

// A time-out of 0 or below becomes 1 ms, and one beyond the unsigned range becomes its largest
// value.
unsigned int milliseconds(std::chrono::milliseconds timeout) {
  // libusb takes 0 as "wait for ever"; a transfer here always ends.
  return static_cast<unsigned int>(std::clamp<long long>(timeout.count(), 1, UINT_MAX));
}

} // namespace

LibUsbDeviceHandle::LibUsbDeviceHandle(std::shared_ptr<LibUsbContext> context, libusb_device_handle* handle)
    : context_(std::move(context)), handle_(handle) {}

// Transfers still in flight use handle_, so each must have ended before libusb_close. A read
// object may outlive this handle: its transfer is then marked as ended, and result() gives the
// outcome without touching the device.
LibUsbDeviceHandle::~LibUsbDeviceHandle() {
  for (auto& read : reads_)
    if (auto transfer = read.lock())
      transfer->cancelAndWait();
  releaseInterface();
  libusb_close(handle_);
}

UsbError LibUsbDeviceHandle::claimInterface() {
  // Has libusb detach a kernel driver at the claim and attach it again at the release. The claim's
  // status alone decides the result.
  libusb_set_auto_detach_kernel_driver(handle_, 1);
  int status = libusb_claim_interface(handle_, 0);
  claimed_ = status == LIBUSB_SUCCESS;
  return LibUsbContext::error(status);
}

void LibUsbDeviceHandle::releaseInterface() {
  if (claimed_)
    libusb_release_interface(handle_, 0);
  claimed_ = false;
}

std::optional<std::uint8_t> LibUsbDeviceHandle::speed() {
  switch (libusb_get_device_speed(libusb_get_device(handle_))) {
  case LIBUSB_SPEED_LOW:
    return 1;
  case LIBUSB_SPEED_FULL:
    return 2;
  case LIBUSB_SPEED_UNKNOWN:
    return std::nullopt;
  // High speed and everything faster share the value 3.
  default:
    return 3;
  }
}

UsbError LibUsbDeviceHandle::interfacePipes(std::vector<UsbPipeInfo>& pipes) {
  libusb_config_descriptor* config = nullptr;
  int status = libusb_get_active_config_descriptor(libusb_get_device(handle_), &config);
  if (status != LIBUSB_SUCCESS)
    return LibUsbContext::error(status, "no active configuration");
  // Starts as the failure and is cleared only when interface 0 is found, so both ways out of the
  // loop pass the call that frees the descriptor.
  UsbError error = UsbError::of(ENOENT, "the device has no interface 0");
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    const libusb_interface& interface = config->interface[i];
    if (interface.num_altsetting < 1 || interface.altsetting[0].bInterfaceNumber != 0)
      continue;
    const libusb_interface_descriptor& setting = interface.altsetting[0];
    // The caller's list is emptied only once the interface is found, so a failure leaves it as it
    // was.
    pipes.clear();
    for (int e = 0; e < setting.bNumEndpoints; ++e) {
      const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
      // The low two bits of bmAttributes hold the transfer type: 0x0d & 3 = 1, isochronous. The
      // cast relies on UsbPipeType using the same numbers as USB.
      pipes.push_back({static_cast<UsbPipeType>(endpoint.bmAttributes & 3), endpoint.bEndpointAddress,
                       endpoint.wMaxPacketSize, endpoint.bInterval});
    }
    error = {};
    break;
  }
  libusb_free_config_descriptor(config);
  return error;
}

UsbTransferResult LibUsbDeviceHandle::control(const UsbSetupPacket& setup, std::uint8_t* data,
                                              std::chrono::milliseconds timeout) {
  int status = libusb_control_transfer(handle_, setup.requestType, setup.request, setup.value, setup.index, data,
                                       setup.length, milliseconds(timeout));
  // One return value carries both meanings: negative is an error code, anything else the number of
  // bytes moved in the data stage.
  if (status < 0)
    return {0, LibUsbContext::error(status)};
  return {static_cast<std::size_t>(status), {}};
}

UsbTransferResult LibUsbDeviceHandle::transfer(std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                                               std::chrono::milliseconds timeout) {
  // libusb takes the length as an int, so a larger one is refused before the cast could change it.
  if (length > INT_MAX)
    return {0, UsbError::of(EINVAL, "a transfer moves at most 2 GiB")};
  int moved = 0;
  int status = libusb_bulk_transfer(handle_, endpoint, data, static_cast<int>(length), &moved, milliseconds(timeout));
  // The count is passed on with an error too, so bytes that arrived before a time-out are not
  // lost.
  return {static_cast<std::size_t>(moved), LibUsbContext::error(status)};
}

std::unique_ptr<UsbPendingRead> LibUsbDeviceHandle::submitRead(std::uint8_t endpoint, std::uint8_t* data,
                                                               std::size_t length, std::chrono::milliseconds timeout,
                                                               UsbError& error) {
  auto read = LibUsbPendingRead::submit(context_, handle_, endpoint, data, length, milliseconds(timeout), error);
  if (read) {
    // Forgets reads that are already gone, so the list does not grow with every read ever started.
    std::erase_if(reads_, [](const auto& known) { return known.expired(); });
    reads_.push_back(read->transfer());
  }
  return read;
}

UsbError LibUsbDeviceHandle::clearHalt(std::uint8_t endpoint) {
  return LibUsbContext::error(libusb_clear_halt(handle_, endpoint));
}

} // namespace kr
