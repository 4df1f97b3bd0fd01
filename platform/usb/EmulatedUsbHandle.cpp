/*
 * Adapts an emulated device to the handle interface. Claims, transfers and halt clearing go to the
 * shared device together with the connection number this handle was given, while the description
 * is read without it. The handle itself keeps only whether it holds the interface and an open flag
 * that it shares with the reads it starts.
 */
#include "platform/usb/EmulatedUsbHandle.h"

#include "platform/sys/Clock.h"
#include "platform/usb/EmulatedPendingRead.h"
#include "platform/usb/EmulatedUsbDevice.h"

#include <cerrno>
#include <utility>

namespace kr {

EmulatedUsbHandle::EmulatedUsbHandle(std::shared_ptr<EmulatedUsbDevice> device, std::uint64_t connection)
    : device_(std::move(device)), connection_(connection) {}

// The flag falls before the device hears of the close. The claim is handed over as an argument, so
// releaseInterface is not called here.
EmulatedUsbHandle::~EmulatedUsbHandle() {
  *open_ = false;
  device_->close(connection_, claimed_);
}

UsbError EmulatedUsbHandle::claimInterface() {
  UsbError error = device_->claim(connection_);
  claimed_ = !error.failed();
  return error;
}

// Without a successful claim this does nothing, so a second release never reaches the device.
void EmulatedUsbHandle::releaseInterface() {
  if (claimed_)
    device_->release();
  claimed_ = false;
}

std::optional<std::uint8_t> EmulatedUsbHandle::speed() { return device_->description().speed; }

// When the device is absent, pipes keeps what the caller had in it.
UsbError EmulatedUsbHandle::interfacePipes(std::vector<UsbPipeInfo>& pipes) {
  if (!device_->present())
    return UsbError::of(ENODEV);
  pipes = device_->description().pipes;
  return {};
}

UsbTransferResult EmulatedUsbHandle::control(const UsbSetupPacket& setup, std::uint8_t* data,
                                             std::chrono::milliseconds timeout) {
  return device_->control(connection_, setup, data, timeout);
}

UsbTransferResult EmulatedUsbHandle::transfer(std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                                              std::chrono::milliseconds timeout) {
  return device_->transfer(connection_, endpoint, data, length, timeout);
}

// Moves no data itself. The time-out becomes a fixed deadline here: 250 ms means the clock's
// reading now plus 250 ms, however late the read is looked at.
std::unique_ptr<UsbPendingRead> EmulatedUsbHandle::submitRead(std::uint8_t endpoint, std::uint8_t* data,
                                                              std::size_t length, std::chrono::milliseconds timeout,
                                                              UsbError& error) {
  if (!device_->present()) {
    error = UsbError::of(ENODEV);
    return nullptr;
  }
  error = {};
  return std::make_unique<EmulatedPendingRead>(device_, connection_, open_, endpoint, data, length,
                                               Clock::current().ticks() + timeout);
}

UsbError EmulatedUsbHandle::clearHalt(std::uint8_t endpoint) { return device_->clearHalt(connection_, endpoint); }

} // namespace kr
