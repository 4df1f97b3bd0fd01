#pragma once

#include <cstdint>
#include <string>

namespace kr {

// A present device as a listing names it. The path stays the same while the
// device stays on the same port, also across a re-enumeration of the device.
struct UsbDeviceListing {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
};

} // namespace kr
