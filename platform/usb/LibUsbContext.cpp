/*
 * Starts and ends a libusb session and translates libusb's status codes to errno values. The
 * session is handed out only as a shared pointer, and libusb_exit runs when its last holder lets
 * go.
 */
#include "platform/usb/LibUsbContext.h"

#include <cerrno>
#include <libusb.h>

namespace kr {

std::shared_ptr<LibUsbContext> LibUsbContext::create(UsbError& error) {
  libusb_context* context = nullptr;
  int status = libusb_init(&context);
  if (status != LIBUSB_SUCCESS) {
    error = LibUsbContext::error(status, "libusb could not start");
    return nullptr;
  }
  error = {};
  // The constructor is private, so std::make_shared cannot reach it.
  return std::shared_ptr<LibUsbContext>(new LibUsbContext(context));
}

LibUsbContext::~LibUsbContext() { libusb_exit(context_); }

// Success drops the detail, so callers can pass any status straight through without testing it
// first.
UsbError LibUsbContext::error(int libusbCode, const std::string& detail) {
  switch (libusbCode) {
  case LIBUSB_SUCCESS:
    return {};
  case LIBUSB_ERROR_IO:
    return UsbError::of(EIO, detail);
  case LIBUSB_ERROR_INVALID_PARAM:
    return UsbError::of(EINVAL, detail);
  case LIBUSB_ERROR_ACCESS:
    return UsbError::of(EACCES, detail);
  case LIBUSB_ERROR_NO_DEVICE:
    return UsbError::of(ENODEV, detail);
  case LIBUSB_ERROR_NOT_FOUND:
    return UsbError::of(ENOENT, detail);
  case LIBUSB_ERROR_BUSY:
    return UsbError::of(EBUSY, detail);
  case LIBUSB_ERROR_TIMEOUT:
    return UsbError::of(ETIMEDOUT, detail);
  case LIBUSB_ERROR_OVERFLOW:
    return UsbError::of(EOVERFLOW, detail);
  case LIBUSB_ERROR_PIPE:
    return UsbError::of(EPIPE, detail);
  case LIBUSB_ERROR_INTERRUPTED:
    return UsbError::of(EINTR, detail);
  case LIBUSB_ERROR_NO_MEM:
    return UsbError::of(ENOMEM, detail);
  case LIBUSB_ERROR_NOT_SUPPORTED:
    return UsbError::of(EOPNOTSUPP, detail);
  default:
    // An unlisted code becomes EIO. With no detail given, libusb's name for the code is used, so
    // the text still tells which one it was.
    return UsbError::of(EIO, detail.empty() ? libusb_error_name(libusbCode) : detail);
  }
}

} // namespace kr
