#pragma once

#include "platform/sys/Clock.h"
#include "platform/usb/EmulatedUsbDescription.h"
#include "platform/usb/UsbError.h"
#include "platform/usb/UsbFault.h"
#include "platform/usb/UsbSetupPacket.h"
#include "platform/usb/UsbTransferResult.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kr {

// A USB device made of data: descriptors, handlers for control requests, a
// queue of what each IN endpoint will send, a record of what each OUT endpoint
// received, and faults to play. Time passes on kr::Clock, so a test with a
// manual clock never waits. Thread-safe; handlers run without the lock held,
// so they may queue data on the device.
class EmulatedUsbDevice {
public:
  // Fills data (setup.length bytes) for an IN request or reads it for an OUT one.
  using ControlHandler = std::function<UsbTransferResult(const UsbSetupPacket& setup, std::uint8_t* data)>;
  // Receives each complete write to an OUT endpoint.
  using OutHandler = std::function<void(std::uint8_t endpoint, const std::vector<std::uint8_t>& data)>;

  struct ControlRecord {
    UsbSetupPacket setup;
    std::vector<std::uint8_t> data; // what the host sent; empty for IN requests
    std::chrono::milliseconds timeout;
  };

  // The control requests, and the writes to each OUT endpoint, kept for
  // observation: the newest ones only, so a device that runs for hours
  // (captures poll it without end) holds a bounded history.
  static constexpr std::size_t kKeptRecords = 4096;

  explicit EmulatedUsbDevice(EmulatedUsbDescription description);

  const EmulatedUsbDescription& description() const { return description_; }

  // Behaviour, set by a test or by an emulated board built on this device.
  void onControl(std::uint8_t requestType, std::uint8_t request, ControlHandler handler);
  void onOut(std::uint8_t endpoint, OutHandler handler);
  // The endpoint sends data, as one transfer ending in a short packet, once `after` has passed.
  void queueIn(std::uint8_t endpoint, std::vector<std::uint8_t> data, std::chrono::milliseconds after = {});
  // Forgets what the endpoint still had to send, as a device that empties its FIFO.
  void clearIn(std::uint8_t endpoint);
  // Played on the next transfers of the endpoint (0 = control), one fault a transfer, in order.
  void injectFault(std::uint8_t endpoint, UsbFault fault);
  // Every open fails with this error until an error without code is set.
  void refuseOpen(UsbError error);

  // Observation, oldest first, at most kKeptRecords of each.
  std::vector<ControlRecord> controlLog() const;
  std::vector<std::vector<std::uint8_t>> takeOut(std::uint8_t endpoint);
  bool halted(std::uint8_t endpoint) const;
  bool present() const;
  int openHandles() const;
  bool claimed() const;

  // The host side, used by the emulated backend and its handles. A handle
  // works while the device stays plugged in since the handle was opened.
  std::uint64_t plugIn();
  void unplug();
  std::uint64_t open(UsbError& error);
  void close(std::uint64_t connection, bool claimed);
  UsbError claim(std::uint64_t connection);
  void release();
  UsbTransferResult control(std::uint64_t connection, const UsbSetupPacket& setup, std::uint8_t* data,
                            std::chrono::milliseconds timeout);
  UsbTransferResult transfer(std::uint64_t connection, std::uint8_t endpoint, std::uint8_t* data, std::size_t length,
                             std::chrono::milliseconds timeout);
  // One look at a transfer without waiting: its outcome, or nothing while it still runs.
  std::optional<UsbTransferResult> tryTransfer(std::uint64_t connection, std::uint8_t endpoint, std::uint8_t* data,
                                               std::size_t length, Clock::Ticks deadline);
  UsbError clearHalt(std::uint64_t connection, std::uint8_t endpoint);

private:
  struct InItem {
    std::vector<std::uint8_t> data;
    Clock::Ticks availableAt;
  };
  struct Delivery {
    OutHandler handler;
    std::uint8_t endpoint = 0;
    std::vector<std::uint8_t> data;
  };

  bool connectedLocked(std::uint64_t connection) const;
  bool readyLocked(std::uint8_t endpoint, Clock::Ticks now) const;
  std::size_t moveLocked(std::uint8_t endpoint, std::uint8_t* data, std::size_t length, bool endsTransfer,
                         std::optional<Delivery>& delivery);
  std::optional<UsbTransferResult> attemptLocked(std::uint64_t connection, std::uint8_t endpoint, std::uint8_t* data,
                                                 std::size_t length, Clock::Ticks deadline,
                                                 std::optional<Delivery>& delivery);
  enum class ControlStep { Proceed, Wait, Fail };
  ControlStep controlFaultLocked(std::uint64_t connection, Clock::Ticks deadline, UsbTransferResult& failed,
                                 std::optional<std::size_t>& shortBytes);
  std::chrono::milliseconds waitStep(std::uint8_t endpoint, Clock::Ticks deadline) const;
  UsbTransferResult standardRequest(const UsbSetupPacket& setup, std::uint8_t* data) const;

  const EmulatedUsbDescription description_;
  mutable std::mutex mutex_;
  bool present_ = false;
  std::uint64_t connection_ = 0;
  int openHandles_ = 0;
  bool claimed_ = false;
  UsbError openRefusal_;
  std::map<std::pair<std::uint8_t, std::uint8_t>, ControlHandler> controlHandlers_;
  std::map<std::uint8_t, OutHandler> outHandlers_;
  std::map<std::uint8_t, std::deque<InItem>> inQueues_;
  std::map<std::uint8_t, std::deque<std::vector<std::uint8_t>>> received_;
  std::map<std::uint8_t, std::deque<UsbFault>> faults_;
  std::set<std::uint8_t> halted_;
  std::deque<ControlRecord> controlLog_;
};

} // namespace kr
