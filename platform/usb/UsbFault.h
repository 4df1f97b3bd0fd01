#pragma once

#include <cstddef>

namespace kr {

// A failure an emulated device plays on the next transfer of one endpoint.
struct UsbFault {
  enum class Kind {
    Timeout,     // the device does not answer until the transfer's time-out has passed
    Stall,       // the endpoint halts and stays halted until the host clears it
    ShortPacket, // only `bytes` bytes move, then the transfer ends without an error
    Disconnect,  // `bytes` bytes move, then the device is unplugged
  };
  Kind kind = Kind::Timeout;
  std::size_t bytes = 0;
};

} // namespace kr
