/*
 * Declares the libusb form of an opened device. It shares the session, owns the raw handle and
 * watches the reads it has started, so that it can end them before it closes.
 */
#pragma once

#include "platform/usb/LibUsbContext.h"
#include "platform/usb/LibUsbPendingRead.h"
#include "platform/usb/UsbDeviceHandle.h"

#include <memory>
#include <vector>

struct libusb_device_handle;

namespace kr {

class LibUsbDeviceHandle final : public UsbDeviceHandle {
public:
  LibUsbDeviceHandle(std::shared_ptr<LibUsbContext> context, libusb_device_handle* handle);
  ~LibUsbDeviceHandle() override;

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
  // Keeps the session alive at least as long as handle_, which belongs to it.
  std::shared_ptr<LibUsbContext> context_;
  libusb_device_handle* handle_;
  bool claimed_ = false;
  // Weak, so that dropping a read ends its transfer at once. An entry that no longer locks needs
  // no cancelling.
  std::vector<std::weak_ptr<LibUsbPendingRead::Transfer>> reads_;
};

} // namespace kr
