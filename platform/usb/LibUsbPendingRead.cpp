/*
 * Runs one asynchronous bulk read. Submitting ties the libusb transfer to a completion flag, the
 * callback sets that flag while events are handled, and polling for the result handles events and
 * then turns the final status into an error. No thread is started here, so a read moves on only
 * when somebody handles the session's events. Dropping the read or closing its handle cancels the
 * transfer and waits for the callback.
 */
#include "platform/usb/LibUsbPendingRead.h"

#include <cerrno>
#include <climits>
#include <libusb.h>

namespace kr {

namespace {

// Runs inside libusb's event handling. user_data points at completed_ in the Transfer, which must
// therefore stay at its address until this has run.
void LIBUSB_CALL transferEnded(libusb_transfer* transfer) { *static_cast<int*>(transfer->user_data) = 1; }

} // namespace

LibUsbPendingRead::Transfer::Transfer(std::shared_ptr<LibUsbContext> context, libusb_transfer* transfer)
    : context_(std::move(context)), transfer_(transfer) {}

LibUsbPendingRead::Transfer::~Transfer() {
  cancelAndWait();
  libusb_free_transfer(transfer_);
}

void LibUsbPendingRead::Transfer::cancelAndWait() {
  if (completed_)
    return;
  // Every submitted transfer calls back exactly once, cancelled or not; only
  // after that may its buffer and record go.
  libusb_cancel_transfer(transfer_);
  // One call may handle only events of other transfers, hence the loop. Passing the flag lets
  // libusb return when the callback has already run on another thread.
  while (!completed_)
    libusb_handle_events_completed(context_->get(), &completed_);
}

bool LibUsbPendingRead::Transfer::poll() {
  if (!completed_) {
    // A zero time makes libusb handle what is ready and return at once.
    timeval now{0, 0};
    libusb_handle_events_timeout_completed(context_->get(), &now, &completed_);
  }
  return completed_ != 0;
}

// Valid only after the transfer has ended. The byte count goes along with every status, as a read
// that timed out or was cancelled may have moved some data.
UsbTransferResult LibUsbPendingRead::Transfer::outcome() const {
  const auto moved = static_cast<std::size_t>(transfer_->actual_length);
  switch (transfer_->status) {
  case LIBUSB_TRANSFER_COMPLETED:
    return {moved, {}};
  case LIBUSB_TRANSFER_TIMED_OUT:
    return {moved, UsbError::of(ETIMEDOUT)};
  case LIBUSB_TRANSFER_STALL:
    return {moved, UsbError::of(EPIPE)};
  case LIBUSB_TRANSFER_NO_DEVICE:
    return {moved, UsbError::of(ENODEV)};
  case LIBUSB_TRANSFER_CANCELLED:
    return {moved, UsbError::of(ECANCELED)};
  case LIBUSB_TRANSFER_OVERFLOW:
    return {moved, UsbError::of(EOVERFLOW)};
  default:
    return {moved, UsbError::of(EIO)};
  }
}

std::unique_ptr<LibUsbPendingRead> LibUsbPendingRead::submit(std::shared_ptr<LibUsbContext> context,
                                                             libusb_device_handle* handle, std::uint8_t endpoint,
                                                             std::uint8_t* data, std::size_t length,
                                                             unsigned int timeoutMs, UsbError& error) {
  if (length > INT_MAX) {
    error = UsbError::of(EINVAL, "a transfer moves at most 2 GiB");
    return nullptr;
  }
  libusb_transfer* raw = libusb_alloc_transfer(0);
  if (raw == nullptr) {
    error = UsbError::of(ENOMEM);
    return nullptr;
  }
  // From here the Transfer owns raw and frees it, also on the failure path below.
  auto transfer = std::make_shared<Transfer>(std::move(context), raw);
  libusb_fill_bulk_transfer(raw, handle, endpoint, data, static_cast<int>(length), transferEnded,
                            transfer->completedFlag(), timeoutMs);
  int status = libusb_submit_transfer(raw);
  // A refused transfer gets no callback. Marking it as ended keeps the destructor from waiting for
  // one for ever.
  if (status != LIBUSB_SUCCESS) {
    *transfer->completedFlag() = 1;
    error = LibUsbContext::error(status);
    return nullptr;
  }
  error = {};
  return std::unique_ptr<LibUsbPendingRead>(new LibUsbPendingRead(std::move(transfer)));
}

std::optional<UsbTransferResult> LibUsbPendingRead::result() {
  if (!transfer_->poll())
    return std::nullopt;
  return transfer_->outcome();
}

} // namespace kr
