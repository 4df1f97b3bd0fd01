#pragma once

#include <cstdint>

namespace kr {

// The eight-byte setup packet that opens every control transfer.
struct UsbSetupPacket {
  std::uint8_t requestType = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  std::uint16_t length = 0;

  bool deviceToHost() const { return (requestType & 0x80) != 0; }
};

} // namespace kr
