#pragma once

#include "platform/usb/UsbPipeInfo.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// What an emulated device is: its descriptors as the device sends them and the
// endpoints of its interface 0.
struct EmulatedUsbDescription {
  std::string path;
  std::vector<std::uint8_t> deviceDescriptor;
  // String descriptors by index; an index missing here stalls its request.
  std::map<std::uint8_t, std::vector<std::uint8_t>> strings;
  std::vector<UsbPipeInfo> pipes;
  std::optional<std::uint8_t> speed = 3;

  // An 18-byte device descriptor with the string indexes 1, 2 and 3.
  static std::vector<std::uint8_t> deviceDescriptorBytes(std::uint16_t vendorId, std::uint16_t productId,
                                                         std::uint16_t bcdUSB, std::uint16_t bcdDevice);
  static std::vector<std::uint8_t> stringDescriptor(std::u16string_view text);
  // A description with the given ids, manufacturer, product and serial strings and pipes.
  static EmulatedUsbDescription make(std::string path, std::uint16_t vendorId, std::uint16_t productId,
                                     std::uint16_t bcdDevice, std::vector<UsbPipeInfo> pipes);
};

} // namespace kr
