#pragma once

#include "platform/usb/LibUsbContext.h"
#include "platform/usb/UsbPendingRead.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct libusb_device_handle;
struct libusb_transfer;

namespace kr {

// A bulk read submitted to libusb. Its transfer is shared with the handle, so
// closing the handle first cancels it and waits until libusb lets go of it.
class LibUsbPendingRead final : public UsbPendingRead {
public:
  class Transfer {
  public:
    Transfer(std::shared_ptr<LibUsbContext> context, libusb_transfer* transfer);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void cancelAndWait();
    // Handles events without waiting; true once the transfer has ended.
    bool poll();
    UsbTransferResult outcome() const;
    int* completedFlag() { return &completed_; }

  private:
    std::shared_ptr<LibUsbContext> context_;
    libusb_transfer* transfer_;
    int completed_ = 0;
  };

  static std::unique_ptr<LibUsbPendingRead> submit(std::shared_ptr<LibUsbContext> context, libusb_device_handle* handle,
                                                   std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                                                   unsigned int timeoutMs, UsbError& error);

  std::optional<UsbTransferResult> result() override;
  std::weak_ptr<Transfer> transfer() const { return transfer_; }

private:
  explicit LibUsbPendingRead(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
  std::shared_ptr<Transfer> transfer_;
};

} // namespace kr
