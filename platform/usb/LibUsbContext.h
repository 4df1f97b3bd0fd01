#pragma once

#include "platform/usb/UsbError.h"

#include <memory>

struct libusb_context;

namespace kr {

// One libusb session, shared by the backend, its handles and their transfers,
// so it ends only after the last of them.
class LibUsbContext {
public:
  static std::shared_ptr<LibUsbContext> create(UsbError& error);
  ~LibUsbContext();
  LibUsbContext(const LibUsbContext&) = delete;
  LibUsbContext& operator=(const LibUsbContext&) = delete;

  libusb_context* get() const { return context_; }

  // A libusb error code as our error, in errno terms.
  static UsbError error(int libusbCode, const std::string& detail = {});

private:
  explicit LibUsbContext(libusb_context* context) : context_(context) {}
  libusb_context* context_;
};

} // namespace kr
