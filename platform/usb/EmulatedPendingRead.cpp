/*
 * Polls one transfer: a call to result() takes a single look at the device without waiting, and
 * the first outcome is kept, so later calls repeat it and move no more data. The buffer is held as
 * a bare pointer and must stay alive until there is an outcome.
 */
#include "platform/usb/EmulatedPendingRead.h"

#include "platform/usb/EmulatedUsbDevice.h"

#include <cerrno>
#include <utility>

namespace kr {

EmulatedPendingRead::EmulatedPendingRead(std::shared_ptr<EmulatedUsbDevice> device, std::uint64_t connection,
                                         std::shared_ptr<const bool> handleOpen, std::uint8_t endpoint,
                                         std::uint8_t* data, std::size_t length, Clock::Ticks deadline)
    : device_(std::move(device)), connection_(connection), handleOpen_(std::move(handleOpen)), endpoint_(endpoint),
      data_(data), length_(length), deadline_(deadline) {}

std::optional<UsbTransferResult> EmulatedPendingRead::result() {
  if (result_)
    return result_;
  // Checked before the device, so a read on a closed handle takes no data from the queue, even
  // when some is ready.
  if (!*handleOpen_)
    result_ = UsbTransferResult{0, UsbError::of(ECANCELED, "the device was closed")};
  else
    result_ = device_->tryTransfer(connection_, endpoint_, data_, length_, deadline_);
  return result_;
}

} // namespace kr
