/*
 * Builds errors from an errno value: a fixed sentence for the codes that USB work commonly meets,
 * the C library's text for the others. An optional detail follows after a colon.
 */
#include "platform/usb/UsbError.h"

#include <cerrno>
#include <cstring>

namespace kr {

namespace {

std::string standardText(int code) {
  switch (code) {
  case ETIMEDOUT:
    return "the transfer timed out";
  case EPIPE:
    return "the endpoint stalled";
  case ENODEV:
    return "the device was disconnected";
  case EACCES:
    return "no permission to open the device (see \"USB access\" in the README)";
  case EBUSY:
    return "the device is in use by another program";
  case ENOENT:
    return "the device is not present";
  case EOVERFLOW:
    return "the device sent more data than was asked for";
  case ECANCELED:
    return "the transfer was cancelled";
  case EINPROGRESS:
    return "the read is still pending";
  default:
    return std::strerror(code);
  }
}

} // namespace

UsbError UsbError::of(int code, const std::string& detail) {
  UsbError error{code, standardText(code)};
  // ENOENT with the detail "usb:1-2" reads "the device is not present: usb:1-2".
  if (!detail.empty())
    error.text += ": " + detail;
  return error;
}

} // namespace kr
