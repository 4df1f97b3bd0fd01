/*
 * Builds the raw descriptors an emulated device answers with, 16-bit values low byte first as USB
 * sends them. The device descriptor refers to its strings by the indexes 1, 2 and 3, and make()
 * fills the string map under the same numbers, so the two must change together.
 */
#include "platform/usb/EmulatedUsbDescription.h"

#include <utility>

namespace kr {

std::vector<std::uint8_t> EmulatedUsbDescription::deviceDescriptorBytes(std::uint16_t vendorId, std::uint16_t productId,
                                                                        std::uint16_t bcdUSB, std::uint16_t bcdDevice) {
  auto lo = [](std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  auto hi = [](std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); };
  // length, type, bcdUSB, class, subclass, protocol, packet size of endpoint 0,
  // idVendor, idProduct, bcdDevice, string indexes, configurations
  std::vector<std::uint8_t> bytes{18, 1, lo(bcdUSB), hi(bcdUSB), 0xFF, 0xFF, 0xFF, 64};
  // The pieces add up to 8 + 4 + 6 = 18 bytes, the length stated in the first byte. The vendor id
  // lands at offset 8 and the product id at 10, where the backend's listing reads them.
  bytes.insert(bytes.end(), {lo(vendorId), hi(vendorId), lo(productId), hi(productId)});
  bytes.insert(bytes.end(), {lo(bcdDevice), hi(bcdDevice), 1, 2, 3, 1});
  return bytes;
}

// The length byte counts itself, the type byte and two bytes per UTF-16 unit: "0001" gives 2 + 2 *
// 4 = 10. As it is a single byte, the text may have at most 126 units.
std::vector<std::uint8_t> EmulatedUsbDescription::stringDescriptor(std::u16string_view text) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(2 + 2 * text.size()), 3};
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

EmulatedUsbDescription EmulatedUsbDescription::make(std::string path, std::uint16_t vendorId, std::uint16_t productId,
                                                    std::uint16_t bcdDevice, std::vector<UsbPipeInfo> pipes) {
  EmulatedUsbDescription description;
  description.path = std::move(path);
  description.deviceDescriptor = deviceDescriptorBytes(vendorId, productId, 0x0200, bcdDevice);
  // Index 0 holds the list of language ids instead of text.
  description.strings[0] = {4, 3, 0x09, 0x04};
  description.strings[1] = stringDescriptor(u"Kestrion");
  description.strings[2] = stringDescriptor(u"Emulated capture board");
  description.strings[3] = stringDescriptor(u"0001");
  description.pipes = std::move(pipes);
  return description;
}

} // namespace kr
