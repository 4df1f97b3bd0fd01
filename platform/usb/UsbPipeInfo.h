#pragma once

#include <cstdint>

namespace kr {

// Transfer types as the endpoint descriptor numbers them.
enum class UsbPipeType : std::uint8_t { Control = 0, Isochronous = 1, Bulk = 2, Interrupt = 3 };

// One endpoint of an interface, as its descriptor gives it.
struct UsbPipeInfo {
  UsbPipeType type = UsbPipeType::Bulk;
  std::uint8_t address = 0; // bit 7 set = IN
  std::uint16_t maxPacketSize = 0;
  std::uint8_t interval = 0;
};

} // namespace kr
