/*
 * Plays USB transfers against queues in memory. transfer() repeats tryTransfer(), which takes one
 * look through attemptLocked(), and sleeps between looks; control() loops in the same way around
 * controlFaultLocked(). Methods ending in Locked expect mutex_ to be held, and as it is not
 * recursive they must not call the methods that lock it. plugIn() raises the connection number and
 * open() hands it out, so transfers with an older number fail with ENODEV.
 */
#include "platform/usb/EmulatedUsbDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kr {

namespace {

constexpr std::uint8_t getDescriptorType = 0x80;
constexpr std::uint8_t getDescriptor = 6;
// How long a blocking transfer sleeps at most before it looks again, so data
// that another thread queues on a real clock is seen soon.
constexpr std::chrono::milliseconds longestWait{10};

UsbTransferResult failure(int code, std::size_t transferred = 0) { return {transferred, UsbError::of(code)}; }

} // namespace

EmulatedUsbDevice::EmulatedUsbDevice(EmulatedUsbDescription description) : description_(std::move(description)) {}

void EmulatedUsbDevice::onControl(std::uint8_t requestType, std::uint8_t request, ControlHandler handler) {
  std::lock_guard lock(mutex_);
  controlHandlers_[{requestType, request}] = std::move(handler);
}

void EmulatedUsbDevice::onOut(std::uint8_t endpoint, OutHandler handler) {
  std::lock_guard lock(mutex_);
  outHandlers_[endpoint] = std::move(handler);
}

void EmulatedUsbDevice::clearIn(std::uint8_t endpoint) {
  std::lock_guard lock(mutex_);
  inQueues_.erase(endpoint);
}

void EmulatedUsbDevice::queueIn(std::uint8_t endpoint, std::vector<std::uint8_t> data,
                                std::chrono::milliseconds after) {
  const auto availableAt = Clock::current().ticks() + after;
  std::lock_guard lock(mutex_);
  // upper_bound puts an item behind those due at the same time, so equal times keep the order of
  // the calls. An item due in 5 ms goes ahead of one due in 20 ms that was queued earlier.
  auto& queue = inQueues_[endpoint];
  // Items leave in the order they become available.
  auto position = std::upper_bound(queue.begin(), queue.end(), availableAt,
                                   [](Clock::Ticks at, const InItem& item) { return at < item.availableAt; });
  queue.insert(position, InItem{std::move(data), availableAt});
}

void EmulatedUsbDevice::injectFault(std::uint8_t endpoint, UsbFault fault) {
  std::lock_guard lock(mutex_);
  faults_[endpoint].push_back(fault);
}

void EmulatedUsbDevice::refuseOpen(UsbError error) {
  std::lock_guard lock(mutex_);
  openRefusal_ = std::move(error);
}

std::vector<EmulatedUsbDevice::ControlRecord> EmulatedUsbDevice::controlLog() const {
  std::lock_guard lock(mutex_);
  return {controlLog_.begin(), controlLog_.end()};
}

std::vector<std::vector<std::uint8_t>> EmulatedUsbDevice::takeOut(std::uint8_t endpoint) {
  std::lock_guard lock(mutex_);
  // The record is emptied as it is read, so the next call returns just the writes that came since.
  const auto taken = std::exchange(received_[endpoint], {});
  return {taken.begin(), taken.end()};
}

bool EmulatedUsbDevice::halted(std::uint8_t endpoint) const {
  std::lock_guard lock(mutex_);
  return halted_.contains(endpoint);
}

bool EmulatedUsbDevice::present() const {
  std::lock_guard lock(mutex_);
  return present_;
}

int EmulatedUsbDevice::openHandles() const {
  std::lock_guard lock(mutex_);
  return openHandles_;
}

bool EmulatedUsbDevice::claimed() const {
  std::lock_guard lock(mutex_);
  return claimed_;
}

// The number rises even when the device is already present, so handles opened before turn dead.
// Halts are cleared, while queued data, pending faults and the records survive.
std::uint64_t EmulatedUsbDevice::plugIn() {
  std::lock_guard lock(mutex_);
  present_ = true;
  halted_.clear();
  return ++connection_;
}

void EmulatedUsbDevice::unplug() {
  std::lock_guard lock(mutex_);
  present_ = false;
  claimed_ = false;
}

// Connection numbers start at 1, so the 0 returned on failure matches no connection. A successful
// open has to be paired with one close(), which lowers the handle count again.
std::uint64_t EmulatedUsbDevice::open(UsbError& error) {
  std::lock_guard lock(mutex_);
  if (!present_) {
    error = UsbError::of(ENOENT, description_.path);
    return 0;
  }
  if (openRefusal_.failed()) {
    error = openRefusal_;
    return 0;
  }
  ++openHandles_;
  error = {};
  return connection_;
}

void EmulatedUsbDevice::close(std::uint64_t connection, bool claimed) {
  std::lock_guard lock(mutex_);
  --openHandles_;
  // A handle from before a replug still lowers the count, but must not free the claim: by then it
  // may belong to a newer handle.
  if (claimed && connectedLocked(connection))
    claimed_ = false;
}

UsbError EmulatedUsbDevice::claim(std::uint64_t connection) {
  std::lock_guard lock(mutex_);
  if (!connectedLocked(connection))
    return UsbError::of(ENODEV);
  if (claimed_)
    return UsbError::of(EBUSY);
  claimed_ = true;
  return {};
}

void EmulatedUsbDevice::release() {
  std::lock_guard lock(mutex_);
  claimed_ = false;
}

// The presence flag alone would bring old handles back to life once the device is plugged in
// again.
bool EmulatedUsbDevice::connectedLocked(std::uint64_t connection) const {
  return present_ && connection == connection_;
}

// A look at the front is enough, because queueIn() keeps the queue sorted by time.
bool EmulatedUsbDevice::readyLocked(std::uint8_t endpoint, Clock::Ticks now) const {
  auto queue = inQueues_.find(endpoint);
  return queue != inQueues_.end() && !queue->second.empty() && queue->second.front().availableAt <= now;
}

// Moves bytes for one transfer and returns how many. Bit 7 of the endpoint gives the direction:
// when clear, the host writes and the full length is taken. A read takes from the front item, so
// 100 queued bytes read with length 64 give 64 and then 36. Faults set endsTransfer, which drops
// the rest of the item.
std::size_t EmulatedUsbDevice::moveLocked(std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                                          bool endsTransfer, std::optional<Delivery>& delivery) {
  if ((endpoint & 0x80) == 0) {
    std::vector<std::uint8_t> bytes(data, data + length);
    auto& received = received_[endpoint];
    received.push_back(bytes);
    if (received.size() > kKeptRecords)
      received.pop_front();
    auto handler = outHandlers_.find(endpoint);
    // The lock is held here, so the handler is only noted in delivery for tryTransfer() to call. A
    // write cut short by a fault is recorded but not delivered.
    if (!endsTransfer && handler != outHandlers_.end())
      delivery = Delivery{handler->second, endpoint, std::move(bytes)};
    return length;
  }
  // Needed for a disconnect, which can play while nothing is ready; the other paths have checked
  // this already.
  if (!readyLocked(endpoint, Clock::current().ticks()))
    return 0;
  auto& queue = inQueues_[endpoint];
  auto& item = queue.front();
  const std::size_t moved = std::min(length, item.data.size());
  std::copy_n(item.data.begin(), moved, data);
  item.data.erase(item.data.begin(), item.data.begin() + static_cast<std::ptrdiff_t>(moved));
  // A fault that cuts the transfer short loses what the device had left to send.
  if (endsTransfer || item.data.empty())
    queue.pop_front();
  return moved;
}

// Decides a transfer's outcome at this moment; nullopt means it still runs. The order matters:
// connection, endpoint, halt, faults, data, and the deadline last, so a read with a time-out of
// zero still gets data that is ready.
std::optional<UsbTransferResult> EmulatedUsbDevice::attemptLocked(std::uint64_t connection, std::uint8_t endpoint,
                                                                  std::uint8_t* data, std::size_t length,
                                                                  Clock::Ticks deadline,
                                                                  std::optional<Delivery>& delivery) {
  const auto now = Clock::current().ticks();
  if (!connectedLocked(connection))
    return failure(ENODEV);
  const auto& pipes = description_.pipes;
  if (std::none_of(pipes.begin(), pipes.end(), [&](const UsbPipeInfo& pipe) { return pipe.address == endpoint; }))
    return {UsbTransferResult{0, {EINVAL, "the device has no endpoint " + std::to_string(endpoint)}}};
  // Comes before the faults, so a pending fault is not used up while the endpoint is halted.
  if (halted_.contains(endpoint))
    return failure(EPIPE);
  const bool in = (endpoint & 0x80) != 0;
  auto& faults = faults_[endpoint];
  if (!faults.empty()) {
    // A copy, because pop_front() destroys the entry while the cases below still read its byte
    // count.
    const UsbFault fault = faults.front();
    switch (fault.kind) {
    case UsbFault::Kind::Timeout:
      // The fault stays queued until the deadline, so each further look meets it again. Data that
      // is ready meanwhile is left for a later transfer.
      if (now < deadline)
        return std::nullopt;
      faults.pop_front();
      return failure(ETIMEDOUT);
    case UsbFault::Kind::Stall:
      faults.pop_front();
      halted_.insert(endpoint);
      return failure(EPIPE);
    // Part of the data can still get through: with fault.bytes 10 and length 64, up to 10 bytes
    // are reported along with ENODEV.
    case UsbFault::Kind::Disconnect: {
      faults.pop_front();
      const std::size_t moved = moveLocked(endpoint, data, std::min(fault.bytes, length), true, delivery);
      present_ = false;
      claimed_ = false;
      return failure(ENODEV, moved);
    }
    case UsbFault::Kind::ShortPacket:
      // A read has to wait for data before it can be cut short; the break goes on to the normal
      // checks with the fault still queued. Later, 512 ready bytes with fault.bytes 100 and room
      // for them give a successful read of 100, and 412 are lost.
      if (in && !readyLocked(endpoint, now))
        break;
      faults.pop_front();
      return UsbTransferResult{moveLocked(endpoint, data, std::min(fault.bytes, length), true, delivery), {}};
    }
  }
  // A write completes at once, as nothing here models a busy endpoint.
  if (!in || readyLocked(endpoint, now))
    return UsbTransferResult{moveLocked(endpoint, data, length, false, delivery), {}};
  if (now >= deadline)
    return failure(ETIMEDOUT);
  return std::nullopt;
}

std::optional<UsbTransferResult> EmulatedUsbDevice::tryTransfer(std::uint64_t connection, std::uint8_t endpoint,
                                                                std::uint8_t* data, std::size_t length,
                                                                Clock::Ticks deadline) {
  std::optional<Delivery> delivery;
  std::optional<UsbTransferResult> result;
  {
    std::lock_guard lock(mutex_);
    result = attemptLocked(connection, endpoint, data, length, deadline, delivery);
  }
  // Called after the lock is released, since a handler may queue data on this device and would
  // otherwise deadlock. It runs before the write returns, so its reply is queued by then.
  if (delivery)
    delivery->handler(delivery->endpoint, delivery->data);
  return result;
}

// Sleeps until the deadline or the front item's time, whichever is earlier, within 1 to 10 ms. An
// empty queue and a deadline 25 ms away give steps of 10, 10 and 5 ms. Rounding up avoids waking
// just too early, and the lower bound keeps the loop from spinning when an item is already due but
// a Timeout fault holds the transfer.
std::chrono::milliseconds EmulatedUsbDevice::waitStep(std::uint8_t endpoint, Clock::Ticks deadline) const {
  std::lock_guard lock(mutex_);
  const auto now = Clock::current().ticks();
  auto until = deadline;
  auto queue = inQueues_.find(endpoint);
  if (queue != inQueues_.end() && !queue->second.empty())
    until = std::min(until, queue->second.front().availableAt);
  auto step = std::chrono::ceil<std::chrono::milliseconds>(until - now);
  return std::clamp(step, std::chrono::milliseconds{1}, longestWait);
}

UsbTransferResult EmulatedUsbDevice::transfer(std::uint64_t connection, std::uint8_t endpoint, std::uint8_t* data,
                                              std::size_t length, std::chrono::milliseconds timeout) {
  // Fixed once, so repeated sleeps do not stretch the time-out. The first look comes before any
  // sleep.
  const auto deadline = Clock::current().ticks() + timeout;
  for (;;) {
    if (auto result = tryTransfer(connection, endpoint, data, length, deadline))
      return *result;
    Clock::current().sleepFor(waitStep(endpoint, deadline));
  }
}

UsbError EmulatedUsbDevice::clearHalt(std::uint64_t connection, std::uint8_t endpoint) {
  std::lock_guard lock(mutex_);
  if (!connectedLocked(connection))
    return UsbError::of(ENODEV);
  // Faults still queued for the endpoint stay and play on the transfers that follow.
  halted_.erase(endpoint);
  return {};
}

// Control requests take their faults from the queue of endpoint 0. Wait leaves the fault in place
// for the next look, Fail comes with the outcome in failed, and Proceed lets the request run, with
// shortBytes set if its answer is to be cut.
EmulatedUsbDevice::ControlStep EmulatedUsbDevice::controlFaultLocked(std::uint64_t connection, Clock::Ticks deadline,
                                                                     UsbTransferResult& failed,
                                                                     std::optional<std::size_t>& shortBytes) {
  if (!connectedLocked(connection)) {
    failed = failure(ENODEV);
    return ControlStep::Fail;
  }
  auto& faults = faults_[0];
  if (faults.empty())
    return ControlStep::Proceed;
  const UsbFault fault = faults.front();
  switch (fault.kind) {
  case UsbFault::Kind::Timeout:
    if (Clock::current().ticks() < deadline)
      return ControlStep::Wait;
    failed = failure(ETIMEDOUT);
    break;
  case UsbFault::Kind::Stall:
    // A stalled control request clears itself with the next setup packet.
    failed = failure(EPIPE);
    break;
  case UsbFault::Kind::Disconnect:
    present_ = false;
    claimed_ = false;
    failed = failure(ENODEV);
    break;
  case UsbFault::Kind::ShortPacket:
    faults.pop_front();
    shortBytes = fault.bytes;
    return ControlStep::Proceed;
  }
  faults.pop_front();
  return ControlStep::Fail;
}

UsbTransferResult EmulatedUsbDevice::control(std::uint64_t connection, const UsbSetupPacket& setup, std::uint8_t* data,
                                             std::chrono::milliseconds timeout) {
  const auto deadline = Clock::current().ticks() + timeout;
  std::optional<std::size_t> shortBytes;
  ControlHandler handler;
  {
    // Logged before the connection and the faults are checked, so requests that fail are on record
    // too. For an OUT request, data must hold setup.length bytes.
    std::lock_guard lock(mutex_);
    ControlRecord record{setup, {}, timeout};
    if (!setup.deviceToHost() && data != nullptr)
      record.data.assign(data, data + setup.length);
    controlLog_.push_back(std::move(record));
    if (controlLog_.size() > kKeptRecords)
      controlLog_.pop_front();
  }
  for (;;) {
    UsbTransferResult failed;
    ControlStep step;
    {
      // Locked anew for each look and free during the sleep, so another thread can unplug the
      // device and end the wait.
      std::lock_guard lock(mutex_);
      step = controlFaultLocked(connection, deadline, failed, shortBytes);
    }
    if (step == ControlStep::Fail)
      return failed;
    if (step == ControlStep::Proceed)
      break;
    Clock::current().sleepFor(waitStep(0, deadline));
  }
  UsbTransferResult result;
  // Answered from the description; a handler registered for this same pair of values is not asked.
  if (setup.requestType == getDescriptorType && setup.request == getDescriptor) {
    result = standardRequest(setup, data);
  } else {
    {
      std::lock_guard lock(mutex_);
      auto found = controlHandlers_.find({setup.requestType, setup.request});
      // Copied under the lock and called without it, so the handler may use the device, and
      // replacing it meanwhile does not disturb this call. A request without a handler stalls.
      if (found != controlHandlers_.end())
        handler = found->second;
    }
    result = handler ? handler(setup, data) : failure(EPIPE);
  }
  // The request has run in full by now and just the reported count shrinks: an 18-byte answer with
  // a short packet of 8 reports 8.
  if (shortBytes)
    result.transferred = std::min(result.transferred, *shortBytes);
  return result;
}

// Takes no lock because description_ is const. The high byte of value is the descriptor type and
// the low byte the index, so 0x0302 asks for string 2; an unknown type or index stalls.
UsbTransferResult EmulatedUsbDevice::standardRequest(const UsbSetupPacket& setup, std::uint8_t* data) const {
  const std::uint8_t type = setup.value >> 8;
  const std::uint8_t index = setup.value & 0xFF;
  const std::vector<std::uint8_t>* bytes = nullptr;
  if (type == 1)
    bytes = &description_.deviceDescriptor;
  auto string = description_.strings.find(index);
  if (type == 3 && string != description_.strings.end())
    bytes = &string->second;
  if (bytes == nullptr)
    return failure(EPIPE);
  // The answer is cut to what the host asked for: a length of 8 gets the first 8 of 18 bytes. With
  // nothing to move the copy is skipped, so data may be null for a length of 0.
  const std::size_t moved = std::min<std::size_t>(bytes->size(), setup.length);
  if (moved > 0)
    std::memcpy(data, bytes->data(), moved);
  return {moved, {}};
}

} // namespace kr
